"""Regions of cell maps: scipy.ndimage.label with four-connectivity for the regions and their
cell counts, OpenCV findContours (RETR_CCOMP, every contour point) on each region's mask scaled
by two for its outer boundary and its holes.

Scaled by two and padded by one pixel, a region's boundary pixels map back to cell corners as
(pixel // 2), so each unit step of a contour between two corners is one boundary edge of the
region, outer boundary and holes alike.

Input: the number of maps, then per map a line "columns rows" and one line of characters per row
('.' for an empty cell, anything else for a non-zero one).
Output: per map a line "map i", then one line per region, sorted: the column and row of its first
cell in row order, its cell count, and its boundary edges "x0,y0-x1,y1" (corners in cell units,
the smaller corner first), sorted.
"""
import sys

try:
    import numpy as np
    from scipy import ndimage
    import cv2
except ImportError:
    sys.exit(3)

with open(sys.argv[1]) as f:
    lines = [line.rstrip('\n') for line in f]
count = int(lines[0])
pos = 1
out = []
four = np.array([[0, 1, 0], [1, 1, 1], [0, 1, 0]])
for m in range(count):
    columns, rows = (int(v) for v in lines[pos].split())
    pos += 1
    grid = np.zeros((rows, columns), dtype=np.uint8)
    for r in range(rows):
        grid[r] = [0 if c == '.' else 1 for c in lines[pos + r][:columns]]
    pos += rows
    out.append('map %d' % m)
    labels, n = ndimage.label(grid, structure=four)
    regions = []
    for k, box in enumerate(ndimage.find_objects(labels), start=1):
        # The region's own cells within its bounding box (x0, y0 its top-left cell).
        mask = (labels[box] == k).astype(np.uint8)
        y0, x0 = box[0].start, box[1].start
        first = next((y0, x0 + int(x)) for x in range(mask.shape[1]) if mask[0, x])
        scaled = np.pad(np.kron(mask, np.ones((2, 2), np.uint8)), 1)
        contours, _ = cv2.findContours(scaled, cv2.RETR_CCOMP, cv2.CHAIN_APPROX_NONE)
        edges = []
        for c in contours:
            pts = [(x0 + int(p[0][0]) // 2, y0 + int(p[0][1]) // 2) for p in c]
            for i in range(len(pts)):
                a, b = pts[i], pts[(i + 1) % len(pts)]
                if a != b:
                    lo, hi = min(a, b), max(a, b)
                    edges.append('%d,%d-%d,%d' % (lo[0], lo[1], hi[0], hi[1]))
        edges.sort()
        regions.append('%d %d %d %s' % (first[1], first[0], int(mask.sum()), ' '.join(edges)))
    out.extend(sorted(regions))
print('\n'.join(out))
