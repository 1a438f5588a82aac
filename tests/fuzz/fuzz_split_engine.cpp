// The whole engine: one split job by each method on the input, through a
// fake window, in a folder of its own, checked against the parts a plain
// model of the lines gives. Few lines per part (1 to 8), so that parts roll
// over often.
//
// The first byte of an input chooses the count (1 to 8), how the count is
// typed, which byte order mark, if any, starts the input (UTF-16 LE or BE,
// UTF-8) and whether the job is in table mode (the first line every part's
// header, records never cut inside quotes; checked against the model of
// table mode, and the line of a quote left open too); the second the methods' block size, whether the rest is taken
// as it is or spelt in a small alphabet of the bytes that matter to line
// ends (CR, LF, NUL, Ctrl-Z, lead bytes; in pairs, the UTF-16 units CR and
// LF of either byte order), and whether a long line before it puts it
// across the boundary of the streaming method's reads; the third the unit
// of the count: lines, megabytes (of 8 bytes here, so that parts by size
// hold a few lines) or a number of parts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/part_names.hpp"
#include "engine/split_jobs.hpp"
#include "fuzz/fuzz_support.hpp"
#include "support/split_model.hpp"
#include "unit/fake_job_window.hpp"

namespace cjb::fuzz {
namespace {

// The blocks the methods read and hand to the writer.
constexpr std::size_t kBlockSizes[] = {1, 3, 64, std::size_t{1} << 20};

// What the streaming method reads at once.
constexpr std::size_t kStreamingRead = std::size_t{1} << 20;

constexpr std::string_view kAlphabet = std::string_view("ab\r\n\0\x1A\xB0\xE4", 8);
// The same for table mode: quotes and delimiters instead of Ctrl-Z and a lead byte.
constexpr std::string_view kTableAlphabet = std::string_view("a\"\r\n\0,\t\xB0", 8);

// The marks an input may start with: none, UTF-16 LE and BE, UTF-8.
constexpr std::string_view kMarks[] = {"", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"};

const char* method_name(SplitMethod method) {
    return method == SplitMethod::streaming ? "streaming" : "whole-file";
}

RunFolder& folder() {
    static RunFolder run;
    return run;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

bool exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

std::size_t entry_count(const std::string& path) {
    const std::filesystem::directory_iterator entries(path);
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// The line count as a user might type it: plain, with blanks around, or in
// full-width digits between ideographic spaces (GBK bytes spelt out).
std::string typed_count(std::size_t per_part, unsigned form) {
    const std::string digit = std::to_string(per_part);
    switch (form % 3) {
        case 0:
            return digit;
        case 1:
            return " " + digit + "\t";
        default:
            return "\xA1\xA1\xA3" + std::string(1, static_cast<char>(0xB0 + per_part)) + "\xA1\xA1";
    }
}

// The model's rule for a count of `per_part` in `unit`.
model::PartRule model_rule(PartUnit unit, std::size_t per_part, const SplitTuning& tuning) {
    const model::Unit of = unit == PartUnit::megabytes ? model::Unit::megabytes
                           : unit == PartUnit::files   ? model::Unit::files
                                                       : model::Unit::lines;
    return {of, per_part, static_cast<std::size_t>(tuning.megabyte)};
}

const char* unit_name(PartUnit unit) {
    return unit == PartUnit::megabytes ? " MB a part"
           : unit == PartUnit::files   ? " files"
                                       : " lines a part";
}

void split_and_check(std::string_view bytes, SplitMethod method, std::size_t per_part,
                     PartUnit unit, const std::string& count_text, const SplitTuning& tuning,
                     bool table) {
    const std::string input = folder().path("in.txt");
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            fail("writing the input file", bytes, "a failed write", "the bytes written");
    }
    const std::string how = std::string(method_name(method)) + ", " + std::to_string(per_part) +
                            unit_name(unit) + ", block " + std::to_string(tuning.block_size) +
                            (table ? ", table mode" : "");

    cjb::testing::FakeJobWindow window(input, count_text, table);
    window.set_unit(unit);
    const JobResult result = run_split_job(window, method, {}, tuning);
    if (result.outcome != JobOutcome::done || !window.failures().empty()) {
        fail("the job did not finish (" + how + ")", bytes,
             result.failure.heading + " " + result.failure.path + ": " + result.failure.reason,
             "done");
    }

    // The parts are named the way the engine names them, so the names hold
    // whatever bytes this build gives the separator.
    const PartNames names = part_names(input, table);
    auto part_path = [&](std::size_t k) {
        return part_file_name(names, static_cast<std::int32_t>(k));
    };
    if (part_path(1) != model::part_name(input, 1, table, "—"))
        fail("the name of part 1 (" + how + ")", bytes, part_path(1),
             model::part_name(input, 1, table, "—"));
    std::vector<std::string> parts;
    for (std::size_t k = 1; exists(part_path(k)); ++k) parts.push_back(read_file(part_path(k)));
    const std::size_t entries = entry_count(folder().path());
    for (std::size_t k = 1; k <= parts.size(); ++k) std::filesystem::remove(part_path(k));

    const auto ends =
        method == SplitMethod::streaming ? model::LineEnds::lf : model::LineEnds::crlf;
    const model::PartRule rule = model_rule(unit, per_part, tuning);
    const model::TableParts table_parts = model::table_parts(bytes, ends, rule);
    const std::vector<std::string> wanted =
        table ? table_parts.parts : model::parts(bytes, ends, rule);
    const model::Encoding encoding = model::text_of(bytes).encoding;
    if (parts.empty()) fail("part 1 (" + how + ")", bytes, "missing", "present");
    if (table) {
        const auto line = [](const auto& value) {
            return value ? std::to_string(*value) : std::string("none");
        };
        const std::optional<std::int64_t> got = result.summary.unclosed_quote_line;
        const std::optional<std::size_t> want = table_parts.unclosed_quote_line;
        if (got.has_value() != want.has_value() || (got && static_cast<std::size_t>(*got) != *want))
            fail("the line of the quote left open (" + how + ")", bytes, line(got), line(want));
    }
    if (parts == wanted && entries == parts.size() + 1) return;

    // Something differs: say first whether lines were lost or changed, then
    // whether they were dealt out wrongly.
    std::string joined, wanted_joined;
    for (const std::string& part : parts) joined += part;
    for (const std::string& part : wanted) wanted_joined += part;
    if (const std::size_t at = first_difference(joined, wanted_joined); at != std::string::npos) {
        fail("the parts put together (" + how + ")", bytes, excerpt(joined, at),
             excerpt(wanted_joined, at));
    }
    for (std::size_t k = 0; !table && unit == PartUnit::lines && k + 1 < parts.size(); ++k) {
        const std::size_t n = model::count_line_ends(parts[k], encoding);
        if (n != per_part)
            fail("lines in part " + std::to_string(k + 1) + " (" + how + ")", bytes,
                 std::to_string(n), std::to_string(per_part));
    }
    if (parts.size() != wanted.size()) {
        fail("number of parts (" + how + ")", bytes, std::to_string(parts.size()),
             std::to_string(wanted.size()));
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (const std::size_t at = first_difference(parts[k], wanted[k]); at != std::string::npos) {
            fail("part " + std::to_string(k + 1) + " (" + how + ")", bytes, excerpt(parts[k], at),
                 excerpt(wanted[k], at));
        }
    }
    if (entries != parts.size() + 1) {
        fail("files beside the input (" + how + ")", bytes, std::to_string(entries - 1),
             std::to_string(parts.size()) + " parts");
    }
}

}  // namespace
}  // namespace cjb::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cjb::fuzz;
    using cjb::SplitMethod;
    if (size < 3) return 0;
    const std::size_t per_part = 1 + data[0] % 8;
    const unsigned form_and_mark = data[0] / 8;
    const std::string count_text = typed_count(per_part, form_and_mark);
    const std::string_view mark = kMarks[form_and_mark / 3 % std::size(kMarks)];
    const bool table = form_and_mark >= 16;  // every form and mark either way
    const std::uint8_t choice = data[1];
    const auto unit = static_cast<cjb::PartUnit>(data[2] % 3);
    std::string bytes(as_text(data + 3, size - 3));
    if (choice & 0x80) {
        const std::string_view alphabet = table ? kTableAlphabet : kAlphabet;
        for (char& c : bytes) c = alphabet[static_cast<unsigned char>(c) % alphabet.size()];
    }
    bytes.insert(0, mark);
    // A "megabyte" of 8 bytes: parts by size of a few lines each.
    const cjb::SplitTuning tuning{kBlockSizes[choice % std::size(kBlockSizes)], 8};
    if ((choice & 0x70) == 0x70) {
        // The streaming method reads its input 1 MiB at a time: one long line
        // after the mark puts the input's byte (choice >> 2 & 3) on the
        // first byte of its second read. Slow, so for one input in eight, and
        // only for that method: the other reads the whole input at once.
        const std::size_t into = (choice >> 2) & 3;
        const std::size_t rest = bytes.size() - mark.size();
        bytes.insert(mark.size(),
                     std::string(kStreamingRead - mark.size() - std::min(into, rest), 'a'));
        split_and_check(bytes, SplitMethod::streaming, per_part, unit, count_text,
                        {kStreamingRead, 8}, table);
    } else {
        for (SplitMethod method : {SplitMethod::streaming, SplitMethod::whole_file}) {
            split_and_check(bytes, method, per_part, unit, count_text, tuning, table);
        }
    }
    return 0;
}
