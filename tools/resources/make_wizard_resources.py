#!/usr/bin/python3
"""Draws the task rows' background bitmaps and the icons of the wizard test folders.

Kept out of the build: run it from the project root after changing a picture, and commit what
it writes. Needs Pillow (python3-pil).

  src/plugin_ryl/wizards/dialog/resources/bitmaps/1150.bmp  row, normal (279 x 49)
  src/plugin_ryl/wizards/dialog/resources/bitmaps/1151.bmp  row, selected
  src/plugin_ryl/wizards/dialog/resources/bitmaps/1152.bmp  row, alarmed
  src/plugin_ryl/wizards/dialog/resources/bitmaps/1153.bmp  row, selected and alarmed
  tests/plugin_ryl/wizards/fixtures/ryl_wizard/<name>-32.ico, -24.ico  the test wizards' icons

The row bitmaps are grey: the row tints them with the scheme's Task colour (normal, selected)
or AlarmTask colour (alarmed), white becoming the colour itself and greys darker shades of it.
"""
import os

from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
BITMAPS = os.path.join(ROOT, "src", "plugin_ryl", "wizards", "dialog", "resources", "bitmaps")
ICONS = os.path.join(ROOT, "tests", "plugin_ryl", "wizards", "fixtures", "ryl_wizard")
WIDTH, HEIGHT = 279, 49


def row(selected):
    im = Image.new("RGB", (WIDTH, HEIGHT), (255, 255, 255))
    d = ImageDraw.Draw(im)
    top, bottom = (250, 222) if not selected else (236, 200)
    for y in range(HEIGHT):
        g = round(top + (bottom - top) * y / (HEIGHT - 1))
        d.line([(0, y), (WIDTH - 1, y)], fill=(g, g, g))
    # A shadow line closes every row at the bottom.
    d.line([(0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1)], fill=(176, 176, 176))
    if selected:
        d.rectangle([0, 0, WIDTH - 1, HEIGHT - 1], outline=(120, 120, 120))
        d.rectangle([1, 1, WIDTH - 2, HEIGHT - 2], outline=(160, 160, 160))
    return im


# The wizards of the test folders: a coloured disc with a white mark of the task's kind.
ICON_KINDS = {
    "script": ((90, 90, 90), "lines"),
    "field": ((40, 120, 200), "square"),
    "line": ((220, 120, 20), "bar"),
    "route": ((30, 160, 90), "zigzag"),
    "crowd": ((170, 60, 170), "dots"),
    "counter": ((200, 40, 60), "cross"),
    "video": ((20, 20, 20), "square"),
}


def icon(size, colour, mark):
    im = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.ellipse([1, 1, size - 2, size - 2], fill=colour + (255,), outline=(0, 0, 0, 255))
    s = size / 32.0
    white = (255, 255, 255, 255)
    if mark == "square":
        d.rectangle([10 * s, 10 * s, 21 * s, 21 * s], outline=white, width=max(1, round(2 * s)))
    elif mark == "bar":
        d.line([(8 * s, 22 * s), (23 * s, 9 * s)], fill=white, width=max(1, round(3 * s)))
    elif mark == "zigzag":
        d.line([(7 * s, 20 * s), (13 * s, 11 * s), (19 * s, 20 * s), (25 * s, 11 * s)], fill=white,
               width=max(1, round(2 * s)))
    elif mark == "dots":
        for cx, cy in ((11, 12), (20, 12), (15, 20), (22, 21), (9, 20)):
            d.ellipse([(cx - 2) * s, (cy - 2) * s, (cx + 2) * s, (cy + 2) * s], fill=white)
    elif mark == "cross":
        d.line([(16 * s, 8 * s), (16 * s, 24 * s)], fill=white, width=max(1, round(3 * s)))
        d.line([(8 * s, 16 * s), (24 * s, 16 * s)], fill=white, width=max(1, round(3 * s)))
    else:
        for y in (11, 16, 21):
            d.line([(9 * s, y * s), (23 * s, y * s)], fill=white, width=max(1, round(2 * s)))
    return im


def main():
    os.makedirs(BITMAPS, exist_ok=True)
    row(False).save(os.path.join(BITMAPS, "1150.bmp"), "BMP")
    row(True).save(os.path.join(BITMAPS, "1151.bmp"), "BMP")
    row(False).save(os.path.join(BITMAPS, "1152.bmp"), "BMP")
    row(True).save(os.path.join(BITMAPS, "1153.bmp"), "BMP")
    os.makedirs(ICONS, exist_ok=True)
    for name, (colour, mark) in ICON_KINDS.items():
        for size in (32, 24):
            icon(size, colour, mark).save(os.path.join(ICONS, "%s-%d.ico" % (name, size)), "ICO", sizes=[(size, size)],
                                          bitmap_format="bmp")


if __name__ == "__main__":
    main()
