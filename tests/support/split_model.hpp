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

// How an input's text is read, decided by its first bytes alone: FF FE is
// UTF-16 little-endian, FE FF UTF-16 big-endian, EF BB BF UTF-8 with its
// mark; anything else is bytes.
enum class Encoding { bytes, utf8_bom, utf16le, utf16be };

inline std::string_view mark_of(Encoding encoding) {
    switch (encoding) {
        case Encoding::utf8_bom: return "\xEF\xBB\xBF";
        case Encoding::utf16le: return "\xFF\xFE";
        case Encoding::utf16be: return "\xFE\xFF";
        case Encoding::bytes: break;
    }
    return {};
}

// An input as a split reads it: its encoding, its mark (which also starts
// every part) and the text after the mark.
struct Text {
    Encoding encoding;
    std::string_view mark;
    std::string_view body;
};

inline Text text_of(std::string_view input) {
    for (Encoding e : {Encoding::utf16le, Encoding::utf16be, Encoding::utf8_bom}) {
        if (input.starts_with(mark_of(e))) return {e, mark_of(e), input.substr(mark_of(e).size())};
    }
    return {Encoding::bytes, {}, input};
}

// The bytes of one character: a byte, or a UTF-16 unit.
inline std::size_t unit_size(Encoding encoding) {
    return encoding == Encoding::utf16le || encoding == Encoding::utf16be ? 2 : 1;
}

// The line end written after every line: CR LF in the encoding's units.
inline std::string_view line_end(Encoding encoding) {
    switch (encoding) {
        case Encoding::utf16le: return std::string_view("\r\0\n\0", 4);
        case Encoding::utf16be: return std::string_view("\0\r\0\n", 4);
        case Encoding::bytes:
        case Encoding::utf8_bom: break;
    }
    return "\r\n";
}

// The lines of `body`, text in `encoding` after its mark, without their line
// ends. Units start at even offsets in UTF-16; a last odd byte is no unit
// and ends the last line. The end of the text ends the last line; nothing
// after a final line end is a line.
inline std::vector<std::string_view> lines_in(std::string_view body, Encoding encoding, LineEnds ends) {
    const std::size_t w = unit_size(encoding);
    const std::size_t units_end = body.size() - body.size() % w;
    const auto is = [&](std::size_t at, char ascii) {
        if (at + w > units_end) return false;
        const std::string_view unit = body.substr(at, w);
        if (encoding == Encoding::utf16le) return unit[0] == ascii && unit[1] == '\0';
        if (encoding == Encoding::utf16be) return unit[0] == '\0' && unit[1] == ascii;
        return unit[0] == ascii;
    };
    std::vector<std::string_view> found;
    std::size_t start = 0;
    for (std::size_t at = 0; at < units_end; at += w) {
        if (ends == LineEnds::lf && is(at, '\n')) {
            const std::size_t stop = at > start && is(at - w, '\r') ? at - w : at;
            found.push_back(body.substr(start, stop - start));
            start = at + w;
        } else if (ends == LineEnds::crlf && is(at, '\r') && is(at + w, '\n')) {
            found.push_back(body.substr(start, at - start));
            start = at + 2 * w;
            at += w;
        }
    }
    if (start < body.size()) {
        std::string_view line = body.substr(start);
        // A CR right before the end; not before a last odd byte.
        if (ends == LineEnds::lf && body.size() == units_end && is(body.size() - w, '\r'))
            line.remove_suffix(w);
        found.push_back(line);
    }
    return found;
}

// The lines of `input` without their line ends, as bytes of its encoding.
inline std::vector<std::string_view> lines(std::string_view input, LineEnds ends) {
    const Text text = text_of(input);
    return lines_in(text.body, text.encoding, ends);
}

// The contents of the part files: each starts with `mark` and holds
// `per_part` lines, the last holding the rest, every line followed by
// `line_end`. Part 1 exists even without a line.
template <typename Line>
std::vector<std::string> parts(const std::vector<Line>& lines, std::size_t per_part,
                               std::string_view mark = {}, std::string_view line_end = "\r\n") {
    std::vector<std::string> out(1, std::string(mark));
    std::size_t in_part = 0;
    for (const Line& line : lines) {
        if (in_part == per_part) {
            out.emplace_back(mark);
            in_part = 0;
        }
        out.back().append(line).append(line_end);
        ++in_part;
    }
    return out;
}

inline std::vector<std::string> parts(std::string_view input, LineEnds ends, std::size_t per_part) {
    const Text text = text_of(input);
    return parts(lines_in(text.body, text.encoding, ends), per_part, text.mark, line_end(text.encoding));
}

// The lines of a part of an input in `encoding` that holds no line with CR
// LF inside: its CR LFs, after its mark, at the starts of units. (A last
// odd byte of the input puts the last line end off its units; that one is
// not counted.)
inline std::size_t count_line_ends(std::string_view part, Encoding encoding = Encoding::bytes) {
    if (part.starts_with(mark_of(encoding))) part.remove_prefix(mark_of(encoding).size());
    const std::string_view end = line_end(encoding);
    std::size_t count = 0;
    for (std::size_t at = 0; at + end.size() <= part.size();) {
        if (part.substr(at, end.size()) == end) {
            ++count;
            at += end.size();
        } else {
            at += unit_size(encoding);
        }
    }
    return count;
}

}  // namespace cjb::model
