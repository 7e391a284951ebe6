#!/usr/bin/python3
"""Draws the metadata display's bitmaps: the chart renderer's background and fill pictures and
the digit glyph strip.

Kept out of the build: run it from the project root after changing a picture, and commit what
it writes. Needs Pillow (python3-pil).

  src/plugin_ryl/display/resources/bitmaps/9002.bmp  chart background (158 x 55)
  src/plugin_ryl/display/resources/bitmaps/9003.bmp  chart fill, the area below the curve (158 x 55)
  src/plugin_ryl/display/resources/bitmaps/9004.bmp  digit strip (52 x 8)

White is the key colour that the chart replaces by the colour scheme's group-box background, so
only the parts outside the plot are white. The plot spans columns 29 to 156 and rows 1 to 39
(heights 15 to 53 counted upwards from the bottom row); the two guide lines stand at the heights
of the axis labels (46 and 24, rows 8 and 30) and the six tick marks below the labels of the
horizontal axis, whose texts are centred on columns 39, 59, ..., 139.
"""
import os

from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
RES = os.path.join(ROOT, "src", "plugin_ryl", "display", "resources", "bitmaps")
WHITE = (255, 255, 255)
WIDTH, HEIGHT = 158, 55
FRAME = (112, 120, 134)
TICKS = (39, 59, 79, 99, 119, 139)

# The digits 0 to 9, four columns wide and seven rows high, in rows 1 to 7 of their 5 x 8 cells.
DIGITS = [
    [".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    ["..#.", ".##.", "..#.", "..#.", "..#.", "..#.", ".###"],
    [".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"],
    [".##.", "#..#", "...#", "..#.", "...#", "#..#", ".##."],
    ["..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."],
    ["####", "#...", "###.", "...#", "...#", "#..#", ".##."],
    [".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."],
    ["####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."],
    [".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."],
    [".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."],
]


def save_bmp(image, name):
    os.makedirs(RES, exist_ok=True)
    image.convert("RGB").save(os.path.join(RES, name), "BMP")


def gradient(top, bottom, row):
    t = (row - 1) / 38.0
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom))


def chart(top, bottom, guide):
    im = Image.new("RGB", (WIDTH, HEIGHT), WHITE)
    px = im.load()
    for y in range(1, 40):
        for x in range(29, 157):
            px[x, y] = gradient(top, bottom, y)
    for y in (8, 30):
        for x in range(29, 157, 2):
            px[x, y] = guide
    for x in range(28, 158):
        px[x, 0] = FRAME
        px[x, 40] = FRAME
    for y in range(0, 41):
        px[28, y] = FRAME
        px[157, y] = FRAME
    for x in TICKS:
        for y in range(41, 44):
            px[x, y] = FRAME
    return im


def digit_strip():
    im = Image.new("RGB", (52, 8), WHITE)
    px = im.load()
    for d, rows in enumerate(DIGITS):
        for r, line in enumerate(rows):
            for c, ch in enumerate(line):
                if ch == "#":
                    px[5 * d + c, 1 + r] = (0, 0, 0)
    px[51, 3] = (0, 0, 0)  # the point
    for x, y in ((51, 5), (51, 6), (50, 7)):  # the comma
        px[x, y] = (0, 0, 0)
    return im


def main():
    save_bmp(chart((238, 242, 248), (206, 214, 228), (168, 176, 190)), "9002.bmp")
    save_bmp(chart((178, 232, 188), (96, 182, 116), (130, 196, 142)), "9003.bmp")
    save_bmp(digit_strip(), "9004.bmp")


if __name__ == "__main__":
    main()
