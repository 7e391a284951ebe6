"""Display colours of HSV values through Python's colorsys.

Input: one line per colour, "hue_degrees saturation brightness" (saturation and brightness
0..1). Output: one line per colour, "r g b", each channel x 255 truncated.
"""
import colorsys
import sys

with open(sys.argv[1]) as f:
    for line in f:
        if not line.strip():
            continue
        h, s, v = (float(x) for x in line.split())
        r, g, b = colorsys.hsv_to_rgb((h % 360.0) / 360.0, s, v)
        print(int(r * 255), int(g * 255), int(b * 255))
