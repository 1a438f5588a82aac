// Rows of a table as an export writes them, for the benchmarks of table
// mode: an id, a date, a name, a note and an amount, comma-separated, each
// row ending in CR LF, after a header row.
//
// Quoted: every row's name and note are quoted cells (the name holds a comma
// now and then, the note `""` now and then), and a third of the notes hold a
// line break: a bare LF as Excel writes it, or CR LF as other exporters do.
// Plain: the same kind of rows without a quote or a break in a cell.
// Names are GBK text; notes are words. Rows are 40 to 170 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace cjb::bench {

class CsvRows {
public:
    explicit CsvRows(bool quoted, std::uint64_t seed = 0) : quoted_(quoted) {
        state_ ^= seed * 0x2545F4914F6CDD1Dull;
    }

    static constexpr const char* kHeader = "id,date,name,note,amount\r\n";

    // Appends one row and its CR LF.
    void append_row(std::string& out) {
        out += std::to_string(++id_);
        const std::uint64_t month = 1 + next() % 12, day = 10 + next() % 19;
        out += month < 10 ? ",2026-0" : ",2026-";
        out += std::to_string(month);
        out += '-';
        out += std::to_string(day);
        out += ',';
        append_cell(out, /*name=*/true);
        out += ',';
        append_cell(out, /*name=*/false);
        out += ',';
        out += std::to_string(next() % 100000);
        out += '.';
        out += std::to_string(10 + next() % 90);
        out += "\r\n";
    }

private:
    std::uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }

    void append_cell(std::string& out, bool name) {
        // A few GBK characters (中文测试数据行拆分), and words.
        static constexpr const char* kGbk[] = {"\xD6\xD0", "\xCE\xC4", "\xB2\xE2",
                                               "\xCA\xD4", "\xCA\xFD", "\xBE\xDD",
                                               "\xD0\xD0", "\xB2\xF0", "\xB7\xD6"};
        static constexpr const char* kWords[] = {"order",    "shipped", "call back", "paid",
                                                 "2 boxes",  "urgent",  "invoice",   "ok",
                                                 "see mail", "returned"};
        if (quoted_) out += '"';
        if (name) {
            for (std::uint64_t n = 2 + next() % 4; n > 0; --n) out += kGbk[next() % 9];
            if (quoted_ && next() % 4 == 0) out += ", Ltd";
        } else {
            const std::uint64_t words = 2 + next() % 10;
            // In a third of the quoted notes, a line break instead of a space.
            const std::uint64_t at = quoted_ && next() % 3 == 0 ? 1 + next() % (words - 1) : 0;
            for (std::uint64_t k = 0; k < words; ++k) {
                if (k > 0) out += k != at ? " " : next() % 2 ? "\n" : "\r\n";
                if (quoted_ && next() % 16 == 0) out += "\"\"";
                out += kWords[next() % 10];
            }
        }
        if (quoted_) out += '"';
    }

    bool quoted_;
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
    std::uint64_t id_ = 0;
};

}  // namespace cjb::bench
