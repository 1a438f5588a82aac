// The four-byte codes against the C library's GB18030 converter (natively
// only), for every BMP code point and a sample of the others. The C library
// may follow the 2022 edition, which gives 18 characters the two-byte codes
// of 2005's private-use characters (and some libraries move six characters
// of Extension B the same way): for those the library may give either
// edition's code, and the private-use characters involved are left out.
#include <iconv.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "services/gb18030.hpp"

namespace cjb::gb18030 {
namespace {

// GB18030 bytes of `cp` by the C library; nullopt when it has none.
class LibraryGb18030 {
public:
    LibraryGb18030() : cd_(iconv_open("GB18030", "UTF-32LE")) {}
    ~LibraryGb18030() {
        if (ok()) iconv_close(cd_);
    }
    LibraryGb18030(const LibraryGb18030&) = delete;
    LibraryGb18030& operator=(const LibraryGb18030&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> code_of(char32_t cp) {
        char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8 & 0xFF),
                      static_cast<char>(cp >> 16 & 0xFF), static_cast<char>(cp >> 24)};
        char out[8];
        char* src = in;
        char* dst = out;
        std::size_t src_left = sizeof in, dst_left = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1))
            return std::nullopt;
        return std::string(out, static_cast<std::size_t>(dst - out));
    }

private:
    iconv_t cd_;
};

// Characters that the 2022 edition (as some libraries have it) moves to a
// two-byte code, and the private-use characters that held those codes.
const std::set<char32_t> moved_in_2022 = {
    0xFE10, 0xFE11, 0xFE12,  0xFE13,  0xFE14,  0xFE15,  0xFE16,  0xFE17,
    0xFE18, 0xFE19, 0x9FB4,  0x9FB5,  0x9FB6,  0x9FB7,  0x9FB8,  0x9FB9,
    0x9FBA, 0x9FBB, 0x20087, 0x20089, 0x200CC, 0x215D7, 0x2298F, 0x241FE,
};
const std::set<char32_t> private_use_moved_in_2022 = {
    0xE78D, 0xE78E, 0xE78F, 0xE790, 0xE791, 0xE792, 0xE793, 0xE794, 0xE795, 0xE796, 0xE81E, 0xE826,
    0xE82B, 0xE82C, 0xE832, 0xE843, 0xE854, 0xE864, 0xE816, 0xE817, 0xE818, 0xE831, 0xE83B, 0xE855,
};

TEST(Gb18030FourByteCodes, AgreeWithTheCLibrary) {
    LibraryGb18030 library;
    ASSERT_TRUE(library.ok()) << "no GB18030 converter";
    std::vector<char32_t> code_points;
    for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) code_points.push_back(cp);
    for (char32_t cp = 0x10000; cp <= 0x10FFFF; cp += 97) code_points.push_back(cp);
    code_points.insert(code_points.end(), moved_in_2022.begin(), moved_in_2022.end());
    code_points.push_back(0x10FFFF);

    std::vector<std::string> wrong;
    for (char32_t cp : code_points) {
        if ((cp >= 0xD800 && cp <= 0xDFFF) || private_use_moved_in_2022.count(cp)) continue;
        const std::optional<std::string> theirs = library.code_of(cp);
        const std::optional<FourBytes> ours = four_byte_code(cp);
        const bool they_have_four = theirs && theirs->size() == 4;
        const bool agree = they_have_four ? ours && std::string(ours->data(), 4) == *theirs : !ours;
        const bool other_edition = moved_in_2022.count(cp) && theirs && theirs->size() == 2;
        if (!agree && !other_edition) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
            wrong.push_back(buf);
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " differ, the first: " << wrong.front();
}

}  // namespace
}  // namespace cjb::gb18030
