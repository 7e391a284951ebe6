"""The chart renderer's pixel rules drawn with Pillow, compared with the renderer's own picture.

The background, fill and digit-strip bitmaps are read with Pillow, their white replaced by the
scheme colour; every series of the input is rendered in turn on one chart (its axis is sticky)
with the rules of the renderer, all arithmetic in 32-bit floats (numpy.float32); the last
render is compared pixel by pixel with the renderer's PNG.

Input lines: the three bitmap paths; the scheme colour "r g b"; "comma" or "point"; the path of
the renderer's PNG; then one line per series: its count and its values.
Output: "same" or the number of differing pixels and the first few of them; exit 1 when they
differ.
"""
import math
import sys

try:
    import numpy as np
    from PIL import Image
except ImportError:
    sys.exit(3)

F = np.float32


def load(path, colour):
    im = Image.open(path).convert("RGB")
    px = im.load()
    for y in range(im.height):
        for x in range(im.width):
            if px[x, y] == (255, 255, 255):
                px[x, y] = colour
    return im


def itrunc(v):
    return int(math.trunc(float(v)))


def digits_before_point(a):
    n = 0
    while a >= F(1) and n < 64:
        a = F(a / F(10))
        n += 1
    return n


def number_text(value, digits, downward):
    value = F(value)
    if digits == 0 or not math.isfinite(float(value)):
        return ""
    negative = value < F(0)
    a = F(abs(value))
    shift = digits - digits_before_point(a)
    scale = F(1)
    for _ in range(max(shift, 0)):
        scale = F(scale * F(10))
    for _ in range(max(-shift, 0)):
        scale = F(scale / F(10))
    half = F(F(0.5) / scale)

    def held(v):
        return v if math.isfinite(float(v)) else F(np.finfo(np.float32).max)

    r = held(F(a - half) if downward else F(a + half))
    if scale < F(1):
        r = held(F(F(np.trunc(F(r * scale))) / scale))
    places = max(digits - digits_before_point(r), 0)
    whole = F(np.trunc(r))
    fraction = itrunc(F(F(r - whole) * scale))
    while places > 0 and fraction % 10 == 0:
        places -= 1
        fraction = int(fraction / 10)
    text = "-" if negative else ""
    text += "0" if whole < F(1) else "%d" % int(whole)
    if places > 0:
        text += "."
        rest = F(r - whole)
        for _ in range(places):
            rest = F(rest * F(10))
            d = min(max(itrunc(rest), 0), 9)
            text += str(d)
            rest = F(rest - F(d))
    return text


class Chart:
    def __init__(self, background, fill, strip, comma):
        self.background, self.fill, self.strip, self.comma = background, fill, strip, comma
        self.w, self.h = background.width, background.height
        self.axis_bottom, self.axis_top, self.scale = F(-1), F(-1), F(0)
        self.max_label = self.min_label = ""

    def offset(self, x, y):
        cx, cy = F(F(x) + F(0.5)), F(F(y) + F(0.5))
        if not (cx > F(-1)) or not (cy > F(-1)):
            return None
        column = self.w - 1 if cx >= F(self.w) else itrunc(cx)
        row = self.h - 1 if cy >= F(self.h) else itrunc(cy)
        return column, self.h - 1 - row

    def plot(self, x, y):
        p = self.offset(x, y)
        if p:
            self.px[p] = (0, 251, 52)

    def copy(self, x, y):
        p = self.offset(x, y)
        if p:
            self.px[p] = self.fill_px[p]

    def copy_step(self, x0, y0, x1, y1, k):
        if y0 > y1:
            x0, x1, y0, y1 = x1, x0, y1, y0
        y = F(y0)
        while F(np.trunc(y)) < y1:
            self.copy(F(x0 + F(F(y - y0) * k)), y)
            y = F(y + F(1))
        self.copy(x1, y1)

    def copy_line(self, x0, y0, x1, y1):
        if x0 == x1:
            self.copy_step(x0, y0, x1, y1, F(0))
            return
        m = F(F(y1 - y0) / F(x1 - x0))
        if F(-1) < m < F(1):
            x = F(x0)
            while F(np.trunc(x)) < x1:
                self.copy(x, F(y0 + F(F(x - x0) * m)))
                x = F(x + F(1))
            self.copy(x1, y1)
        else:
            self.copy_step(x0, y0, x1, y1, F(F(x1 - x0) / F(y1 - y0)))

    def segment(self, x0, y0, x1, y1, fill):
        x0, y0, x1, y1 = F(x0), F(y0), F(x1), F(y1)
        if x0 == x1:
            self.steep(x0, y0, x1, y1, F(0), fill)
            return
        m = F(F(y1 - y0) / F(x1 - x0))
        if m >= F(1) or m <= F(-1):
            self.steep(x0, y0, x1, y1, F(F(1) / m), fill)
            return
        x = x0
        while F(np.trunc(x)) < x1:
            y = F(y0 + F(F(x - x0) * m))
            if fill:
                self.copy_line(x, F(0), x, F(y - F(1)))
            self.plot(x, y)
            x = F(x + F(1))
        if fill:
            self.copy_line(x1, F(0), x1, F(y1 - F(1)))
        self.plot(x1, y1)

    def steep(self, x0, y0, x1, y1, k, fill):
        last = itrunc(F(x0 - F(1)))
        if y0 > y1:
            x0, x1, y0, y1 = x1, x0, y1, y0
        y = y0
        while F(np.trunc(y)) < y1:
            x = F(x0 + F(F(y - y0) * k))
            column = itrunc(F(x + F(0.5)))
            if column != last:
                last = column
                if fill and y > F(0):
                    self.copy_line(x, F(0), x, F(y - F(1)))
            self.plot(x, y)
            y = F(y + F(1))
        if itrunc(F(x1 + F(0.5))) != last and fill and y1 > F(0):
            self.copy_line(x1, F(0), x1, F(y1 - F(1)))
        self.plot(x1, y1)

    def glyph(self, key, x, y):
        cells = {d: (5 * d, 0, 5, 8) for d in range(10)}
        cells[11 if self.comma else 10] = (50, 5, 2, 3) if self.comma else (51, 3, 1, 1)
        if key not in cells:
            return
        cx, cy, cw, ch = cells[key]
        x, y = max(x, 0), max(y, 0)
        for r in range(ch):
            for c in range(cw):
                if x + c < self.w and y + r < self.h:
                    a = self.px[x + c, y + r]
                    b = self.strip_px[cx + c, cy + r]
                    self.px[x + c, y + r] = tuple(u & v for u, v in zip(a, b))

    def width(self, s):
        return sum(6 if ch.isdigit() else (3 if self.comma else 2) for ch in s)

    def first(self, s, x, alignment):
        width = self.width(s)
        if alignment == 1:
            return x - (width - 1) + 5
        if alignment == 2:
            return x - int((width - 1) / 2) + 5
        return x

    def text(self, s, x, y, alignment):
        if not s:
            return
        column = self.first(s, x, alignment)
        for ch in s:
            if ch.isdigit():
                self.glyph(ord(ch) - 48, column, y)
                advance = 6
            elif self.comma:
                self.glyph(11, column, y + 6)
                advance = 3
            else:
                self.glyph(10, column, y + 7)
                advance = 2
            column += advance if alignment in (1, 2) else -advance

    def height(self, v):
        return F(F(F(v - self.axis_bottom) * self.scale) + F(15))

    def render(self, values):
        self.image = self.background.copy()
        self.px, self.fill_px, self.strip_px = self.image.load(), self.fill.load(), self.strip.load()
        n = len(values)
        if n == 0:
            self.axis_top = F(-1)
            return self.image
        present = [math.isfinite(float(v)) and v >= F(0) for v in values]
        lo, hi = F(np.inf), F(0)
        for v, p in zip(values, present):
            if p:
                lo, hi = min(lo, v), max(hi, v)
        if hi == F(0):
            lo, hi = F(0), F(1)
        if lo < self.axis_bottom or hi > self.axis_top or self.axis_top == F(-1):
            if F(hi - lo) < F(0.1):
                hi, lo = F(hi * F(1.2)), F(lo * F(0.8))
            self.max_label, self.min_label = number_text(hi, 2, False), number_text(lo, 2, True)
            top = F(float(self.max_label or 0))
            bottom = F(float(self.min_label or 0))
            u = F(F(top - bottom) / F(22))
            self.axis_bottom = F(bottom - F(F(9) * u))
            self.axis_top = F(top + F(F(8) * u))
            self.scale = F(F(1) / u) if top - bottom > F(0) else F(0)
        if self.scale > F(0):
            if n == 1:
                if present[0]:
                    self.plot(F(155), self.height(values[0]))
            else:
                dx = F(F(126) / F(n - 1))
                x1 = y1 = F(0)
                for i in range(n - 1):
                    x0 = F(F(F(i) * dx) + F(29))
                    x1 = F(x0 + dx)
                    y1, y0 = self.height(values[i + 1]), self.height(values[i])
                    if present[i] and present[i + 1]:
                        m = F(F(y1 - y0) / F(x1 - x0))
                        self.segment(F(x0 + F(1)), F(y0 + m), x1, y1, True)
                        self.segment(x0, y0, F(x0 + F(1)), F(y0 + m), False)
                    elif present[i]:
                        self.segment(F(x0 + F(1)), y0, F(x0 + F(1)), F(15), True)
                    elif present[i + 1]:
                        self.segment(F(x1 - F(1)), y1, F(x1 - F(1)), F(15), True)
                if present[-1]:
                    self.segment(F(x1 + F(1)), y1, F(x1 + F(1)), y1, True)
                    self.segment(x1, y1, F(x1 + F(1)), y1, False)
        if self.max_label or self.min_label:
            # The vertical axis's labels right-aligned at column 16, or from the left edge when
            # longer, and only while their cells end left of column 28 (the frame) with one blank.
            for label, y in ((self.max_label, 5), (self.min_label, 27)):
                width = self.width(label)
                first = max(self.first(label, 16, 1), 0)
                if width and first + width - 1 <= 27:
                    self.text(label, first + width - 6, y, 1)
            # From the left, a label is left out when its cells would come within 3 columns of
            # the last one drawn, or reach past the picture.
            step = F(F(n) * F(0.15625))
            free = 0
            for k in range(6, 0, -1):
                label = number_text(F(step * F(k)), 2, False)
                x = 34 + (6 - k) * 20
                first = self.first(label, x, 2)
                end = first + self.width(label) - 1
                if label and first >= free and end <= self.w:
                    self.text(label, x, 46, 2)
                    free = end + 3
        return self.image


def main():
    with open(sys.argv[1]) as f:
        lines = [line.rstrip("\n") for line in f]
    colour = tuple(int(v) for v in lines[3].split())
    pictures = [load(p, colour) for p in lines[0:3]]
    chart = Chart(*pictures, lines[4] == "comma")
    ours = Image.open(lines[5]).convert("RGB")
    image = None
    for line in lines[6:]:
        fields = line.split()
        image = chart.render([F(float(v)) for v in fields[1:1 + int(fields[0])]])
    a, b = image.load(), ours.load()
    differing = [(x, y, a[x, y], b[x, y]) for y in range(image.height) for x in range(image.width) if a[x, y] != b[x, y]]
    if image.size != ours.size:
        print("size", image.size, ours.size)
        sys.exit(1)
    if differing:
        print(len(differing), "pixels differ, first:", differing[:8])
        sys.exit(1)
    print("same")


main()
