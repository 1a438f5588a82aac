// What a split must give, worked out the plain way, apart from the engine:
// the one model of the lines and the parts that the unit tests, the fuzz
// target and the end-to-end driver all check the program against.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cjb::model {

// Where a method ends a line. The streaming split ends a line at LF, and one
// CR right before the LF, or before the end of the input, belongs to the
// line end. The whole-file split ends a line only at CR LF.
enum class LineEnds { lf, crlf };

// The lines of `input`, without their line ends. The end of the input ends
// the last line; nothing after a final line end is a line.
inline std::vector<std::string_view> lines(std::string_view input, LineEnds ends) {
    const std::string_view end = ends == LineEnds::lf ? "\n" : "\r\n";
    std::vector<std::string_view> found;
    for (std::size_t start = 0; start < input.size();) {
        const std::size_t at = input.find(end, start);
        const std::size_t stop = at == std::string_view::npos ? input.size() : at;
        std::string_view line = input.substr(start, stop - start);
        if (ends == LineEnds::lf && line.ends_with('\r')) line.remove_suffix(1);
        found.push_back(line);
        if (at == std::string_view::npos) break;
        start = at + end.size();
    }
    return found;
}

// The contents of the part files: `per_part` lines in each, the last holding
// the rest, every line followed by CR LF. Part 1 exists even without a line.
template <typename Line>
std::vector<std::string> parts(const std::vector<Line>& lines, std::size_t per_part) {
    std::vector<std::string> out(1);
    std::size_t in_part = 0;
    for (const Line& line : lines) {
        if (in_part == per_part) {
            out.emplace_back();
            in_part = 0;
        }
        out.back().append(line).append("\r\n");
        ++in_part;
    }
    return out;
}

inline std::vector<std::string> parts(std::string_view input, LineEnds ends, std::size_t per_part) {
    return parts(lines(input, ends), per_part);
}

// The lines of a part that holds no line with CR LF inside: its CR LFs.
inline std::size_t count_line_ends(std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = part.find("\r\n", at)) != std::string_view::npos; at += 2) ++count;
    return count;
}

}  // namespace cjb::model
