#!/usr/bin/env python3
"""Draws the program's icon and picking cursor and writes them as Windows files.

    python3 scripts/make_resources.py [output folder]     (default: res/)

Writes QRT48Settings.ico (16, 32, 48 and 256 pixels, 32-bit BGRA, the largest
one PNG-compressed) and cursor1.cur (32 x 32 crosshair, hot spot at its centre).
Standard library only; the output depends on nothing but this file, so running
it again gives the same bytes.
"""

import os
import struct
import sys
import zlib

# --- Icon design, in unit coordinates (0..1, y down) -------------------------

FRAME = (48, 52, 60)  # monitor housing, dark grey
STAND = (88, 94, 104)
KEY_GREEN = (0, 177, 64)  # the classic chroma key green
ARROW = (255, 255, 255)


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def in_arrow(x, y, tail, tip, mid, shaft, head_half):
    """A horizontal arrow from x=tail to x=tip at height mid."""
    direction = 1 if tip > tail else -1
    head_base = tip - direction * head_half * 1.3
    lo, hi = sorted((tail, head_base))
    if lo <= x <= hi and abs(y - mid) <= shaft / 2:
        return True
    return in_triangle(x, y, (head_base, mid - head_half), (head_base, mid + head_half), (tip, mid))


def icon_colour(x, y):
    """RGBA of the icon at a point: a monitor showing a key-green screen with
    the two crossing arrows of an input switch."""
    if in_arrow(x, y, 0.22, 0.78, 0.355, 0.10, 0.115) and in_rounded_rect(x, y, 0.1, 0.18, 0.9, 0.74, 0.04):
        return ARROW + (255,)
    if in_arrow(x, y, 0.78, 0.22, 0.565, 0.10, 0.115) and in_rounded_rect(x, y, 0.1, 0.18, 0.9, 0.74, 0.04):
        return ARROW + (255,)
    if in_rounded_rect(x, y, 0.1, 0.18, 0.9, 0.74, 0.04):
        return KEY_GREEN + (255,)
    if in_rounded_rect(x, y, 0.03, 0.11, 0.97, 0.81, 0.08):
        return FRAME + (255,)
    if in_rounded_rect(x, y, 0.42, 0.78, 0.58, 0.9, 0.0):
        return STAND + (255,)
    if in_rounded_rect(x, y, 0.24, 0.87, 0.76, 0.95, 0.03):
        return STAND + (255,)
    return (0, 0, 0, 0)


# At 16 pixels the drawing above blurs; this one is placed pixel by pixel.
ICON_16 = (
    "................",
    ".FFFFFFFFFFFFFF.",
    "FGGGGGGGGGGGGGGF",
    "FGGGGGGGGWGGGGGF",
    "FGGWWWWWWWWGGGGF",
    "FGGWWWWWWWWGGGGF",
    "FGGGGGGGGWGGGGGF",
    "FGGGGGWGGGGGGGGF",
    "FGGGGWWWWWWWWGGF",
    "FGGGGWWWWWWWWGGF",
    "FGGGGGWGGGGGGGGF",
    "FGGGGGGGGGGGGGGF",
    ".FFFFFFFFFFFFFF.",
    "......SSSS......",
    "...SSSSSSSSSS...",
    "................",
)
ICON_16_COLOURS = {".": (0, 0, 0, 0), "F": FRAME + (255,), "G": KEY_GREEN + (255,), "W": ARROW + (255,),
                   "S": STAND + (255,)}


def pixel_art(lines, colours):
    return [[colours[c] for c in line] for line in lines]


def render(size, colour_at, samples=4):
    """Rows of (r, g, b, a), top row first, each pixel the average of
    samples x samples points (colours weighted by their alpha)."""
    rows = []
    n = samples * samples
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    cr, cg, cb, ca = colour_at(x, y)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(a / n)))
        rows.append(row)
    return rows


# --- Picking cursor ----------------------------------------------------------

CURSOR_SIZE = 32
HOT_SPOT = 15  # both coordinates: the pixel that is picked
ARM_GAP = 4  # arms start this far from the hot spot, which stays see-through
ARM_END = 14


def cursor_pixels():
    """A black crosshair with a white outline, so that it shows on any
    background; its centre pixel is left clear to show the colour to be picked."""
    core = set()
    for d in range(ARM_GAP, ARM_END + 1):
        for sign in (-1, 1):
            core.add((HOT_SPOT + sign * d, HOT_SPOT))
            core.add((HOT_SPOT, HOT_SPOT + sign * d))
    outline = set()
    for x, y in core:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if (x + dx, y + dy) not in core:
                    outline.add((x + dx, y + dy))
    rows = []
    for y in range(CURSOR_SIZE):
        row = []
        for x in range(CURSOR_SIZE):
            if (x, y) in core:
                row.append((0, 0, 0, 255))
            elif (x, y) in outline:
                row.append((255, 255, 255, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


# --- File formats ------------------------------------------------------------


def bmp_image(rows):
    """An icon or cursor image as a BMP without file header: a
    BITMAPINFOHEADER of double height, 32-bit BGRA rows bottom-up, then the
    1-bit AND mask (1 = transparent), each row padded to 32 bits."""
    size = len(rows)
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def png_image(rows):
    """An 8-bit RGBA PNG, without any time or text chunk."""
    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for pixel in row:
            raw += bytes(pixel)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def icon_file(kind, images):
    """ICONDIR and its entries followed by the images. kind 1 is an icon (the
    entry holds planes and bit count), kind 2 a cursor (it holds the hot spot).
    images: (size, field1, field2, data)."""
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    for size, field1, field2, data in images:
        dimension = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, field1, field2, len(data), offset)
        offset += len(data)
    for _, _, _, data in images:
        out += data
    return out


def make_icon():
    images = []
    for size in (16, 32, 48, 256):
        rows = pixel_art(ICON_16, ICON_16_COLOURS) if size == 16 else render(size, icon_colour)
        data = png_image(rows) if size >= 256 else bmp_image(rows)
        images.append((size, 1, 32, data))  # planes, bits per pixel
    return icon_file(1, images)


def make_cursor():
    return icon_file(2, [(CURSOR_SIZE, HOT_SPOT, HOT_SPOT, bmp_image(cursor_pixels()))])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "res")
    os.makedirs(out_dir, exist_ok=True)
    for name, data in (("QRT48Settings.ico", make_icon()), ("cursor1.cur", make_cursor())):
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
