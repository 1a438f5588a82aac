#include "tests/e2e/utf16_inputs.hpp"

#include <cstring>
#include <string_view>

namespace cjb::e2e {
namespace {

// The program is a Windows program: wchar_t holds UTF-16 units, stored low
// byte first.
static_assert(sizeof(wchar_t) == 2);

std::string bytes_of(std::wstring_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

const std::string kMark = "\xFF\xFE";

// Rows as Excel writes them: the mark, then each row followed by CR LF.
Utf16Input excel_export() {
    const std::vector<std::wstring> rows = {
        L"日期\t城市\t金额\t备注",
        L"2026-12-12\t上海\t1200\t\"第一行\n第二行\"",  // a line break inside a cell
        L"2026-12-13\t北京\t980\t上下",                 // 上 is 0A 4E, 下 0B 4E
        L"2026-12-14\t\tഊ\t😀",                          // ഊ is 0A 0D; 😀 two units
        L"2026-12-15\t上海\t\t",
        L"2026-12-16\t深圳\t45\t\"\"\"引号\"\"\"",
        L"合计\t\t2225\t",
    };
    Utf16Input input{"Excel's Unicode Text export", L"导出.txt", kMark, 3, rows, {}};
    for (const std::wstring& row : rows) {
        input.bytes += bytes_of(row + L"\r\n");
        // The streaming split ends a line at the bare LF inside the cell too.
        for (std::size_t start = 0;;) {
            const std::size_t lf = row.find(L'\n', start);
            input.streaming_lines.push_back(row.substr(start, lf - start));
            if (lf == std::wstring::npos) break;
            start = lf + 1;
        }
    }
    return input;
}

// About 3.5 MiB of rows; at each MiB boundary of the file, in turn: a CR LF
// whose CR is the last unit before it, 上 (0A 4E) as the first unit after
// it, a row's LF as the last unit before it.
Utf16Input across_reads() {
    constexpr std::size_t kRead = std::size_t{1} << 20;
    Utf16Input input{"UTF-16 across the 1 MiB reads", L"长文件.txt", kMark, 1000, {}, {}};
    std::wstring text;  // after the mark
    std::wstring row;   // the row being made
    const auto offset = [&] { return kMark.size() + (text.size() + row.size()) * sizeof(wchar_t); };
    const auto end_row = [&] {
        text += row + L"\r\n";
        input.whole_file_lines.push_back(row);
        row.clear();
    };
    const auto fill_to = [&](std::size_t stop) {  // rows up to a little before `stop`
        while (offset() + 400 < stop) {
            row = std::to_wstring(input.whole_file_lines.size()) + L"\t";
            row.append(input.whole_file_lines.size() % 97,
                       L"数据上海"[input.whole_file_lines.size() % 4]);
            end_row();
        }
        row.append((stop - offset()) / sizeof(wchar_t), L'x');
    };
    for (std::size_t k = 1; k <= 3; ++k) {
        const std::size_t boundary = k * kRead;
        switch (k % 3) {
            case 1:  // CR the last unit before the boundary, LF the first after it
                fill_to(boundary - sizeof(wchar_t));
                end_row();
                break;
            case 2:  // 上 the first unit after it
                fill_to(boundary);
                row += L"上";
                end_row();
                break;
            case 0:  // LF the last unit before it
                fill_to(boundary - 2 * sizeof(wchar_t));
                end_row();
                break;
        }
    }
    row = L"end";
    end_row();
    input.bytes += bytes_of(text);
    input.streaming_lines = input.whole_file_lines;
    return input;
}

std::wstring hex(wchar_t unit) {
    std::wstring out = L"U+";
    for (int shift = 12; shift >= 0; shift -= 4) out += L"0123456789ABCDEF"[(unit >> shift) & 0xF];
    return out;
}

}  // namespace

std::vector<Utf16Input> utf16_inputs() { return {excel_export(), across_reads()}; }

std::wstring compare_as_text(const std::vector<std::string>& parts,
                             const std::vector<std::wstring>& lines, std::size_t per_part) {
    const std::size_t want_parts = lines.empty() ? 1 : (lines.size() + per_part - 1) / per_part;
    if (parts.size() != want_parts)
        return std::to_wstring(parts.size()) + L" parts, want " + std::to_wstring(want_parts);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::wstring number = L"part " + std::to_wstring(k + 1);
        const std::string& part = parts[k];
        if (part.compare(0, kMark.size(), kMark) != 0)
            return number + L" does not start with FF FE";
        if ((part.size() - kMark.size()) % sizeof(wchar_t) != 0)
            return number + L" has an odd length";
        std::wstring got((part.size() - kMark.size()) / sizeof(wchar_t), L'\0');
        std::memcpy(got.data(), part.data() + kMark.size(), got.size() * sizeof(wchar_t));
        std::wstring want;
        for (std::size_t i = k * per_part; i < lines.size() && i < (k + 1) * per_part; ++i)
            want += lines[i] + L"\r\n";
        if (got == want) continue;
        std::size_t at = 0;
        while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
        return number + L" differs at character " + std::to_wstring(at) + L": " +
               (at < got.size() ? hex(got[at]) : L"its end") + L" instead of " +
               (at < want.size() ? hex(want[at]) : L"its end");
    }
    return {};
}

}  // namespace cjb::e2e
