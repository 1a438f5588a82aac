// The program's texts and UTF-16: code page 936's bytes for what it writes,
// four-byte codes for the rest, refusal for what has neither. The tables run
// over the platform's 936 (platform_936.hpp): the system's under wine, where
// they also show that GBK texts keep their bytes; the C library's CP936
// natively. A small fake 936 shows what the composition itself decides.
#include "services/utf16_text.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "services/gb18030.hpp"
#include "unit/platform_936.hpp"
#include "unit/printable.hpp"

namespace cjb {
namespace {

using testing::platform_936;
using testing::printable;
using testing::to_text;
using testing::to_text_lossy;
using testing::to_utf16;
using testing::utf16;

std::string units_of(std::wstring_view w) {
    std::string out;
    for (wchar_t u : w) {
        char buf[12];
        std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(u));
        out += buf;
    }
    return out;
}

// The characters that GB18030 gives two bytes which code page 936 spends on
// a private-use character: they have no code in either.
constexpr char16_t refused_characters[] = {
    0x01F9, 0x1E3F, 0x2E81, 0x2E84, 0x2E88, 0x2E8B, 0x2E8C, 0x2E97, 0x2EA7, 0x2EAA, 0x2EAE, 0x2EB3,
    0x2EB6, 0x2EB7, 0x2EBB, 0x2ECA, 0x2FF0, 0x2FF1, 0x2FF2, 0x2FF3, 0x2FF4, 0x2FF5, 0x2FF6, 0x2FF7,
    0x2FF8, 0x2FF9, 0x2FFA, 0x2FFB, 0x303E, 0x3447, 0x3473, 0x359E, 0x360E, 0x361A, 0x3918, 0x396E,
    0x39CF, 0x39D0, 0x39DF, 0x3A73, 0x3B4E, 0x3C6E, 0x3CE0, 0x4056, 0x415F, 0x4337, 0x43AC, 0x43B1,
    0x43DD, 0x44D6, 0x464C, 0x4661, 0x4723, 0x4729, 0x477C, 0x478D, 0x4947, 0x497A, 0x497D, 0x4982,
    0x4983, 0x4985, 0x4986, 0x499B, 0x499F, 0x49B6, 0x49B7, 0x4C77, 0x4C9F, 0x4CA0, 0x4CA1, 0x4CA2,
    0x4CA3, 0x4D13, 0x4D14, 0x4D15, 0x4D16, 0x4D17, 0x4D18, 0x4D19, 0x4DAE,
};

TEST(Utf16Text, ConvertsBothWays) {
    struct Case {
        const char* name;
        std::u16string_view text;
        std::string bytes;
    };
    // Narrow literals are GBK bytes; other characters are written as bytes.
    const std::string korean = "\x83\x36\x84\x33\x82\x37\xF4\x30\x83\x32\xEB\x35";  // 한국어
    const std::string data = "\x82\x39\x91\x39\x83\x33\x9A\x33\x83\x35\x97\x35";    // 데이터
    const Case cases[] = {
        {"empty", u"", ""},
        {"ASCII", u"C:\\data\\big.txt", "C:\\data\\big.txt"},
        {"GBK", u"D:\\数据\\大文件—1.txt", "D:\\数据\\大文件—1.txt"},
        {"GBK with a backslash as second byte", u"\u2010\u5F20", "\xA9\x5C\xD5\xC5"},
        {"the euro, one byte in 936", u"€1",
         "\x80"
         "1"},
        {"a four-byte code after the euro", u"€한", "\x80\x83\x36\x84\x33"},
        {"Korean", u"한국어 데이터.txt", korean + " " + data + ".txt"},
        {"an emoji among GBK", u"报表😀.txt", "报表\x94\x39\xFC\x36.txt"},
        {"accented Latin that GBK lacks", u"Señor.txt",
         "Se\x81\x30\x8A\x39"
         "or.txt"},
        {"Extension B", u"𠀾𪚥", "\x95\x32\x88\x38\x98\x35\xEE\x37"},
        {"the first code, U+0080", u"\u0080", "\x81\x30\x81\x30"},
        {"a range's start after a two-byte character", u"\u00A4\u00A5", "\xA1\xE8\x81\x30\x84\x36"},
        {"a range's end before a two-byte character", u"\u200F\u2010", "\x81\x36\xA5\x31\xA9\x5C"},
        {"U+FFFF", u"\uFFFF", "\x84\x31\xA4\x39"},
        {"U+10000", u"\U00010000", "\x90\x30\x81\x30"},
        {"U+10FFFF", u"\U0010FFFF", "\xE3\x32\x9A\x35"},
        {"two bytes only in the 2022 edition", u"\uFE10\u9FB4", "\x84\x31\x82\x36\x82\x35\x90\x37"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring text = utf16(c.text);
        EXPECT_EQ(printable(to_text(text).value_or("(refused)")), printable(c.bytes));
        EXPECT_EQ(units_of(to_utf16(c.bytes)), units_of(text));
        EXPECT_EQ(to_text_lossy(text), c.bytes);
        // What 936 writes whole keeps 936's bytes.
        if (std::optional<std::string> gbk = platform_936().encode(text)) {
            EXPECT_EQ(*gbk, c.bytes);
        }
    }
}

TEST(Utf16Text, RefusesWhatNoTextHolds) {
    struct Case {
        const char* name;
        std::u16string_view before, refused, after;
    };
    const Case cases[] = {
        {"a lone high surrogate at the end", u"a", u"\xD83D", u""},
        {"a lone low surrogate", u"", u"\xDE00", u"b"},
        {"a high surrogate before no low one", u"한", u"\xD83D", u"x"},
        {"a low surrogate before a high one", u"", u"\xDE00\xD83D", u"z"},
        {"U+4DAE", u"报表", u"䶮", u".txt"},
        {"U+1E3F, two bytes since the 2005 edition", u"", u"\u1E3F", u""},
        {"a radical among Korean", u"한", u"\u2E81", u"국"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring before = utf16(c.before), refused = utf16(c.refused),
                           after = utf16(c.after);
        EXPECT_FALSE(to_text(before + refused + after));
        // Shown or typed, the rest keeps its bytes and the system has its way
        // with the character.
        EXPECT_EQ(
            printable(to_text_lossy(before + refused + after)),
            printable(*to_text(before) + platform_936().encode_lossy(refused) + *to_text(after)));
    }
}

TEST(Utf16Text, ReadsFourByteCodesWhereTheWalkFindsThem) {
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring expected;
    };
    const auto in_936 = [](std::string_view b) { return platform_936().decode(b); };
    const Case cases[] = {
        {"a pair whose second byte is a lead, then a code", "\xD6\x81\x30\x81\x30\x81\x30",
         in_936("\xD6\x81\x30") + L"\u0080"},
        {"codes that encode nothing",
         "a\x84\x31\xA5\x30"
         "b\xE3\x32\x9A\x36",
         L"a\uFFFDb\uFFFD"},
        {"a code cut short at the end", "\xD6\xD0\x83\x36\x84", in_936("\xD6\xD0\x83\x36\x84")},
        {"a lead byte at the end, after a code", "\x83\x36\x84\x33\xD6",
         L"\uD55C" + in_936("\xD6")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(units_of(to_utf16(c.bytes)), units_of(c.expected));
    }
}

// Every character of the BMP: what 936 writes keeps 936's bytes, every other
// character with a four-byte code gets it, every text reads back as it was,
// and exactly the listed characters are refused (natively, also the
// private-use characters that the stand-in lacks).
TEST(Utf16Text, EveryBmpCharacter) {
    std::set<char32_t> expected_refusals(std::begin(refused_characters),
                                         std::end(refused_characters));
    std::set<char32_t> refused;
    std::vector<std::string> wrong;
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
        const std::wstring text(1, static_cast<wchar_t>(cp));
        const std::optional<std::string> bytes = to_text(text);
        const std::optional<std::string> gbk = platform_936().encode(text);
        const std::optional<gb18030::FourBytes> four = gb18030::four_byte_code(cp);
        if (!bytes) {
            refused.insert(cp);
            if (gbk || four) wrong.push_back(std::string(name) + " refused");
            continue;
        }
        if (gbk ? *bytes != *gbk : !four || *bytes != std::string(four->data(), 4))
            wrong.push_back(std::string(name) + " as " + printable(*bytes));
        if (to_utf16(*bytes) != text) wrong.push_back(std::string(name) + " reads back wrong");
    }
    if (!testing::platform_936_has_private_use) {
        for (char32_t cp = 0xE000; cp <= 0xF8FF; ++cp)
            if (!gb18030::four_byte_code(cp)) expected_refusals.insert(cp);
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first: " << wrong.front();
    EXPECT_EQ(refused, expected_refusals);
}

// A code page 936 of a few characters that counts its calls: ASCII, 中
// (D6 D0), and the private-use U+E815 at FE 50, as Windows' 936 has it,
// though U+E815 also has a four-byte code.
class FakeCodePage936 final : public CodePage936 {
public:
    mutable int encodes = 0;
    mutable int decodes = 0;

    std::optional<std::string> encode(std::wstring_view utf16) const override {
        ++encodes;
        std::string out;
        for (wchar_t u : utf16) {
            if (u < 0x80)
                out += static_cast<char>(u);
            else if (u == L'\u4E2D')
                out += "\xD6\xD0";
            else if (u == L'\uE815')
                out += "\xFE\x50";
            else
                return std::nullopt;
        }
        return out;
    }
    std::string encode_lossy(std::wstring_view) const override { return "?"; }
    std::wstring decode(std::string_view bytes) const override {
        ++decodes;
        std::wstring out;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::string_view pair = bytes.substr(i, 2);
            if (static_cast<unsigned char>(bytes[i]) < 0x80) {
                out += static_cast<wchar_t>(bytes[i]);
                continue;
            }
            out += pair == "\xD6\xD0" ? L'\u4E2D' : pair == "\xFE\x50" ? L'\uE815' : L'\uFFFD';
            if (out.back() != L'\uFFFD') ++i;
        }
        return out;
    }
};

TEST(Utf16Text, CodePage936KeepsItsBytesForACharacterWithAFourByteCodeToo) {
    const FakeCodePage936 cp936;
    EXPECT_EQ(printable(utf16_to_text(L"\uE815", cp936).value_or("")), printable("\xFE\x50"));
    EXPECT_EQ(printable(utf16_to_text(utf16(u"\uE815한\uE815"), cp936).value_or("")),
              printable("\xFE\x50\x83\x36\x84\x33\xFE\x50"));
    // Its four-byte code still reads as it.
    EXPECT_EQ(text_to_utf16("\x83\x36\xC9\x34", cp936), L"\uE815");
}

TEST(Utf16Text, AskCodePage936OnceForATextItWritesWhole) {
    struct Case {
        const char* name;
        std::u16string_view text;
        int encodes;
        std::string bytes;
        int decodes;
    };
    const Case cases[] = {
        {"ASCII and GBK", u"C:\\中\\a.txt", 1, "C:\\\xD6\xD0\\a.txt", 1},
        {"a four-byte code between runs", u"中한中", 4, "\xD6\xD0\x83\x36\x84\x33\xD6\xD0", 2},
        {"four-byte codes alone", u"😀😀", 1, "\x94\x39\xFC\x36\x94\x39\xFC\x36", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeCodePage936 cp936;
        EXPECT_EQ(printable(utf16_to_text(utf16(c.text), cp936).value_or("")), printable(c.bytes));
        EXPECT_EQ(cp936.encodes, c.encodes);
        EXPECT_EQ(text_to_utf16(c.bytes, cp936), utf16(c.text));
        EXPECT_EQ(cp936.decodes, c.decodes);
    }
}

}  // namespace
}  // namespace cjb
