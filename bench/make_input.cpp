// Writes a benchmark input: mixed lines of 0 to 200 bytes (ASCII words, some
// GBK text), until the file holds at least SIZE bytes.
//
//   make_input SIZE PATH crlf|lf [SEED]
//   make_input SIZE PATH utf16le [SEED]  the same kind of lines in UTF-16LE,
//                                        after the mark FF FE, with CR LF
//   make_input SIZE PATH longline      one line of SIZE bytes, no line end
//   make_input SIZE PATH csvquoted [SEED]  a CSV export after its header row:
//                                        every row with quoted cells, a third
//                                        of them holding a line break
//                                        (bench/csv_rows.hpp)
//   make_input SIZE PATH csv [SEED]    the same kind of rows without quotes
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "csv_rows.hpp"

namespace {

std::uint64_t g_state = 0x9E3779B97F4A7C15ull;

std::uint64_t next_random() {
    g_state ^= g_state << 13;
    g_state ^= g_state >> 7;
    g_state ^= g_state << 17;
    return g_state;
}

// A few GBK characters (中文测试数据行拆分) and ASCII words.
constexpr const char* kGbk[] = {"\xD6\xD0", "\xCE\xC4", "\xB2\xE2", "\xCA\xD4", "\xCA\xFD",
                                "\xBE\xDD", "\xD0\xD0", "\xB2\xF0", "\xB7\xD6"};
constexpr const char* kWords[] = {"log", "error",   "2026-12-12", "user=42", "GET", "/index.html",
                                  "200", "latency", "ms",         "ok",      "id",  "value"};

void append_line(std::string& out, std::size_t length) {
    const bool chinese = next_random() % 4 == 0;
    const std::size_t start = out.size();
    while (out.size() - start < length) {
        if (chinese && next_random() % 2 == 0) {
            out += kGbk[next_random() % (sizeof kGbk / sizeof *kGbk)];
        } else {
            out += kWords[next_random() % (sizeof kWords / sizeof *kWords)];
            out += ' ';
        }
    }
    out.resize(start + length);
    // Never end a line on a lone lead byte: keep the text valid GBK.
    std::size_t i = start;
    while (i < out.size()) i += static_cast<unsigned char>(out[i]) >= 0x81 ? 2 : 1;
    if (i > out.size()) out.back() = 'x';
}

// A few Chinese characters in UTF-16 (中文测试数据行拆分上; 上 holds the byte 0A).
constexpr char16_t kHanzi[] = {0x4E2D, 0x6587, 0x6D4B, 0x8BD5, 0x6570,
                               0x636E, 0x884C, 0x62C6, 0x5206, 0x4E0A};

void append_unit(std::string& out, char16_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

// A line of `units` UTF-16LE units, and its CR LF: the mix of append_line
// in half as many units, so that a file of the same size holds about as
// many lines.
void append_utf16_line(std::string& out, std::size_t units) {
    const bool chinese = next_random() % 4 == 0;
    const std::size_t start = out.size();
    while (out.size() - start < 2 * units) {
        if (chinese && next_random() % 2 == 0) {
            append_unit(out, kHanzi[next_random() % (sizeof kHanzi / sizeof *kHanzi)]);
        } else {
            for (const char* c = kWords[next_random() % (sizeof kWords / sizeof *kWords)]; *c; ++c)
                append_unit(out, static_cast<char16_t>(*c));
            append_unit(out, u' ');
        }
    }
    out.resize(start + 2 * units);
    append_unit(out, u'\r');
    append_unit(out, u'\n');
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: make_input SIZE PATH crlf|lf|utf16le|longline|csvquoted|csv [SEED]\n",
                   stderr);
        return 2;
    }
    const std::uint64_t size = std::strtoull(argv[1], nullptr, 10);
    const std::string_view kind = argv[3];
    if (argc > 4) g_state ^= std::strtoull(argv[4], nullptr, 10) * 0x2545F4914F6CDD1Dull;
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) {
        std::perror(argv[2]);
        return 1;
    }
    std::string block;
    std::uint64_t written = 0;
    cjb::bench::CsvRows rows(kind == "csvquoted",
                             argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 0);
    while (written < size) {
        block.clear();
        if (kind == "longline") {
            block.assign(static_cast<std::size_t>(std::min<std::uint64_t>(size - written, 1 << 20)),
                         'x');
        } else if (kind == "csvquoted" || kind == "csv") {
            if (written == 0) block = cjb::bench::CsvRows::kHeader;
            while (block.size() < (1u << 20)) rows.append_row(block);
        } else if (kind == "utf16le") {
            if (written == 0) block = "\xFF\xFE";
            while (block.size() < (1u << 20)) append_utf16_line(block, next_random() % 101);
        } else {
            while (block.size() < (1u << 20)) {
                append_line(block, next_random() % 201);
                block += kind == "lf" ? "\n" : "\r\n";
            }
        }
        if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) {
            std::perror(argv[2]);
            return 1;
        }
        written += block.size();
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
