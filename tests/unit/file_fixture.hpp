// What the file tests share: a temporary folder per test, removed
// afterwards, whose files the tests write and read back by the standard
// library's own means.
#pragma once

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "unit/printable.hpp"

namespace cjb::testing {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

class TempFolder {
public:
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        const std::string name =
            "cjb-files-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++);
        root_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(root_);
    }
    ~TempFolder() {
        std::error_code ignored;
        // Read-only files made by a test must not keep the folder alive. A
        // folder that cannot be listed ends the walk, not the test program.
        for (std::filesystem::recursive_directory_iterator it(root_, ignored), end;
             !ignored && it != end; it.increment(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's own path, as the service takes it.
    std::string path() const { return root_.string(); }

    // The path of `name` inside the folder, as the service takes it. `name`
    // is ASCII unless the caller converts it for the platform.
    std::string path(std::string_view name) const {
        return path() + kSeparator + std::string(name);
    }

    std::filesystem::path fs(std::string_view name) const { return root_ / std::string(name); }

    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(fs(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string read(std::string_view name) const {
        std::ifstream in(fs(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool exists(std::string_view name) const { return std::filesystem::exists(fs(name)); }

    void make_read_only(std::string_view name) const {
        std::filesystem::permissions(fs(name),
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }

    // Whether a read-only file here refuses to be emptied. Natively the
    // service enforces it for every user; under wine run by the superuser the
    // system itself lets it through, unlike Windows.
    bool read_only_is_enforced() const {
#ifdef _WIN32
        write("probe.txt", "x");
        make_read_only("probe.txt");
        const bool refused = !std::ofstream(fs("probe.txt"), std::ios::binary | std::ios::trunc);
        std::filesystem::permissions(fs("probe.txt"), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove(fs("probe.txt"));
        return refused;
#else
        return true;
#endif
    }

private:
    std::filesystem::path root_;
};

}  // namespace cjb::testing
