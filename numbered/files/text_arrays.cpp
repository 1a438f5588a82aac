#include "numbered/files/text_arrays.hpp"

#include <cstring>

#include "services/fatal.hpp"
#include "services/text.hpp"

namespace cjb {

std::string copy_text(std::string_view t) { return std::string(t); }

std::string to_text(std::span<const char> bytes) {
    if (bytes.empty()) return {};
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    const std::size_t n =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data())
             : bytes.size();
    return std::string(bytes.data(), n);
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

void run_time_error(std::int32_t code) {
    std::string_view message;
    if (code == 1) message = "数组成员引用下标超出定义范围";
    if (code == 4) message = "数组成员引用下标必须大于等于1";
    fatal_failure(message, code);
}

}  // namespace cjb
