#include "services/text.hpp"

#include <cmath>
#include <cstring>
#include <limits>

#include "services/fatal.hpp"

namespace cjb {

std::int32_t text_length(std::string_view t) {
    return static_cast<std::int32_t>(t.size());
}

std::string left_part(std::string_view t, std::int32_t count) {
    if (count <= 0) return {};
    return std::string(t.substr(0, static_cast<std::size_t>(count)));
}

std::string concatenate(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view p : parts) size += p.size();
    std::string out;
    out.reserve(size);
    for (std::string_view p : parts) out.append(p);
    return out;
}

std::string copy_text(std::string_view t) { return std::string(t); }

namespace {

// Half-width folding of one two-byte character; returns 0 when the pair has no
// half-width form.
char fold_pair(unsigned char lead, unsigned char trail) {
    if (lead == 0xA1) {
        switch (trail) {
            case 0xA1: return ' ';   // ideographic space
            case 0xAB: return '~';   // full-width tilde
            case 0xEE:               // white star
            case 0xEF: return '*';   // black star
            default: return 0;
        }
    }
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) return static_cast<char>(trail - 0x80);
    return 0;
}

}  // namespace

std::string fold_to_half_width(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
        const auto b = static_cast<unsigned char>(t[i]);
        if (b < 0x80) {
            out.push_back(t[i++]);
            continue;
        }
        if (i + 1 >= t.size()) break;  // a lead byte at the very end is dropped
        if (!starts_two_byte_character(t, i)) {
            out.push_back(t[i++]);
            continue;
        }
        if (char folded = fold_pair(b, static_cast<unsigned char>(t[i + 1]))) {
            out.push_back(folded);
        } else {
            out.append(t.substr(i, 2));
        }
        i += 2;
    }
    return out;
}

std::int32_t text_to_integer(std::string_view t) {
    const std::string folded = fold_to_half_width(t);
    std::size_t i = 0;
    while (i < folded.size() && is_blank(folded[i])) ++i;
    bool negative = false;
    if (i < folded.size() && (folded[i] == '-' || folded[i] == '+')) negative = folded[i++] == '-';
    std::uint32_t value = 0;
    for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(folded[i] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::string to_text(std::int32_t value) { return std::to_string(value); }

std::string to_text(std::span<const char> bytes) {
    if (bytes.empty()) return {};
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data())
                               : bytes.size();
    return std::string(bytes.data(), n);
}

std::int64_t truncate_to_integer(double value) {
    if (std::isnan(value)) return 0;
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);  // conversion truncates toward zero
}

TextSplitter::TextSplitter(std::string_view text, std::string_view delimiter,
                           std::optional<std::int32_t> limit)
    : text_(text), delimiter_(delimiter) {
    if (limit) remaining_ = *limit < 0 ? 0 : *limit;
    done_ = text_.empty() || (remaining_ && *remaining_ == 0);
}

// Position of the next delimiter at or after the cursor, or npos. The cursor
// walks the text character by character so that a delimiter never starts on
// a second byte. A delimiter that starts with CR or LF cannot start on a
// second byte at all, so for those (the line ends) a plain search is exact.
std::size_t TextSplitter::find_delimiter() const {
    const std::size_t n = text_.size();
    const std::size_t d = delimiter_.size();
    if (n - cursor_ < d) return std::string_view::npos;
    const std::size_t last = n - d;  // last position a delimiter can start at
    if (delimiter_[0] == '\r' || delimiter_[0] == '\n') {
        const char* base = text_.data();
        for (std::size_t pos = cursor_; pos <= last;) {
            const void* hit = std::memchr(base + pos, delimiter_[0], last - pos + 1);
            if (!hit) return std::string_view::npos;
            pos = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
            if (std::memcmp(base + pos, delimiter_.data(), d) == 0) return pos;
            ++pos;
        }
        return std::string_view::npos;
    }
    for (std::size_t pos = cursor_; pos <= last;) {
        if (text_.compare(pos, d, delimiter_) == 0) return pos;
        pos += starts_two_byte_character(text_, pos) ? 2 : 1;
    }
    return std::string_view::npos;
}

bool TextSplitter::next(std::string_view& piece) {
    if (done_) return false;
    if (delimiter_.empty()) {
        piece = text_;
        done_ = true;
        return true;
    }
    const std::size_t at = find_delimiter();
    if (at == std::string_view::npos) {
        done_ = true;
        if (piece_start_ >= text_.size()) return false;  // an empty rest adds nothing
        piece = text_.substr(piece_start_);
        return true;
    }
    piece = text_.substr(piece_start_, at - piece_start_);
    cursor_ = piece_start_ = at + delimiter_.size();
    if (remaining_ && --*remaining_ == 0) done_ = true;
    return true;
}

TextArray split_text(std::string_view text, std::string_view delimiter,
                     std::optional<std::int32_t> limit) {
    TextArray array;
    TextSplitter splitter(text, delimiter, limit);
    for (std::string_view piece; splitter.next(piece);) array.elements.emplace_back(piece);
    return array;
}

std::int32_t element_count(const TextArray& array) {
    return static_cast<std::int32_t>(array.elements.size());
}

std::string_view element_at(const TextArray& array, std::int32_t index) {
    const std::int64_t position = static_cast<std::int64_t>(index) - 1;
    if (position < 0) run_time_error(4);
    if (position >= element_count(array)) run_time_error(1);
    return array.elements[static_cast<std::size_t>(position)];
}

}  // namespace cjb
