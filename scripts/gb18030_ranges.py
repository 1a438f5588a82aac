#!/usr/bin/env python3
"""Writes services/gb18030_ranges.hpp: the ranges by which GB18030-2005 gives
four-byte codes to the characters of the Basic Multilingual Plane that have no
one- or two-byte code.

The four-byte codes of the BMP are handed out in code point order, one linear
index after the other (81 30 81 30 is index 0), to every code point from
U+0080 to U+FFFF that is neither a surrogate nor has a one- or two-byte code.
So the table follows from the set of two-byte characters alone: this script
takes that set from the C library's "GB18030" converter (glibc, through
ctypes; Debian's libc6 and python3, nothing else) and brings it to the 2005
edition where the converter follows GB18030-2022 (see EDITION_2022 below).

The published table keeps one edition-2000 detail: U+1E3F sits in the range
that starts at U+0452 (index 7457), and U+E7C7 has the two-byte code A8 BC.
GB18030-2005 swapped the two: U+1E3F has A8 BC and U+E7C7 has index 7457.
The table is written as published and gb18030.cpp makes the swap.

Run:  python3 scripts/gb18030_ranges.py
It checks what the standard fixes (39420 BMP codes, the last being U+FFFF at
84 31 A4 39) and prints on standard error where the C library differs from
the 2005 edition.
"""
import ctypes
import os
import sys

# Characters whose codes GB18030-2022 changed, as (two-byte code, character
# in 2005, character in 2022). In 2005 the two-byte code is a private-use
# character and the standard character has a four-byte code; in 2022 the
# standard character has the two-byte code. glibc also moves six characters
# of Extension B the same way (the last six rows).
EDITION_2022 = [
    (0xA6D9, 0xE78D, 0xFE10), (0xA6DA, 0xE78E, 0xFE12), (0xA6DB, 0xE78F, 0xFE11),
    (0xA6DC, 0xE790, 0xFE13), (0xA6DD, 0xE791, 0xFE14), (0xA6DE, 0xE792, 0xFE15),
    (0xA6DF, 0xE793, 0xFE16), (0xA6EC, 0xE794, 0xFE17), (0xA6ED, 0xE795, 0xFE18),
    (0xA6F3, 0xE796, 0xFE19),
    (0xFE59, 0xE81E, 0x9FB4), (0xFE61, 0xE826, 0x9FB5), (0xFE66, 0xE82B, 0x9FB6),
    (0xFE67, 0xE82C, 0x9FB7), (0xFE6D, 0xE832, 0x9FB8), (0xFE7E, 0xE843, 0x9FB9),
    (0xFE90, 0xE854, 0x9FBA), (0xFEA0, 0xE864, 0x9FBB),
    (0xFE51, 0xE816, 0x20087), (0xFE52, 0xE817, 0x20089), (0xFE53, 0xE818, 0x200CC),
    (0xFE6C, 0xE831, 0x215D7), (0xFE76, 0xE83B, 0x2298F), (0xFE91, 0xE855, 0x241FE),
]

BMP_FOUR_BYTE_CODES = 39420


def converter():
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    libc.iconv_open.restype = ctypes.c_void_p
    libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    libc.iconv.restype = ctypes.c_size_t
    libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
    cd = libc.iconv_open(b"GB18030", b"UTF-32LE")
    if cd == ctypes.c_void_p(-1).value:
        sys.exit("the C library has no GB18030 converter")

    def encode(cp):
        src = ctypes.create_string_buffer(cp.to_bytes(4, "little"), 4)
        dst = ctypes.create_string_buffer(8)
        pin, pout = ctypes.c_char_p(ctypes.addressof(src)), ctypes.c_char_p(ctypes.addressof(dst))
        nin, nout = ctypes.c_size_t(4), ctypes.c_size_t(8)
        libc.iconv(cd, None, None, None, None)
        r = libc.iconv(cd, ctypes.byref(pin), ctypes.byref(nin), ctypes.byref(pout), ctypes.byref(nout))
        if r == ctypes.c_size_t(-1).value or nin.value:
            return None
        return dst.raw[:8 - nout.value]
    return encode


def four_bytes(index):
    return bytes([0x81 + index // 12600, 0x30 + index // 1260 % 10,
                  0x81 + index // 10 % 126, 0x30 + index % 10])


def main():
    encode = converter()
    glibc = {cp: encode(cp) for cp in range(0x80, 0x10000) if not 0xD800 <= cp <= 0xDFFF}
    two_byte = {cp for cp, code in glibc.items() if code is not None and len(code) == 2}
    for _, cp_2005, cp_2022 in EDITION_2022:
        two_byte.discard(cp_2022)
        two_byte.add(cp_2005)
    # As published: U+E7C7 two bytes, U+1E3F four (see above).
    published = (two_byte - {0x1E3F}) | {0xE7C7}
    four = [cp for cp in sorted(glibc) if cp not in published]
    if len(four) != BMP_FOUR_BYTE_CODES or four[-1] != 0xFFFF:
        sys.exit(f"{len(four)} four-byte codes, the last for U+{four[-1]:04X}: not GB18030-2005")
    ranges = [(i, cp) for i, cp in enumerate(four) if i == 0 or cp != four[i - 1] + 1]

    # Where the C library differs from the 2005 edition.
    code_2005 = {cp: four_bytes(i) for i, cp in enumerate(four)}
    del code_2005[0x1E3F]
    code_2005[0xE7C7] = four_bytes(7457)
    for cp in sorted(glibc):
        got = glibc[cp]
        if got is not None and len(got) == 2 and cp in two_byte:
            continue
        want = code_2005.get(cp)
        if got != want:
            print(f"U+{cp:04X}: 2005 {want.hex(' ') if want else 'two bytes'}, "
                  f"C library {got.hex(' ') if got else 'none'}", file=sys.stderr)
    for code, cp_2005, cp in EDITION_2022:
        got = glibc[cp_2005]
        if got != code.to_bytes(2, "big"):
            print(f"U+{cp_2005:04X}: 2005 {code >> 8:02x} {code & 0xFF:02x}, "
                  f"C library {got.hex(' ') if got else 'none'}", file=sys.stderr)
        if cp >= 0x10000:
            got, want = encode(cp), four_bytes(189000 + cp - 0x10000)
            if got != want:
                print(f"U+{cp:04X}: 2005 {want.hex(' ')}, C library {got.hex(' ')}",
                      file=sys.stderr)

    rows = [f"{{0x{cp:04X}, {index}}}," for index, cp in ranges]
    lines = []
    for k in range(0, len(rows), 4):
        lines.append("    " + " ".join(f"{r:<16}" for r in rows[k:k + 4]).rstrip())
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "services",
                          "gb18030_ranges.hpp")
    with open(target, "w", encoding="utf-8") as out:
        out.write(HEADER.format(count=len(ranges), rows="\n".join(lines)))
    print(f"{len(ranges)} ranges, {len(four)} codes", file=sys.stderr)


HEADER = """\
// Generated by scripts/gb18030_ranges.py: do not edit.
//
// The ranges by which GB18030 gives four-byte codes to the characters of the
// Basic Multilingual Plane without a one- or two-byte code, as published:
// each row is the first code point of a run of consecutive code points and
// the linear index of its four-byte code (81 30 81 30 is index 0); a run ends
// where the next row starts. The last run ends with U+FFFF at index 39419.
// (Published tables often add a row for U+10000 at index 189000, where the
// supplementary planes start; gb18030.cpp has those by formula.)
// GB18030-2005 moves U+E7C7 to index 7457, which this table gives to U+1E3F
// (gb18030.cpp makes that change).
#pragma once

#include <array>
#include <cstdint>

namespace cjb::gb18030 {{

struct FourByteRange {{
    char32_t first;       // the run's first code point
    std::uint32_t index;  // the linear index of its four-byte code
}};

// Four rows to a line, in columns.
// clang-format off
inline constexpr std::array<FourByteRange, {count}> bmp_ranges{{{{
{rows}
}}}};
// clang-format on

}}  // namespace cjb::gb18030
"""

if __name__ == "__main__":
    main()
