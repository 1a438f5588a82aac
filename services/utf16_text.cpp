#include "services/utf16_text.hpp"

#include <cstdint>

#include "services/gb18030.hpp"

namespace cjb {
namespace {

// One character of a UTF-16 string: its code point, none for a lone
// surrogate or a unit above FFFF, and how many units it takes.
struct Character {
    std::optional<char32_t> code_point;
    std::size_t units;
};

Character character_at(std::wstring_view utf16, std::size_t i) {
    const auto unit = [&](std::size_t k) { return static_cast<std::uint32_t>(utf16[k]); };
    const std::uint32_t u = unit(i);
    if (u > 0xFFFF) return {std::nullopt, 1};
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) <= 0xDFFF) {
        return {0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00), 2};
    }
    if (u >= 0xD800 && u <= 0xDFFF) return {std::nullopt, 1};
    return {u, 1};
}

void append_utf16(std::wstring& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<wchar_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
}

// Where the first four-byte code of `text` at or after `from` (a character
// boundary) starts, or npos. The walk takes a lead byte (81-FE) with the byte
// after it, as code page 936 reads them; 80 and FF are single bytes there.
std::size_t find_four_byte_code(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x81 || b == 0xFF) {
            ++i;
            continue;
        }
        if (gb18030::starts_with_four_byte_form(text.substr(i))) return i;
        i += 2;
    }
    return std::string_view::npos;
}

// The conversion of utf16_to_text (lossy: of utf16_to_text_lossy, which
// never gives nullopt). Runs of characters that 936 writes go to it whole;
// a character that it does not write but that has a four-byte code ends the
// run before it and is written by its code.
std::optional<std::string> to_text(std::wstring_view utf16, const CodePage936& cp936, bool lossy) {
    if (utf16.empty()) return std::string();
    if (std::optional<std::string> whole = cp936.encode(utf16)) return whole;

    std::string out;
    std::size_t run = 0;  // where the units that 936 is to write start
    const auto write_run = [&](std::size_t end) {
        if (end == run) return true;
        const std::wstring_view units = utf16.substr(run, end - run);
        if (std::optional<std::string> bytes = cp936.encode(units)) {
            out += *bytes;
        } else if (lossy) {
            out += cp936.encode_lossy(units);
        } else {
            return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < utf16.size();) {
        const Character c = character_at(utf16, i);
        const std::size_t next = i + c.units;
        if (!c.code_point) {
            if (!lossy) return std::nullopt;
        } else if (const auto four = gb18030::four_byte_code(*c.code_point)) {
            // 936 has no code above U+FFFF; below, what it writes keeps 936's bytes.
            const bool written_by_936 = *c.code_point < 0x10000 && cp936.encode(utf16.substr(i, 1));
            if (!written_by_936) {
                if (!write_run(i)) return std::nullopt;
                out.append(four->data(), four->size());
                run = next;
            }
        }
        i = next;
    }
    if (!write_run(utf16.size())) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> utf16_to_text(std::wstring_view utf16, const CodePage936& cp936) {
    return to_text(utf16, cp936, false);
}

std::string utf16_to_text_lossy(std::wstring_view utf16, const CodePage936& cp936) {
    return *to_text(utf16, cp936, true);
}

std::wstring text_to_utf16(std::string_view text, const CodePage936& cp936) {
    if (text.empty()) return {};
    std::size_t code = find_four_byte_code(text, 0);
    if (code == std::string_view::npos) return cp936.decode(text);

    std::wstring out;
    std::size_t run = 0;  // where the bytes that 936 is to read start
    for (; code != std::string_view::npos; code = find_four_byte_code(text, run)) {
        if (code > run) out += cp936.decode(text.substr(run, code - run));
        append_utf16(out, gb18030::code_point_of(text.substr(code)).value_or(U'\uFFFD'));
        run = code + 4;
    }
    if (run < text.size()) out += cp936.decode(text.substr(run));
    return out;
}

}  // namespace cjb
