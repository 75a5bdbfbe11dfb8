#!/usr/bin/env python3
"""Draws the design-time pictures of the package as 16-colour BMP files.

The palette pictures (24 x 24) are named after the class they stand for in capitals; the
cancel glyph of the column dialog holds two images side by side (normal, disabled). Each
picture is pixel art below: one character per pixel, keyed to the 16-colour palette. The
bottom-left pixel is the transparent colour (olive here, which no picture uses otherwise).

Run from anywhere: writes next to this file. The BMP files are committed; the build only
embeds them, so this script is needed only to change a picture.
"""

import os
import struct

# The classic 16-colour palette, in index order (r, g, b).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
KEYS = {
    'k': 0, 'r': 1, 'g': 2, '.': 3, 'n': 4, 'p': 5, 't': 6, 's': 7,
    'd': 8, 'R': 9, 'G': 10, 'y': 11, 'b': 12, 'm': 13, 'c': 14, 'w': 15,
}

TQNAVIGATOR = """
........................
.........yyyyyy.........
........ykkkkkky........
........yyyyyyyy........
........ykkkkkky........
........yyyyyyyy........
.........yyyyyy.........
........................
wwwwwwwkwwwwwwwkwwwwwwwk
wsssssdkwsssssdkwsssssdk
wnssssdkwsnsssdkwssssndk
wnsssndkwsnnssdkwnsssndk
wnssnndkwsnnnsdkwnnssndk
wnsnnndkwsnnnndkwnnnsndk
wnssnndkwsnnnsdkwnnssndk
wnsssndkwsnnssdkwnsssndk
wnssssdkwsnsssdkwssssndk
wsssssdkwsssssdkwsssssdk
wddddddkwddddddkwddddddk
kkkkkkkkkkkkkkkkkkkkkkkk
........................
........................
........................
........................
"""

TQOMBOBOX = """
........................
........................
........................
dddddddddddddddddddddddd
dkkkkkkkkkkkkkkkkkkkkkkw
dkwwwwwwwwwwwwwwwswwwdkw
dkwwkkwwwwwwwwwwwswwwdkw
dkwkwwkwkkkkkwwwwsskdskw
dkwkwwkwwwwwwwwwwskkkdkw
dkwkkkkwwwwwwwwwwswkwdkw
dkwkwwkwwwwwwwwwwswwwdkw
dkwwwwwwwwwwwwwwwdddddkw
dkkkkkkkkkkkkkkkkkkkkkkw
dkwwwwwwwwwwwwwwwwwwwwkw
dknnnnnnnnnnnnnnnnnnnnkw
dknwwwwwwwwwwnnnnnnnnnkw
dknnnnnnnnnnnnnnnnnnnnkw
dkwwwwwwwwwwwwwwwwwwwwkw
dkwddddddddwwwwwwwwwwwkw
dkwwwwwwwwwwwwwwwwwwwwkw
dkwddddddwwwwwwwwwwwwwkw
dkkkkkkkkkkkkkkkkkkkkkkw
wwwwwwwwwwwwwwwwwwwwwwww
........................
"""

TNQOLUMNCOMBOBOX = """
........................
........................
........................
dddddddddddddddddddddddd
dkkkkkkkkkkkkkkkkkkkkkkw
dkwwwwwwwwwwwwwwwswwwdkw
dkwRRRRRwwwwwwwwwswwwdkw
dkwwwwwwwwwwwwwwwsskdskw
dkwwwwwwwwwwwwwwwskkkdkw
dkwwwwwwwwwwwwwwwswkwdkw
dkwwwwwwwwwwwwwwwswwwdkw
dkwwwwwwwwwwwwwwwdddddkw
dkkkkkkkkkkkkkkkkkkkkkkw
dkwwwwwwwdwwwwwwwdwwwwkw
dknnnnnnnnnnnnnnnnnnnnkw
dknRRRRRnnnwwwwnnnwwwnkw
dknnnnnnnnnnnnnnnnnnnnkw
dkwwwwwwwdwwwwwwwdwwwwkw
dkwRRRRwwdwddddwwdwddwkw
dkwwwwwwwdwwwwwwwdwwwwkw
dkwRRRRRwdwdddwwwdwdddkw
dkkkkkkkkkkkkkkkkkkkkkkw
wwwwwwwwwwwwwwwwwwwwwwww
........................
"""

# Normal image (18 x 18) beside its disabled one.
CANCEL_GLYPH = """
....................................
....................................
....................................
....RR.......RR.........dd.......dd.
....RrR.....RrR.........dww.....dww.
.....RrR...RrR...........dww...dww..
......RrR.RrR.............dww.dww...
.......RrRrR...............dwdww....
........RrR.................dww.....
.......RrRrR...............dwdww....
......RrR.RrR.............dww.dww...
.....RrR...RrR...........dww...dww..
....RrR.....RrR.........dww.....dww.
....rR.......rR.........ww.......ww.
....................................
....................................
....................................
....................................
"""


def rows_of(art):
    rows = [line for line in art.strip('\n').split('\n')]
    width = len(rows[0])
    for r in rows:
        if len(r) != width:
            raise ValueError('ragged picture row: %r' % r)
    return rows


def bmp4(art):
    rows = rows_of(art)
    width, height = len(rows[0]), len(rows)
    stride = ((width * 4 + 31) // 32) * 4
    pixels = bytearray()
    for line in reversed(rows):  # bottom-up
        row = bytearray(stride)
        for x, ch in enumerate(line):
            v = KEYS[ch]
            if x % 2 == 0:
                row[x // 2] |= v << 4
            else:
                row[x // 2] |= v
        pixels += row
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, len(pixels), 3780, 3780, 16, 0)
    head = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    return head + info + palette + bytes(pixels)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, art in [('TQNAVIGATOR', TQNAVIGATOR), ('TQOMBOBOX', TQOMBOBOX),
                      ('TNQOLUMNCOMBOBOX', TNQOLUMNCOMBOBOX), ('CancelGlyph', CANCEL_GLYPH)]:
        with open(os.path.join(here, name + '.bmp'), 'wb') as f:
            f.write(bmp4(art))


if __name__ == '__main__':
    main()
