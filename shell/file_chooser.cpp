#include "shell/file_chooser.hpp"

#include <commdlg.h>

#include <array>

#include "engine/input_path.hpp"
#include "services/codepage.hpp"
#include "services/file.hpp"
#include "services/long_paths.hpp"
#include "shell/dialog_filter.hpp"
#include "shell/incoming_paths.hpp"

namespace cjb::shell {
namespace {

// The dialog's settings that no control changes.
constexpr const char* kFilter =
    "文本文件（*.txt）|*.txt|表格文件（*.csv;*.tsv）|*.csv;*.tsv|日志文件（*.log）|*.log|"
    "所有文件（*.*）|*.*";
constexpr DWORD kOptions =
    OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
// The file-name buffer, in UTF-16 units; a path is taken up to one byte
// less in the program's text, as it always was in GBK.
constexpr std::size_t kFileNameBytes = 260;
constexpr std::size_t kFileTitleChars = 64;

// Asked for by the flags so the dialog keeps its usual frame and sizing; it
// adds nothing of its own.
UINT_PTR CALLBACK dialog_hook(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

std::wstring FileChooser::offered() const {
    const std::string typed =
        path_as_used(access_.text_of(ControlId::path_box).value_or(std::string()));
    const PathKind kind = path_kind(typed);
    if (kind == PathKind::file || kind == PathKind::folder) {
        std::wstring full = system_full_path(widen(typed)).value_or(std::wstring());
        // A folder as a path whose file name is empty: the dialog opens in it.
        if (kind == PathKind::folder && !full.empty() && full.back() != L'\\') full += L'\\';
        if (!full.empty() && full.size() < kFileNameBytes) return full;
    }
    return widen(last_chosen_);
}

std::optional<std::string> FileChooser::choose() {
    if (!window_.alive()) return std::nullopt;
    const std::wstring filter = widen(convert_filter(kFilter));
    std::array<wchar_t, kFileNameBytes> file{};
    offered().copy(file.data(), file.size() - 1);
    std::array<wchar_t, kFileTitleChars> title{};

    OPENFILENAMEW record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = window_.handle();
    record.lpstrFilter = filter.c_str();
    record.nFilterIndex = 1;
    record.lpstrFile = file.data();
    record.nMaxFile = static_cast<DWORD>(file.size());
    record.lpstrFileTitle = title.data();
    record.nMaxFileTitle = static_cast<DWORD>(title.size());
    record.Flags = kOptions | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    record.lpfnHook = dialog_hook;

    HWND focus = GetFocus();
    HWND main = window_.handle();
    const bool disabled_here = IsWindowEnabled(main) && !EnableWindow(main, FALSE);
    const BOOL chosen = GetOpenFileNameW(&record);
    if (disabled_here) {
        EnableWindow(main, TRUE);
        // The dialog went while its owner was still disabled, so the system
        // may have activated another program's window: take it back.
        SetActiveWindow(main);
    }
    if (focus && IsWindow(focus)) SetFocus(focus);
    if (!chosen) return std::nullopt;

    // The program holds paths as its texts: a path that no text can hold, or
    // whose text does not fit the buffer's count in bytes, cannot be used.
    // What is kept fits the buffer again when it is offered: every UTF-16
    // unit takes at least one byte (a four-byte code stands for one or two).
    std::optional<std::string> path = narrow(file.data());
    if (!path) {
        report_unwritable_path(window_, file.data());
        return std::nullopt;
    }
    if (path->empty() || path->size() >= kFileNameBytes) return std::nullopt;
    last_chosen_ = *path;
    return path;
}

void FileChooser::browse() {
    if (const std::optional<std::string> path = choose())
        access_.set_text(ControlId::path_box, *path);
}

}  // namespace cjb::shell
