"""Nine-slice drawing of a skin frame, through Pillow's crop and resize.

Input: one line "skin frames frame width height left top right bottom": the skin (BMP) of
`frames` frames stacked vertically, the frame to draw, the size of the target and the margins.
The corners are copied, the edges and the centre resized (nearest neighbour) to fill the target.
Output: the target's pixels as RRGGBB, one row per line.
"""
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit(3)

words = open(sys.argv[1]).read().split()
skin = Image.open(words[0]).convert("RGB")
frames, frame, width, height, left, top, right, bottom = (int(w) for w in words[1:9])
fh = skin.height // frames
ft = skin.height * frame // frames
src = skin.crop((0, ft, skin.width, ft + fh))
sw, sh = src.size
out = Image.new("RGB", (width, height), (0, 0, 0))
xs = [(0, left, 0, left), (left, width - right, left, sw - right), (width - right, width, sw - right, sw)]
ys = [(0, top, 0, top), (top, height - bottom, top, sh - bottom), (height - bottom, height, sh - bottom, sh)]
for dx0, dx1, sx0, sx1 in xs:
    for dy0, dy1, sy0, sy1 in ys:
        if dx1 <= dx0 or dy1 <= dy0 or sx1 <= sx0 or sy1 <= sy0:
            continue
        part = src.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0), Image.NEAREST)
        out.paste(part, (dx0, dy0))
for y in range(height):
    print(" ".join("%02X%02X%02X" % out.getpixel((x, y)) for x in range(width)))
