// How a split button's caption reads while its job runs: the button's own
// caption, a line break, the job's percentage and "%" ("分隔(方法一)\r\n37%").
// The window tests read it in their own process, the end-to-end driver from
// the program's; both judge it here. Standard library only.
#pragma once

#include <optional>
#include <string_view>

namespace cjb::captions {

// The percentage on a running job's button whose own caption is `own`: one
// to three decimal digits between the line break and "%". nullopt for any
// other caption, the button's own among them.
inline std::optional<int> percent_on(std::wstring_view caption, std::wstring_view own) {
    if (!caption.starts_with(own)) return std::nullopt;
    caption.remove_prefix(own.size());
    if (!caption.starts_with(L"\r\n") || !caption.ends_with(L"%")) return std::nullopt;
    const std::wstring_view digits = caption.substr(2, caption.size() - 3);
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int percent = 0;
    for (const wchar_t c : digits) {
        if (c < L'0' || c > L'9') return std::nullopt;
        percent = percent * 10 + (c - L'0');
    }
    return percent;
}

}  // namespace cjb::captions
