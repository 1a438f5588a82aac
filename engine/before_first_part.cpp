/*
 * Estimates how many parts a split will make from a sample of the text's first stretch, rounds
 * such counts to two leading digits and writes sizes in MB or GB. It also refuses a split, as a
 * warning, when the target disk has less free space than the input.
 */
#include "engine/before_first_part.hpp"

#include <algorithm>

#include "services/file.hpp"
#include "services/text.hpp"

namespace cjb {

std::int64_t estimated_parts(std::uint64_t text_bytes, const FirstStretch& stretch,
                             std::int64_t lines_per_part) {
    // An empty sample, a text no longer than its head, or parts under one line give no estimate:
    // 0.
    if (stretch.bytes == 0 || text_bytes <= stretch.head || lines_per_part < 1) return 0;
    const std::uint64_t rest = text_bytes - stretch.head;
    // A sample with no line end counts as one line, so the estimate is never 0 parts.
    const auto lines = static_cast<std::uint64_t>(std::max<std::int64_t>(stretch.line_ends, 1));
    // rest * lines / bytes, without overflow: lines are no more than bytes,
    // and the remainder times lines is less than the square of the bytes.
    const std::uint64_t whole = rest / stretch.bytes;
    const std::uint64_t left = rest % stretch.bytes;
    const std::uint64_t estimated_lines = whole * lines + left * lines / stretch.bytes;
    const auto per_part = static_cast<std::uint64_t>(lines_per_part);
    return static_cast<std::int64_t>((estimated_lines + per_part - 1) / per_part);
}

std::int64_t rounded_to_two_digits(std::int64_t count) {
    if (count < 100) return count;
    std::int64_t scale = 1;
    while (count / scale >= 100) scale *= 10;
    // Halves round up: 12345 gets scale 1000, giving 12000; 995 gets scale 10, giving 1000.
    return (count + scale / 2) / scale * scale;
}

std::string size_words(std::uint64_t bytes) {
    constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;
    constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;
    if (bytes == 0) return "0 MB";
    const bool in_gigabytes = bytes >= 1000 * kMegabyte;
    const std::uint64_t unit = in_gigabytes ? kGigabyte : kMegabyte;
    // Truncated, not rounded: 1.5 GiB is 150 hundredths, written "1.50 GB".
    const std::uint64_t hundredths = bytes / unit * 100 + bytes % unit * 100 / unit;
    std::string number = std::to_string(hundredths / 100);
    if (hundredths < 1000) {
        // Two places: 3.25.
        number += '.';
        number += static_cast<char>('0' + hundredths / 10 % 10);
        number += static_cast<char>('0' + hundredths % 10);
    } else if (hundredths < 10000) {
        // One place: 15.2.
        number += '.';
        number += static_cast<char>('0' + hundredths / 10 % 10);
    }
    return number + (in_gigabytes ? " GB" : " MB");
}

std::optional<JobFailure> lack_of_room(std::string_view path, std::uint64_t input_size) {
    const std::optional<std::uint64_t> free = free_space_of(path);
    // An unknown free space lets the split go ahead.
    if (!free || *free >= input_size) return std::nullopt;
    JobFailure refusal;
    refusal.heading = concatenate({"磁盘空间不足：分卷至少需要 ", size_words(input_size),
                                   "，所在的磁盘只剩 ", size_words(*free), "。"});
    refusal.warning = true;
    return refusal;
}

}  // namespace cjb
