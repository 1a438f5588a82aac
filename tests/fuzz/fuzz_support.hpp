// What the fuzz targets share: stopping the run with a readable account of
// a mismatch, and a temporary folder that lasts for the whole run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "unit/printable.hpp"

namespace cjb::fuzz {

using cjb::testing::printable;

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::string in_quotes(std::string_view bytes) { return "\"" + printable(bytes) + "\""; }

// A text for a message: whole when short; otherwise its size, its start and
// its end, or the bytes around `at` when that is given.
inline std::string excerpt(std::string_view bytes, std::size_t at = std::string_view::npos) {
    constexpr std::size_t kWhole = 400;
    if (bytes.size() <= kWhole) return in_quotes(bytes);
    const std::string size = std::to_string(bytes.size()) + " bytes: ";
    if (at == std::string_view::npos) {
        return size + in_quotes(bytes.substr(0, 40)) + " ... " +
               in_quotes(bytes.substr(bytes.size() - 200));
    }
    const std::size_t from = at < 40 ? 0 : at - 40;
    return size + "from byte " + std::to_string(from) + " " + in_quotes(bytes.substr(from, 80));
}

// Where two texts first differ, or npos when they are equal.
inline std::size_t first_difference(std::string_view a, std::string_view b) {
    if (a == b) return std::string_view::npos;  // one memcmp, not a traced loop
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return i;
    }
    return a.size() == b.size() ? std::string_view::npos : n;
}

inline std::string listed(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + in_quotes(items[i]);
    return out + "]";
}

// Prints what differed, on what input, and stops the run so that libFuzzer
// keeps the input as a crash.
[[noreturn]] inline void fail(std::string_view what, std::string_view input, std::string_view got,
                              std::string_view wanted) {
    std::fprintf(stderr, "\n*** %.*s\n    input:    %s\n    got:      %.*s\n    expected: %.*s\n",
                 static_cast<int>(what.size()), what.data(), excerpt(input).c_str(),
                 static_cast<int>(got.size()), got.data(), static_cast<int>(wanted.size()),
                 wanted.data());
    __builtin_trap();
}

// A fresh folder for the files of a run, removed when the run ends normally;
// a run that stops at a crash leaves it for a look. It is made in memory
// (/dev/shm) where the system has that, since every input writes and removes
// files, and on a disk the file system may flush each of them to it.
class RunFolder {
public:
    RunFolder() {
        std::error_code ignored;
        const std::filesystem::path parent = std::filesystem::is_directory("/dev/shm", ignored)
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "cjb-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~RunFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string path(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

}  // namespace cjb::fuzz
