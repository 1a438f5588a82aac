// The numbered service's platform part on Linux and other POSIX systems.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "numbered/files/numbered_platform.hpp"
#include "services/text.hpp"

namespace cjb {
namespace {

// A * or ? pattern against one folder entry, character by character: ?
// stands for one character (one or two bytes), * for any run of them. Names
// compare byte for byte, as the file system does.
bool matches(std::string_view pattern, std::string_view name) {
    auto step = [](std::string_view s, std::size_t i) {
        return i + (starts_two_byte_character(s, i) ? 2 : 1);
    };
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = ++p;
            star_name = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n = step(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star;
            n = star_name = step(name, star_name);
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size() && n == name.size();
}

}  // namespace

// The device and inode, as the sharing rules of the file services know the
// file (services/files_posix.cpp).
FileIdentity identity_of(const File& file) {
    struct stat st {};
    if (!file.is_open() || ::fstat(static_cast<int>(file.native_handle()), &st) != 0) return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

detail::SystemErrorCode too_many_open_files() { return EMFILE; }

bool path_exists(std::string_view pattern) {
    const std::string path(pattern);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find_first_of("*?") == std::string::npos) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    // opendir opens its descriptor close-on-exec.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (matches(name, entry->d_name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace cjb
