#!/usr/bin/env python3
"""Draws the program's icon and writes it as a .ico file.

The picture: a page of text lines, cut across its middle into two parts,
on a teal tile. Drawn with 4x4 supersampling at each size, so the small
sizes stay crisp without a bitmap editor. Standard library only.

usage: make_icon.py OUTPUT.ico
"""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
SS = 4  # supersampling factor per axis

TILE = (0x1F, 0x8A, 0x8C, 255)
PAGE = (0xFF, 0xFF, 0xFF, 255)
LINE = (0x8A, 0x99, 0xA6, 255)
CUT = (0xF2, 0x8C, 0x28, 255)


def inside_rounded(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def color_at(u, v):
    """Colour of the point (u, v) in the unit square, or None (transparent)."""
    if not inside_rounded(u, v, 0.02, 0.02, 0.98, 0.98, 0.16):
        return None
    # The page, in two parts: upper part lifted, lower part lowered.
    px0, px1 = 0.22, 0.78
    upper = (0.12, 0.44)
    lower = (0.56, 0.88)
    for top, bottom in (upper, lower):
        if px0 <= u <= px1 and top <= v <= bottom:
            # Text lines on the page.
            rel = (v - top) / (bottom - top)
            for k in range(3):
                ly = 0.22 + k * 0.28
                if abs(rel - ly) < 0.075 and px0 + 0.08 <= u <= px1 - (0.08 if k < 2 else 0.2):
                    return LINE
            return PAGE
    # The cut between the parts: a dashed line across the tile.
    if 0.475 <= v <= 0.525 and 0.08 <= u <= 0.92 and int(u * 10) % 2 == 0:
        return CUT
    return TILE


def render(size):
    """Returns rows of (r, g, b, a) tuples, top row first."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    c = color_at((x + (sx + 0.5) / SS) / size, (y + (sy + 0.5) / SS) / size)
                    if c is None:
                        continue
                    a = c[3] / 255.0
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                r, g, b = (round(acc[i] / acc[3]) for i in range(3))
            else:
                r = g = b = 0
            row.append((r, g, b, round(alpha * 255)))
        rows.append(row)
    return rows


def bmp_entry(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def png_entry(rows):
    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    images = []
    for size in SIZES:
        rows = render(size)
        images.append((size, png_entry(rows) if size >= 256 else bmp_entry(rows)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
