// What a split must give, worked out the plain way, apart from the engine:
// the one model of the lines and the parts that the unit tests, the fuzz
// target and the end-to-end driver all check the program against.
#pragma once

#include <cstddef>
#include <optional>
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
        case Encoding::utf8_bom:
            return "\xEF\xBB\xBF";
        case Encoding::utf16le:
            return "\xFF\xFE";
        case Encoding::utf16be:
            return "\xFE\xFF";
        case Encoding::bytes:
            break;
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
        case Encoding::utf16le:
            return std::string_view("\r\0\n\0", 4);
        case Encoding::utf16be:
            return std::string_view("\0\r\0\n", 4);
        case Encoding::bytes:
        case Encoding::utf8_bom:
            break;
    }
    return "\r\n";
}

// The lines of `body`, text in `encoding` after its mark, without their line
// ends. Units start at even offsets in UTF-16; a last odd byte is no unit
// and ends the last line. The end of the text ends the last line; nothing
// after a final line end is a line.
inline std::vector<std::string_view> lines_in(std::string_view body, Encoding encoding,
                                              LineEnds ends) {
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
    return parts(lines_in(text.body, text.encoding, ends), per_part, text.mark,
                 line_end(text.encoding));
}

// How the parts are measured: lines (in table mode records) to a part,
// megabytes to a part, or a number of parts.
enum class Unit { lines, megabytes, files };

inline constexpr std::size_t kMegabyte = 1048576;

struct PartRule {
    Unit unit = Unit::lines;
    std::size_t value = 1;             // lines a part, megabytes a part, or files
    std::size_t megabyte = kMegabyte;  // its bytes: fewer for tests of small texts
};

// The contents of the part files of `lines`, views into `content` (the text
// after the mark; in table mode after the header and its line end), by
// `rule`. Every part starts with `start` (the mark, and in table mode the
// header with its line end) and holds whole lines, each followed by
// `line_end`; part 1 exists even without a line.
//   - lines: `value` lines a part, the last holding the rest;
//   - megabytes: a part file is at most value x 1048576 bytes; a new part
//     begins when the next line (with its line end) would not fit and the
//     current part holds a line; a line too long for any part is a part of
//     its own;
//   - files: with C = content.size() and K = value, a line that starts at
//     byte s of the content belongs to group 1 + the number of i in 1..K-1
//     with s x K >= i x C; a new part begins with the first line of a later
//     group, so that a line spanning several of those points makes fewer
//     parts, numbered without gaps.
inline std::vector<std::string> parts_by(const std::vector<std::string_view>& lines,
                                         std::string_view content, PartRule rule,
                                         std::string_view start, std::string_view line_end) {
    std::vector<std::string> out(1, std::string(start));
    std::size_t in_part = 0;
    std::size_t group = 0;  // files: of the last line placed
    for (const std::string_view line : lines) {
        bool fresh = false;
        if (rule.unit == Unit::lines) {
            fresh = in_part == rule.value;
        } else if (rule.unit == Unit::megabytes) {
            fresh = in_part > 0 &&
                    out.back().size() + line.size() + line_end.size() > rule.value * rule.megabyte;
        } else {
            const auto s = static_cast<std::size_t>(line.data() - content.data());
            std::size_t of = 0;
            for (std::size_t i = 1; i < rule.value; ++i) of += s * rule.value >= i * content.size();
            fresh = in_part > 0 && of > group;
            group = of;
        }
        if (fresh) {
            out.emplace_back(start);
            in_part = 0;
        }
        out.back().append(line).append(line_end);
        ++in_part;
    }
    return out;
}

// The parts of `input` split by `rule`, plain mode.
inline std::vector<std::string> parts(std::string_view input, LineEnds ends, PartRule rule) {
    const Text text = text_of(input);
    return parts_by(lines_in(text.body, text.encoding, ends), text.body, rule, text.mark,
                    line_end(text.encoding));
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

// The path of part `number` of the input at `path` (bytes of code page 936):
// the path with the extension of its file name cut, then `separator` ("—"),
// the number and ".txt", or in table mode the input's own extension where it
// has one. The file name follows the last `\`, `/` or a drive's "C:"; its
// extension is its last `.` and what follows, unless that `.` is the name's
// first byte or all there is after it. The path is read by characters: a
// byte 81 to FE and the byte after it are one, so their bytes are never
// separators.
inline std::string part_name(std::string_view path, std::size_t number, bool table = false,
                             std::string_view separator = "\xA1\xAA") {
    std::vector<std::size_t> starts;  // of the characters
    for (std::size_t at = 0; at < path.size();) {
        starts.push_back(at);
        const auto byte = static_cast<unsigned char>(path[at]);
        at += byte >= 0x81 && byte <= 0xFE && at + 1 < path.size() ? 2 : 1;
    }
    std::size_t name = 0;
    for (const std::size_t at : starts)
        if (path[at] == '\\' || path[at] == '/' || (at == 1 && path[at] == ':')) name = at + 1;
    std::size_t cut = path.size();
    for (auto it = starts.rbegin(); it != starts.rend() && *it > name; ++it) {
        if (path[*it] == '.') {
            cut = *it;
            break;
        }
    }
    const std::string_view extension = path.substr(cut);
    std::string out(path.substr(0, cut));
    out.append(separator).append(std::to_string(number));
    out.append(table && extension.size() > 1 ? extension : std::string_view(".txt"));
    return out;
}

// Table mode: the first record is a header that starts every part, and the
// rest is records, N to a part, a record never cut inside a quoted field.
//
// The header ends at the method's first line end outside a quoted field,
// where a `"` opens a field at the start of the text or right after any of
// TAB, comma, semicolon and vertical bar; a text without such a line end is
// all header. The delimiter is whichever of those four is the most frequent
// unit of the header outside its quoted fields (ties to the earlier of these
// four); with none of them there is none. A record ends at the method's line
// end outside a quoted field. A field is quoted when a `"` is the first unit
// of its record or comes right after the delimiter; inside, `""` is a quote
// within it, any other `"` closes it, and line ends are its bytes. Any other
// `"` is an ordinary character. The end of the text ends the last record as
// a line end would: in the streaming split a CR right before it belongs to
// it, inside a quoted field too; a last odd byte of UTF-16 is part of the
// last record. Blank lines are records. Lines are counted from 1 at the
// header's first.

inline constexpr char kTableDelimiters[] = {'\t', ',', ';', '|'};

// The units of a text in an encoding, read one at a time.
class TableUnits {
public:
    TableUnits(std::string_view body, Encoding encoding)
        : body_(body),
          encoding_(encoding),
          width_(unit_size(encoding)),
          units_end_(body.size() - body.size() % width_) {}

    std::size_t width() const { return width_; }
    // Where the whole units end: before a last odd byte of UTF-16.
    std::size_t units_end() const { return units_end_; }

    // Whether there is a whole unit at `at` and it is `ascii`.
    bool is(std::size_t at, char ascii) const {
        if (at + width_ > units_end_) return false;
        if (encoding_ == Encoding::utf16le) return body_[at] == ascii && body_[at + 1] == '\0';
        if (encoding_ == Encoding::utf16be) return body_[at] == '\0' && body_[at + 1] == ascii;
        return body_[at] == ascii;
    }

private:
    std::string_view body_;
    Encoding encoding_;
    std::size_t width_;
    std::size_t units_end_;
};

// The delimiter chosen by `counts`, the units TAB, comma, semicolon and
// vertical bar of a header outside its quoted fields, or '\0' for none.
inline char table_delimiter(const std::size_t (&counts)[4]) {
    char chosen = '\0';
    std::size_t most = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (counts[i] > most) {
            most = counts[i];
            chosen = kTableDelimiters[i];
        }
    }
    return chosen;
}

// A text read as a table.
struct Table {
    bool empty = true;                      // no header: the text is empty
    std::string_view header;                // without its line end
    char delimiter = '\0';                  // '\0': none
    std::vector<std::string_view> records;  // without their line ends
    std::size_t records_start = 0;          // in the text: past the header's line end
    // The line on which a quoted field still open at the end of the text
    // began, counted from 1 at the text's first line by the method's line ends.
    std::optional<std::size_t> unclosed_quote_line;
};

// `body`, text in `encoding` after its mark, read as a table by a method
// that ends lines at `ends`.
inline Table table_in(std::string_view body, Encoding encoding, LineEnds ends) {
    Table table;
    if (body.empty()) return table;
    table.empty = false;
    const TableUnits units(body, encoding);
    const std::size_t w = units.width();
    // Whether a line end of the method ends with the LF at `at`; the CR of a
    // CR LF comes before it.
    const auto line_end_at = [&](std::size_t at) {
        return units.is(at, '\n') && (ends == LineEnds::lf || (at >= w && units.is(at - w, '\r')));
    };
    // The line that ends at the LF at `lf` began at `start`: its bytes.
    const auto line_before = [&](std::size_t start, std::size_t lf) {
        const bool cr = lf >= start + w && units.is(lf - w, '\r');
        return body.substr(start, lf - (cr ? w : 0) - start);
    };
    // The last line, from `start` to the end of the text: a CR right before
    // the end belongs to the streaming split's line end.
    const auto last_line = [&](std::size_t start) {
        std::string_view line = body.substr(start);
        if (ends == LineEnds::lf && body.size() == units.units_end() && line.size() >= w &&
            units.is(body.size() - w, '\r'))
            line.remove_suffix(w);
        return line;
    };

    // The header: units one at a time until a line end outside quotes.
    std::size_t counts[4] = {};
    bool quoted = false;
    std::size_t line = 1;  // of the unit at `at`
    std::size_t quote_line = 0;
    std::size_t start = 0;  // of the first record, past the header's line end
    bool ended = false;
    for (std::size_t at = 0; at < units.units_end() && !ended; at += w) {
        if (quoted) {
            if (units.is(at, '"')) {
                if (units.is(at + w, '"'))
                    at += w;
                else
                    quoted = false;
            } else if (line_end_at(at)) {
                ++line;
            }
            continue;
        }
        bool after_delimiter = at == 0;
        for (std::size_t i = 0; i < 4 && at > 0; ++i)
            after_delimiter |= units.is(at - w, kTableDelimiters[i]);
        if (units.is(at, '"') && after_delimiter) {
            quoted = true;
            quote_line = line;
        } else if (line_end_at(at)) {
            table.header = line_before(0, at);
            start = at + w;
            ended = true;
        } else {
            for (std::size_t i = 0; i < 4; ++i) counts[i] += units.is(at, kTableDelimiters[i]);
        }
    }
    if (!ended) {
        table.header = last_line(0);
        table.records_start = body.size();
        if (quoted) table.unclosed_quote_line = quote_line;
        return table;
    }
    table.records_start = start;
    ++line;
    table.delimiter = table_delimiter(counts);

    for (std::size_t at = start; at < units.units_end(); at += w) {
        if (quoted) {
            if (units.is(at, '"')) {
                if (units.is(at + w, '"'))
                    at += w;  // a quote within the field
                else
                    quoted = false;
            }
        } else if (units.is(at, '"') && (at == start || (table.delimiter != '\0' &&
                                                         units.is(at - w, table.delimiter)))) {
            quoted = true;
            quote_line = line;
        } else if (line_end_at(at)) {
            table.records.push_back(line_before(start, at));
            start = at + w;
        }
        if (line_end_at(at)) ++line;
    }
    if (start < body.size()) table.records.push_back(last_line(start));
    if (quoted) table.unclosed_quote_line = quote_line;
    return table;
}

// The contents of the part files of a split in table mode, and the line of a
// quote left open: every part starts with the input's mark, the header and
// CR LF, then holds up to `per_part` records, each followed by CR LF in the
// input's units. A part is begun only for a record. An empty input gives
// part 1 with only its mark; a header alone, part 1 with it and its CR LF.
struct TableParts {
    std::vector<std::string> parts;
    std::optional<std::size_t> unclosed_quote_line;
};

inline TableParts table_parts(std::string_view input, LineEnds ends, PartRule rule) {
    const Text text = text_of(input);
    const Table table = table_in(text.body, text.encoding, ends);
    if (table.empty) return {{std::string(text.mark)}, std::nullopt};
    std::string head(text.mark);
    head.append(table.header).append(line_end(text.encoding));
    return {parts_by(table.records, text.body.substr(table.records_start), rule, head,
                     line_end(text.encoding)),
            table.unclosed_quote_line};
}

inline TableParts table_parts(std::string_view input, LineEnds ends, std::size_t per_part) {
    return table_parts(input, ends, PartRule{Unit::lines, per_part});
}

}  // namespace cjb::model
