#include "tests/e2e/files.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "tests/e2e/session.hpp"
#include "tests/support/split_model.hpp"

namespace cjb::e2e {
namespace {

// Makes the folders above the path that do not exist yet.
bool make_parents(const std::wstring& path) {
    // Starts past the drive's "C:\" so the drive itself is never created. Each prefix up to a
    // backslash is a folder, and the text after the last backslash, the file name, is left alone.
    // A folder that already exists counts as made.
    for (std::size_t slash = path.find(L'\\', 3); slash != std::wstring::npos;
         slash = path.find(L'\\', slash + 1)) {
        const std::wstring folder = path.substr(0, slash);
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return true;
}

}  // namespace

std::wstring part_path(std::wstring_view input, std::size_t number, bool table) {
    const std::size_t name = input.find_last_of(L"\\/") + 1;  // 0 when there is no folder
    std::size_t dot = input.rfind(L'.');
    // A dot inside a folder name, a leading dot of the file name or a final dot gives no
    // extension, so "C:\a.b\c" and "C:\a\.cfg" keep their whole text as the stem.
    if (dot == std::wstring_view::npos || dot <= name || dot + 1 == input.size())
        dot = input.size();
    const std::wstring_view extension = input.substr(dot);
    // For example "C:\d\t.csv" with number 2 gives "C:\d\t—2.csv" as a table and "C:\d\t—2.txt"
    // otherwise; a name with no extension gets ".txt" either way.
    return std::wstring(input.substr(0, dot)) + L"—" + std::to_wstring(number) +
           std::wstring(table && !extension.empty() ? extension : L".txt");
}

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> names_in(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    // Gives an empty list when the folder cannot be searched; the names are sorted, so the same
    // contents always come back in the same order.
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") names.emplace_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void remove_tree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Children go first, since RemoveDirectoryW removes only an empty folder; failures are
        // ignored.
        for (const auto& name : names_in(path)) remove_tree(path + L"\\" + name);
        RemoveDirectoryW(path.c_str());
        return;
    }
    // Clears read-only and the other attributes, since a read-only file would make DeleteFileW
    // fail.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

void remove_parts(const std::wstring& input, bool table) {
    // Stops at the first missing number, so a part after a gap is left in place.
    for (std::size_t n = 1; exists(part_path(input, n, table)); ++n)
        remove_tree(part_path(input, n, table));
}

bool write_file(const std::wstring& path, std::string_view block, std::size_t copies) {
    if (!make_parents(path)) return false;
    // CREATE_NEW fails on an existing file, so a leftover file is never overwritten or appended
    // to: the call returns false instead.
    const HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    const Handle file(f);
    for (std::size_t i = 0; i < copies; ++i) {
        DWORD written = 0;
        if (!WriteFile(f, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) ||
            written != block.size())
            return false;
    }
    return true;
}

std::optional<std::string> read_file(const std::wstring& path) {
    // Sharing write as well as read lets this open a file that the program still holds open for
    // writing.
    const HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    const Handle file(f);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(f, &size)) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        // Reads at most 1 << 24 bytes (16 MiB) per call so the count fits a DWORD. A read of 0
        // bytes before the end means the file shrank, and gives nullopt.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1 << 24));
        DWORD n = 0;
        if (!ReadFile(f, bytes.data() + got, want, &n, nullptr) || n == 0) return std::nullopt;
        got += n;
    }
    return bytes;
}

Scratch::Scratch(std::wstring_view name)
    : root_(L"C:\\" + std::wstring(name) + L"-" + std::to_wstring(GetCurrentProcessId())) {
    // made_ is true only when this object created the folder, so the destructor never deletes a
    // folder of the same name that was already there.
    made_ = CreateDirectoryW(root_.c_str(), nullptr) != FALSE;
}

Scratch::~Scratch() {
    if (made_) remove_tree(root_);
}

std::wstring Scratch::path(std::wstring_view name) const {
    return root_ + L"\\" + std::wstring(name);
}

std::wstring Scratch::path(std::wstring_view folder, std::wstring_view name) const {
    return root_ + L"\\" + std::wstring(folder) + L"\\" + std::wstring(name);
}

std::string large_block() {
    std::string block;
    block.reserve(large_line_bytes * large_block_lines);
    for (std::size_t i = 0; i < large_block_lines; ++i) {
        char head[16];
        const int n = std::snprintf(head, sizeof head, "%06zu ", i);
        block.append(head, static_cast<std::size_t>(n));
        block.append(large_line_bytes - 2 - static_cast<std::size_t>(n),
                     static_cast<char>('a' + i % 26));
        block += "\r\n";
    }
    return block;
}

std::wstring compare_large_parts(const std::wstring& input, std::size_t parts) {
    const std::string block = large_block();
    const std::vector<std::string_view> block_lines = model::lines(block, model::LineEnds::crlf);
    for (std::size_t n = 1; n <= parts; ++n) {
        // The lines of part n: the block's, over and over.
        std::vector<std::string_view> lines;
        // Part n holds lines (n-1)*large_per_part up to the next multiple, and the last part is
        // cut at the input's total line count.
        const std::size_t first = (n - 1) * large_per_part;
        const std::size_t end = std::min(first + large_per_part, large_block_lines * large_copies);
        for (std::size_t line = first; line < end; ++line)
            lines.push_back(block_lines[line % large_block_lines]);
        const std::optional<std::string> got = read_file(part_path(input, n));
        if (!got) return L"part " + std::to_wstring(n) + L" missing";
        // model::parts of exactly one part's lines gives a single part: the bytes the program
        // should have written.
        if (*got != model::parts(lines, large_per_part).front())
            return L"part " + std::to_wstring(n) + L" has " + std::to_wstring(got->size()) +
                   L" bytes, not the model's";
    }
    // An empty text means every part matched.
    return {};
}

LargeInput::LargeInput() : scratch_(L"e2e-large"), path_(scratch_.path(L"大", L"大文件.txt")) {
    // The file lies in the subfolder 大, which write_file makes; made_ is false if either the
    // scratch folder or the write failed.
    made_ = scratch_.made() && write_file(path_, large_block(), large_copies);
}

}  // namespace cjb::e2e
