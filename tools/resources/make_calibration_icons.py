#!/usr/bin/env python3
"""Draws the icons of the calibration pages (32 x 32, 32-bit ICO files): the tools line on
ground (1123), self-calibration (1124), vertical line (1125), angle on ground (1126) and cube
(1127), and the quality states bad, moderate and good (1128-1130).

Run from the project root: tools/resources/make_calibration_icons.py
"""
import math
import struct
from pathlib import Path

SIZE = 32
OUT = Path("src/plugin_ryl/wizards/dialog/resources/icons")


def canvas():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def dot(img, x, y, colour, radius=1.2):
    for j in range(SIZE):
        for i in range(SIZE):
            d = math.hypot(i + 0.5 - x, j + 0.5 - y)
            if d <= radius:
                img[j][i] = colour


def line(img, x0, y0, x1, y1, colour, width=1.6):
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 3) + 1
    for s in range(steps + 1):
        t = s / steps
        dot(img, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, colour, width / 2 + 0.3)


def ground(img):
    grey = (150, 150, 150, 255)
    for k in range(4):
        y = 18 + k * 4
        line(img, 4 - k * 1.5, y, 28 + k * 1.5, y, grey, 0.8)


def save(img, number):
    rows = b"".join(bytes((b, g, r, a)) for row in reversed(img) for (r, g, b, a) in row)
    mask = bytes(4 * SIZE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    image = header + rows + mask
    icon = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    (OUT / f"{number}.ico").write_bytes(icon + image)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    red, blue, green, yellow = (210, 40, 40, 255), (40, 90, 210, 255), (40, 170, 60, 255), (230, 190, 30, 255)
    img = canvas(); ground(img); line(img, 6, 26, 26, 20, blue, 2.2); dot(img, 6, 26, red, 2.2); dot(img, 26, 20, red, 2.2)
    save(img, 1123)
    img = canvas(); ground(img)
    for k in range(8):
        a = k * math.pi / 4
        line(img, 16, 12, 16 + 9 * math.cos(a), 12 + 9 * math.sin(a), yellow, 1.4)
    dot(img, 16, 12, (240, 120, 20, 255), 4.0)
    save(img, 1124)
    img = canvas(); ground(img); line(img, 16, 27, 16, 5, blue, 2.2); dot(img, 16, 27, red, 2.2); dot(img, 16, 5, red, 2.2)
    save(img, 1125)
    img = canvas(); ground(img); line(img, 8, 26, 26, 26, blue, 2.0); line(img, 8, 26, 22, 14, blue, 2.0)
    for k in range(10):
        a = -k * 0.07
        dot(img, 8 + 9 * math.cos(a), 26 + 9 * math.sin(a) - k * 0.3, red, 0.9)
    save(img, 1126)
    img = canvas(); ground(img)
    c = (60, 60, 60, 255)
    for (x0, y0, x1, y1) in [(9, 13, 21, 13), (21, 13, 21, 25), (21, 25, 9, 25), (9, 25, 9, 13), (9, 13, 14, 8),
                             (21, 13, 26, 8), (14, 8, 26, 8), (26, 8, 26, 20), (21, 25, 26, 20)]:
        line(img, x0, y0, x1, y1, c, 1.4)
    save(img, 1127)
    for number, colour in ((1128, red), (1129, yellow), (1130, green)):
        img = canvas(); dot(img, 16, 16, colour, 10.0); dot(img, 13, 13, (255, 255, 255, 160), 3.0)
        save(img, number)


if __name__ == "__main__":
    main()
