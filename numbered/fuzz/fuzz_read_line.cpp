// Reading lines from a numbered file: read_line and is_at_end, with and
// without the text-end check, over the input written to a file, at block
// sizes that put every line end on a block boundary, against a plain model.
// The two forms of read_line take turns, so that the one that reuses its
// text meets lines both longer and shorter than the one before.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "numbered/files/numbered_files.hpp"
#include "numbered/files/numbered_testing.hpp"

namespace cjb::fuzz {
namespace {

// The service's default block and a few tiny ones.
constexpr std::size_t kBlockSizes[] = {1, 2, 3, 7, 64, std::size_t{256} * 1024};

struct ModelLine {
    std::string text;
    std::size_t next;  // where the line after it starts
};

// A line runs up to the next LF, which is consumed; one CR right before the
// LF, or before the end of the file, is dropped. Every other byte (NUL,
// Ctrl-Z, a lead byte right before CR or LF) is part of the line.
std::vector<ModelLine> model_lines(std::string_view bytes) {
    std::vector<ModelLine> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t stop = start;
        while (stop < bytes.size() && bytes[stop] != '\n') ++stop;
        const std::size_t next = stop < bytes.size() ? stop + 1 : stop;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        lines.push_back({std::string(bytes.substr(start, stop - start)), next});
        start = next;
    }
    return lines;
}

// The text-end check also stops at NUL and Ctrl-Z.
bool model_text_end(std::string_view bytes, std::size_t pos) {
    return pos >= bytes.size() || bytes[pos] == '\0' || bytes[pos] == '\x1A';
}

RunFolder& folder() {
    static RunFolder run;
    return run;
}

std::string yes_no(bool b) { return b ? "true" : "false"; }

void check_at_block_size(std::string_view bytes, const std::string& path, std::size_t block) {
    const std::string where = " (block " + std::to_string(block) + ")";
    const std::size_t previous = cjb::testing::set_file_block_size(block);
    const FileNumber number = open_file(path, AccessMode::read, SharingMode::read_write);
    cjb::testing::set_file_block_size(previous);
    if (!number) fail("open_file" + where, bytes, "0", "a file number");

    const std::vector<ModelLine> lines = model_lines(bytes);
    std::size_t pos = 0;
    std::string reused = "what an earlier line left";
    for (std::size_t k = 0;; ++k) {
        const std::string line_no = " before line " + std::to_string(k + 1) + where;
        const bool at_end = is_at_end(number);
        if (at_end != (k == lines.size())) {
            fail("is_at_end" + line_no, bytes, yes_no(at_end), yes_no(k == lines.size()));
        }
        const bool text_end = is_at_end(number, true);
        if (text_end != model_text_end(bytes, pos)) {
            fail("is_at_end with the text-end check" + line_no, bytes, yes_no(text_end),
                 yes_no(model_text_end(bytes, pos)));
        }
        if (at_end) break;

        std::string got;
        if (k % 2 == 0) {
            got = read_line(number);
        } else {
            read_line(number, reused);
            got = reused;
        }
        const std::string what = "read_line of line " + std::to_string(k + 1) + where;
        if (got != lines[k].text) fail(what, bytes, in_quotes(got), in_quotes(lines[k].text));
        pos = lines[k].next;
        const std::int64_t at = cjb::testing::file_position(number);
        if (at != static_cast<std::int64_t>(pos)) {
            fail("position after " + what, bytes, std::to_string(at), std::to_string(pos));
        }
    }
    // Past the end nothing more comes, in either form.
    const std::string after = read_line(number);
    read_line(number, reused);
    if (!after.empty() || !reused.empty() || !is_at_end(number)) {
        fail("read_line past the end" + where, bytes, in_quotes(after) + ", " + in_quotes(reused),
             "empty");
    }
    if (const auto error = file_error(number))
        fail("file_error" + where, bytes, describe(*error), "none");
    if (const auto error = close_file(number))
        fail("close_file" + where, bytes, describe(*error), "none");
}

}  // namespace
}  // namespace cjb::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cjb::fuzz;
    const std::string_view bytes = as_text(data, size);
    const std::string path = folder().path("lines.txt");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            fail("writing the input file", bytes, "a failed write", "the bytes written");
    }
    for (std::size_t block : kBlockSizes) check_at_block_size(bytes, path, block);
    return 0;
}
