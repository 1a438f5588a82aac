// The line search against the C runtime's memchr on the runtime a build
// links: glibc natively, the system's msvcrt.dll in the Windows build (run
// under wine, or on Windows). Over 256 MiB of bytes with an LF every 61, and
// 256 MiB of UTF-16 with an LF every 61 units and every other unit 上
// (U+4E0A, the bytes 0A 4E), each way times a search for every LF; the
// fastest of several interleaved rounds is printed, with its ratio to
// memchr (for UTF-16, to memchr with the check of each byte it stops at).
//
// Natively: build/native/bench/line_search_probe [ROUNDS]
// Windows, from the source folder:
//   x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -I. -o build/line_search_probe.exe
//       bench/line_search_probe.cpp engine/line_search_avx2.cpp engine/processor.cpp   (one line)
//   export CJB_WINE_DIR=...; source scripts/wine-env.sh; cjb_use_prefix zh
//   cjb_wine build/line_search_probe.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/line_search.hpp"
#include "bench/memchr_search.hpp"

namespace {

using cjb::UnitLayout;
namespace detail = cjb::line_search_detail;

constexpr std::size_t kSize = std::size_t{256} << 20;
constexpr std::size_t kGap = 61;

std::string make_bytes() {
    static const char kGbk[] = "the split \xB7\xD6\xB8\xF4 0123456789 \xD6\xD0\xCE\xC4 ";
    std::string text(kSize, ' ');
    for (std::size_t i = 0; i < kSize; ++i)
        text[i] = i % kGap == kGap - 1 ? '\n' : kGbk[i % (sizeof kGbk - 1)];
    return text;
}

std::string make_utf16le() {
    std::string text(kSize, ' ');
    for (std::size_t i = 0; i < kSize / 2; ++i) {
        const char16_t unit = i % kGap == kGap - 1 ? u'\n' : i % 2 == 0 ? u'\u4E0A' : u'\u6587';
        text[2 * i] = static_cast<char>(unit & 0xFF);
        text[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    return text;
}

struct Way {
    const char* name;
    const std::string* text;
    std::size_t width;
    const char* (*find)(const char*, const char*);
    double fastest = 1e9;
    std::size_t hits = 0;
};

// Seconds for one search of every hit in the way's text.
double time_once(Way& way) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t hits = 0;
    const char* const end = way.text->data() + way.text->size();
    for (const char* p = way.text->data(); (p = way.find(p, end)) != nullptr; p += way.width)
        ++hits;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    way.hits = hits;
    return took.count();
}

const char* kernel_name(cjb::Kernel kernel) {
    switch (kernel) {
        case cjb::Kernel::plain:
            return "plain loop";
        case cjb::Kernel::sse2:
            return "SSE2";
        case cjb::Kernel::avx2:
            return "AVX2";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string bytes = make_bytes();
    const std::string utf16 = make_utf16le();
    std::vector<Way> ways = {
        {"bytes: memchr", &bytes, 1,
         [](const char* f, const char* t) {
             return static_cast<const char*>(std::memchr(f, '\n', static_cast<std::size_t>(t - f)));
         }},
        {"bytes: find_unit", &bytes, 1,
         [](const char* f, const char* t) {
             return cjb::find_unit<UnitLayout::bytes>(f, t, '\n');
         }},
        {"bytes: find_unit by SSE2", &bytes, 1,
         [](const char* f, const char* t) {
             return detail::find<UnitLayout::bytes, false>(cjb::Kernel::sse2, f, t, '\n', '\n');
         }},
        {"bytes: find_either LF or quote", &bytes, 1,
         [](const char* f, const char* t) {
             return cjb::find_either<UnitLayout::bytes>(f, t, '\n', '"');
         }},
        {"UTF-16LE: memchr and check", &utf16, 2, cjb::bench::memchr_and_check_lf<false>},
        {"UTF-16LE: find_unit", &utf16, 2,
         [](const char* f, const char* t) {
             return cjb::find_unit<UnitLayout::utf16le>(f, t, u'\n');
         }},
    };
    for (int round = 0; round < rounds; ++round)
        for (Way& way : ways) way.fastest = std::min(way.fastest, time_once(way));

    std::printf("fastest of %d rounds, 256 MiB each; find_unit searches by %s\n", rounds,
                kernel_name(cjb::fastest_kernel()));
    double peer = 0;
    for (const Way& way : ways) {
        if (std::strstr(way.name, "memchr")) peer = way.fastest;
        std::printf("%-32s %8.4f s  %5.2fx  (%zu hits)\n", way.name, way.fastest,
                    way.fastest / peer, way.hits);
    }
}
