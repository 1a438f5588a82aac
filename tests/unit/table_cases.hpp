// The texts of table mode that matter, for the header and record finders'
// tests and the split methods' alike: every delimiter, line ends inside
// quotes, `""`, quotes that open no field, headers with cells on several
// lines or a quote that never closes, the header alone or empty, no final line end,
// blank rows, a quote left open, a lone CR at the end, and characters whose
// UTF-16 units hold the bytes looked for; and how such a text is written in
// each encoding the program reads.
#pragma once

#include <string>
#include <string_view>

#include "support/split_model.hpp"

namespace cjb::testing {

using namespace std::string_view_literals;
using model::Encoding;

// A case's text in an encoding. ASCII is itself (in UTF-16, its unit); a few
// other characters stand for ones that are none of the characters looked for
// but, in UTF-16, hold their bytes: `~` U+0A22 (an LF's and a quote's byte),
// `^` U+2C0D (a CR's and a comma's), `@` U+4E0A (上, whose unit holds 0A). In
// bytes they are GBK characters.
inline std::string encode(std::string_view text, Encoding encoding) {
    std::string out(model::mark_of(encoding));
    for (const char c : text) {
        char16_t unit = static_cast<unsigned char>(c);
        if (c == '~') unit = 0x0A22;
        if (c == '^') unit = 0x2C0D;
        if (c == '@') unit = 0x4E0A;
        switch (encoding) {
            case Encoding::bytes:
            case Encoding::utf8_bom:
                if (c == '~')
                    out += "\xC9\xCF";
                else if (c == '^')
                    out += "\xB2\xE2";
                else if (c == '@')
                    out += "\xD6\xD0";
                else
                    out += c;
                break;
            case Encoding::utf16le:
                out += static_cast<char>(unit & 0xFF);
                out += static_cast<char>(unit >> 8);
                break;
            case Encoding::utf16be:
                out += static_cast<char>(unit >> 8);
                out += static_cast<char>(unit & 0xFF);
                break;
        }
    }
    return out;
}

inline constexpr Encoding kEncodings[] = {Encoding::bytes, Encoding::utf8_bom, Encoding::utf16le,
                                          Encoding::utf16be};

inline const char* name_of(Encoding encoding) {
    switch (encoding) {
        case Encoding::bytes:
            return "bytes";
        case Encoding::utf8_bom:
            return "UTF-8";
        case Encoding::utf16le:
            return "UTF-16LE";
        case Encoding::utf16be:
            return "UTF-16BE";
    }
    return "?";
}

struct TableCase {
    const char* what;
    std::string_view text;
};

inline constexpr TableCase kTableCases[] = {
    {"comma", "id,name,note\r\n1,\"Li, Lei\",\"a\nb\"\r\n2,x,\"\"\r\n"},
    {"TAB, Excel's Unicode Text", "id\tnote\r\n1\t\"a\nb\"\r\n2\tx\r\n"},
    {"semicolon", "a;b\r\n\"1;\n2\";x\r\n3;\"y\r\nz\"\r\n"},
    {"vertical bar", "a|b\n\"1|\n2\"|\"x\ny\"\nz|\"\"\n"},
    {"a tie: the earlier wins", "a;b,c|d\tz\n1\t\"2\n3\",\"4\n5\"\n"},
    {"no delimiter in the header", "title\nx,\"1\n2\"\n\"3\n4\"\n"},
    {"no delimiter, and a NUL before a quote", "title\n\"x\"\0\"1\n2\"\n"sv},
    {"CR LF inside quotes", "h,i\r\n\"a\r\nb\r\n\",c\r\nd\r\n"},
    {"a bare LF inside quotes", "h,i\r\n\"a\nb\n\",c\r\nd\n"},
    {"\"\" inside a field", "h\n\"say \"\"hi\n\"\"\"\nnext\n\"\"\"\"\n\"\"\n"},
    {"a quote mid-field", "size,name\n5\" screen,\"x\ny\"\n12\",\"\n\"\n"},
    {"a quote after a closed quote", "a,b\n\"x\"y\"\nz\n\"p\" \"q\nr\"\n"},
    {"quotes in the header", "\"a\nb\"\n1\n"},
    {"a header cell on two lines, by LF", "id,\"amount\n(yuan)\",note\n1,\"x\ny\",z\n2,a,b\n"},
    {"a header cell on two lines, by CR LF",
     "id,\"amount\r\n(yuan)\",note\r\n1,\"x\r\ny\",z\r\n2,a,b\r\n"},
    {"a bare LF in a header cell, CR LF rows", "id,\"a\nb\"\r\n1,\"x\ny\"\r\n2,z\r\n"},
    {"a header cell with a quote pair and a line break", "\"say \"\"hi\n\"\"\",b\n1,2\n"},
    {"delimiters only inside the header's quotes", "\"a,b,c\";d\nx,\"1\n2\";\"3\n4\"\n"},
    {"a header quote after a bar, records by semicolon", "a|\"b\nc\";d\n1;\"2\n3\"\n"},
    {"a header whose quote never closes", "id,\"note\nx\r\ny,1\n"},
    {"a header whose second quote never closes", "\"a\r\nb\",\"c\r\nd\r\n"},
    {"header only", "a,b,c"},
    {"header only, with its line end", "a,b,c\r\n"},
    {"an empty header line", "\n\"x\ny\"\n\n"},
    {"an empty header line by CR LF", "\r\n\"x\r\ny\"\r\n\r\n"},
    {"no final line end", "h\r\nx,y"},
    {"no final line end after a quoted field", "h,i\r\nx,\"y\r\nz\""},
    {"an unclosed quote", "h,i\na\n\"b\nc\nd"},
    {"an unclosed quote after closed ones", "h,i\r\n\"1\r\n2\",x\r\ny,\"3\r\n\r\n"},
    {"an unclosed quote that ends in a quote pair", "h\n\"a\"\"\n"},
    {"blank rows", "h\n\n\"a\"\n\n\r\n"},
    {"a lone CR at the end", "h\nx\r"},
    {"a lone CR at the end of a quoted field", "h\n\"x\r"},
    {"a CR LF split by a quote", "h\r\n\"x\r\"\ny\r\n"},
    {"characters that hold the bytes looked for", "a,~\r\n\"~\n^\"@,\"^\r\n@\"\r\n~\"\n"},
    {"a long quoted field across windows",
     "h,i\n1,"
     "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\nbbbbbbbbbbbbbbbbbbb"
     "bbbbbbbbbbb"
     "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\"\"ccccccccccccccccccccccccccccc"
     "ccc\"\n"
     "2,\"x\"\n"},
};

}  // namespace cjb::testing
