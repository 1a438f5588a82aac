// Text arrays: a text cut into pieces at a delimiter, one piece at a time
// (TextSplitter) or as an owned array whose elements are addressed from 1;
// an index out of its range is a run-time error, a fatal failure with a code
// of its own. With them, the text helpers that arrays of bytes and texts
// need. Texts are GBK byte strings, as everywhere (services/text.hpp). The
// program uses none of this and does not link it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cjb {

// An owned copy of `t`.
std::string copy_text(std::string_view t);

// The bytes of a byte array up to, not including, its first zero byte.
std::string to_text(std::span<const char> bytes);

// Cuts a text at every occurrence of a delimiter and hands out the pieces one
// at a time, as views into the text, without copying or allocating. The
// delimiter is searched from the left; a delimiter is never found starting on
// the second byte of a two-byte character. A trailing delimiter gives no empty
// last piece; an empty delimiter gives the whole text as one piece; the empty
// text gives no pieces. With a limit, at most that many pieces are handed
// out and the rest of the text is dropped (a negative limit counts as 0).
class TextSplitter {
public:
    explicit TextSplitter(std::string_view text, std::string_view delimiter = ",",
                          std::optional<std::int32_t> limit = std::nullopt);

    // Stores the next piece in `piece` and returns true, or returns false when
    // there are no more.
    bool next(std::string_view& piece);

private:
    std::size_t find_delimiter() const;

    std::string_view text_;
    std::string_view delimiter_;
    std::optional<std::int64_t> remaining_;
    std::size_t piece_start_ = 0;
    std::size_t cursor_ = 0;
    bool done_ = false;
};

// A text array: owns its elements, addressed from 1.
struct TextArray {
    std::vector<std::string> elements;
};

// All the pieces of TextSplitter, as an owned array.
TextArray split_text(std::string_view text, std::string_view delimiter = ",",
                     std::optional<std::int32_t> limit = std::nullopt);

std::int32_t element_count(const TextArray& array);

// The element at `index`, counted from 1, still owned by the array. An index
// below 1 is run-time error 4, one past the end run-time error 1; both are
// fatal failures.
std::string_view element_at(const TextArray& array, std::int32_t index);

// A fatal failure (services/fatal.hpp) with a run-time error code and that
// code's own message (1: index above the element count, 4: index below 1).
[[noreturn]] void run_time_error(std::int32_t code);

}  // namespace cjb
