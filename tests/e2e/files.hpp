// Files as the end-to-end checks make and read them: a folder of a check's
// own, removed with everything in it; the part files beside an input; and
// the large input of the checks that need a long job, written once a run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cjb::e2e {

// Part file `number` of an input: the input's path less the extension of its
// file name (a last '.' that is neither its first nor its last character),
// a dash (U+2014, GBK A1 AA), the number, ".txt", or with `table` the input's
// own extension where it has one.
std::wstring part_path(std::wstring_view input, std::size_t number, bool table = false);

bool exists(const std::wstring& path);

// The names in a folder, sorted, without "." and "..".
std::vector<std::wstring> names_in(const std::wstring& folder);

// Removes a file, read-only or not, or a folder with everything in it.
void remove_tree(const std::wstring& path);

// Removes the part files of the input, from part 1 up to the first missing.
void remove_parts(const std::wstring& input, bool table = false);

// Writes `copies` copies of `block` into a new file, one write per copy, and
// makes the folders above it. False when the file exists already.
bool write_file(const std::wstring& path, std::string_view block, std::size_t copies = 1);

// The whole file, or nullopt when it cannot be opened or read.
std::optional<std::string> read_file(const std::wstring& path);

// A folder of the driver's own, C:\<name>-<pid>, removed with everything in it
// when this goes: the part files that the program made there too.
class Scratch {
public:
    explicit Scratch(std::wstring_view name);
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch();

    bool made() const { return made_; }
    const std::wstring& root() const { return root_; }
    // ROOT\<name>, or ROOT\<folder>\<name>.
    std::wstring path(std::wstring_view name) const;
    std::wstring path(std::wstring_view folder, std::wstring_view name) const;

private:
    std::wstring root_;
    bool made_ = false;
};

// The large input: `large_copies` copies of this block of 65536 numbered
// lines of 128 bytes with CR LF, 320 MiB in all. With `large_per_part` lines
// a part, a job makes `large_parts` parts, fewer than the thousand past which
// it would ask first, and takes long enough (seconds under wine) to be
// watched and to be stopped half-way.
std::string large_block();
inline constexpr std::size_t large_copies = 40;
inline constexpr std::size_t large_line_bytes = 128;
inline constexpr std::size_t large_block_lines = 65536;
inline constexpr std::size_t large_per_part = 3000;
inline constexpr std::size_t large_parts =
    (large_block_lines * large_copies + large_per_part - 1) / large_per_part;
static_assert(large_parts <= 1000);

// Compares parts 1 to `parts` of the large input at `input` with the model's,
// byte for byte: empty when they are the same, else which part differs.
std::wstring compare_large_parts(const std::wstring& input, std::size_t parts);

// The large input written once for the run, as C:\e2e-large-<pid>\大\大文件.txt,
// and removed with its folder and every part beside it when this goes. The
// checks that use it take turns: each removes the parts it finds before its
// jobs. made() is false when it could not be written.
class LargeInput {
public:
    LargeInput();

    bool made() const { return made_; }
    const std::wstring& path() const { return path_; }

private:
    Scratch scratch_;
    std::wstring path_;
    bool made_ = false;
};

}  // namespace cjb::e2e
