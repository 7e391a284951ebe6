#!/usr/bin/python3
"""Draws the control library's bitmaps and cursors and the push-button skin of the tests.

Kept out of the build: run it from the project root after changing a picture, and commit what
it writes. Needs Pillow (python3-pil).

  src/common/controls/resources/bitmaps/9000.bmp  overlay of a disabled swatch (26 x 24)
  src/common/controls/resources/bitmaps/9001.bmp  face of a swatch button without colour
  src/common/controls/resources/bitmaps/1099.bmp  picture of the precision slider (30 x 8)
  src/common/controls/resources/cursors/8000.cur, 8002.cur .. 8017.cur  the editors' cursors
  tests/common/controls/fixtures/pushbutton.bmp   a skin of five 32 x 24 frames
  tests/common/controls/fixtures/recolour.bmp     12 x 8 pixels for the recolouring tests
"""
import math
import os
import struct

from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
RES = os.path.join(ROOT, "src", "common", "controls", "resources")
WHITE = (255, 255, 255)


def save_bmp(image, *path):
    full = os.path.join(*path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    image.convert("RGB").save(full, "BMP")


def overlay():
    # Grey diagonal strokes on the key colour (white): a swatch that is not in use.
    im = Image.new("RGB", (26, 24), WHITE)
    d = ImageDraw.Draw(im)
    for x0 in range(-24, 26, 6):
        d.line([(x0, 23), (x0 + 23, 0)], fill=(128, 128, 128), width=1)
    return im


def no_colour_face():
    # A small grey and white checkerboard crossed by a red stroke: no colour chosen.
    im = Image.new("RGB", (26, 24), WHITE)
    d = ImageDraw.Draw(im)
    for y in range(2, 22, 4):
        for x in range(3, 23, 4):
            if ((x - 3) // 4 + (y - 2) // 4) % 2 == 0:
                d.rectangle([x, y, x + 3, y + 3], fill=(192, 192, 192))
    d.line([(3, 21), (22, 2)], fill=(200, 0, 0), width=2)
    return im


def precision_picture():
    # A wedge from fine to coarse in greys on white, which the slider tints.
    im = Image.new("RGB", (30, 8), WHITE)
    d = ImageDraw.Draw(im)
    for x in range(30):
        h = 1 + x * 7 // 29
        grey = 160 - x * 3
        d.line([(x, 7), (x, 7 - h + 1)], fill=(grey, grey, grey))
    return im


def skin_frames():
    # Five 32 x 24 frames, top to bottom: normal, hot, pressed, disabled, defaulted. Each has a
    # dark outline, a lighter inner ring and a vertical gradient of one level per row, so that
    # stretched parts differ from a reference resize by at most one level.
    bases = [(200, 210, 225), (235, 200, 150), (150, 170, 200), (205, 205, 205), (190, 205, 240)]
    outlines = [(60, 70, 90), (150, 90, 20), (30, 50, 90), (150, 150, 150), (20, 60, 200)]
    im = Image.new("RGB", (32, 24 * 5), WHITE)
    d = ImageDraw.Draw(im)
    for i, (base, outline) in enumerate(zip(bases, outlines)):
        top = 24 * i
        for y in range(24):
            c = tuple(max(0, v - y) for v in base)
            d.line([(0, top + y), (31, top + y)], fill=c)
        d.rectangle([1, top + 1, 30, top + 22], outline=tuple(min(255, v + 30) for v in base))
        d.rectangle([0, top, 31, top + 23], outline=outline)
        for x, y in ((0, 0), (31, 0), (0, 23), (31, 23)):
            im.putpixel((x, top + y), WHITE)  # rounded corners
    return im


def recolour_fixture():
    # Row 0: greys; row 1: pixels just inside and outside the near-grey limits (15, 16, 17 apart);
    # row 2: saturated colours; rows 3-7: three colours A < B < C of a replacement chain among
    # white, the key colour of the transparent blits.
    im = Image.new("RGB", (12, 8), WHITE)
    for x in range(12):
        im.putpixel((x, 0), (x * 23, x * 23, x * 23))
    row1 = [(100, 115, 130), (100, 116, 132), (100, 117, 134), (200, 185, 170), (200, 184, 168),
            (200, 183, 166), (0, 15, 0), (0, 16, 0), (255, 240, 255), (255, 239, 255), (128, 128, 143), (128, 128, 144)]
    for x, c in enumerate(row1):
        im.putpixel((x, 1), c)
    row2 = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255),
            (128, 0, 0), (0, 128, 0), (0, 0, 128), (200, 100, 50), (50, 100, 200), (10, 20, 30)]
    for x, c in enumerate(row2):
        im.putpixel((x, 2), c)
    a, b, c = (0x10, 0x20, 0x30), (0x10, 0x20, 0x40), (0x80, 0x40, 0x20)
    for y in range(3, 8):
        for x in range(12):
            k = (x + y) % 4
            im.putpixel((x, y), (a, b, c, WHITE)[k])
    return im


def glyph(kind, frame=0):
    im = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    black, white = (0, 0, 0, 255), (255, 255, 255, 255)
    if kind == "cross":
        for w, c in ((3, white), (1, black)):
            d.line([(16, 2), (16, 30)], fill=c, width=w)
            d.line([(2, 16), (30, 16)], fill=c, width=w)
        d.ellipse([13, 13, 19, 19], outline=black)
        return im, (16, 16)
    if kind == "busy":
        d.ellipse([4, 4, 28, 28], fill=white, outline=black)
        a = math.radians(frame * 360 / 7)
        d.pieslice([6, 6, 26, 26], math.degrees(a), math.degrees(a) + 60, fill=black)
        return im, (16, 16)
    # Arrow-like editor cursors: a cross with `frame` marks along its arms, told apart by them.
    for w, c in ((3, white), (1, black)):
        d.line([(16, 3), (16, 29)], fill=c, width=w)
        d.line([(3, 16), (29, 16)], fill=c, width=w)
    for x, y, p in ((16, 2, [(12, 6), (20, 6)]), (16, 30, [(12, 26), (20, 26)]),
                    (2, 16, [(6, 12), (6, 20)]), (30, 16, [(26, 12), (26, 20)])):
        d.polygon([(x, y)] + p, fill=black, outline=white)
    for k in range(frame):
        d.rectangle([21 + (k % 3) * 3, 21 + (k // 3) * 3, 22 + (k % 3) * 3, 22 + (k // 3) * 3], fill=black)
    return im, (16, 16)


def save_cur(image, hotspot, *path):
    """A cursor file with one 32-bit image and its AND mask."""
    w, h = image.size
    xor = bytearray()
    mask_rows = []
    for y in range(h - 1, -1, -1):  # bottom-up
        bits = 0
        row = bytearray()
        for x in range(w):
            r, g, b, a = image.getpixel((x, y))
            xor += bytes((b, g, r, a))
            bits = bits << 1 | (1 if a == 0 else 0)
        row += bits.to_bytes(w // 8, "big")
        row += b"\0" * ((4 - len(row) % 4) % 4)
        mask_rows.append(bytes(row))
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor), 0, 0, 0, 0)
    dib = header + bytes(xor) + b"".join(mask_rows)
    data = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, hotspot[0], hotspot[1], len(dib), 22) + dib
    full = os.path.join(*path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def main():
    save_bmp(overlay(), RES, "bitmaps", "9000.bmp")
    save_bmp(no_colour_face(), RES, "bitmaps", "9001.bmp")
    save_bmp(precision_picture(), RES, "bitmaps", "1099.bmp")
    save_cur(*glyph("cross"), RES, "cursors", "8000.cur")
    for i, cid in enumerate(range(8002, 8009)):
        save_cur(*glyph("busy", i), RES, "cursors", "%d.cur" % cid)
    for i, cid in enumerate(range(8009, 8018)):
        save_cur(*glyph("arrows", i), RES, "cursors", "%d.cur" % cid)
    save_bmp(skin_frames(), ROOT, "tests", "common", "controls", "fixtures", "pushbutton.bmp")
    save_bmp(recolour_fixture(), ROOT, "tests", "common", "controls", "fixtures", "recolour.bmp")


if __name__ == "__main__":
    main()
