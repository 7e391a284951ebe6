"""Recoloured copies of a bitmap, through Pillow.

Input, one request per line:
  image <path>                      the bitmap (BMP) to work on
  replace <key>=<value> ...         exact replacements, 0xRRGGBB values, keys walked in ascending
                                    order (a value may be replaced again by a later key)
  tint <rrggbb> normal|light        near-grey pixels (channels within 16) tinted
  multiply <rrggbb> <sum>           pixels whose R+G+B exceeds <sum> multiplied channel by channel
Output: for each request after "image", one line of the resulting pixels as RRGGBB, rows from
the top.
"""
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit(3)

pixels = []
width = 0


def show(values):
    print(" ".join("%06X" % (r << 16 | g << 8 | b) for r, g, b in values))


def near_grey(p, limit):
    r, g, b = p
    return abs(r - g) < limit and abs(g - b) < limit


def channels(value):
    return (value >> 16) & 255, (value >> 8) & 255, value & 255


for line in open(sys.argv[1]):
    words = line.split()
    if not words:
        continue
    if words[0] == "image":
        im = Image.open(words[1]).convert("RGB")
        width = im.width
        pixels = list(im.getdata())
    elif words[0] == "replace":
        table = sorted((int(k, 16), int(v, 16)) for k, v in (w.split("=") for w in words[1:]))
        out = []
        for r, g, b in pixels:
            value = r << 16 | g << 8 | b
            for key, to in table:
                if value == key:
                    value = to
            out.append(channels(value))
        show(out)
    elif words[0] == "tint":
        t = channels(int(words[1], 16))
        light = words[2] == "light"
        out = []
        for p in pixels:
            if near_grey(p, 16):
                if light:
                    p = tuple(tc + (255 - tc) * (255 - c) // 255 for c, tc in zip(p, t))
                else:
                    p = tuple(c * tc // 255 for c, tc in zip(p, t))
            out.append(p)
        show(out)
    elif words[0] == "multiply":
        t = channels(int(words[1], 16))
        limit = int(words[2])
        show([tuple(c * tc // 255 for c, tc in zip(p, t)) if sum(p) > limit else p for p in pixels])
