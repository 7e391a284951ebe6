"""Region sizes of cell masks through scipy.ndimage.label with four-connectivity.

Input: the number of masks, then per mask 128 lines of 128 characters '0' or '1'.
Output: per mask 128 lines of 128 numbers: the size of the region that holds the cell, 0 for
an empty cell.
"""
import sys

try:
    import numpy as np
    from scipy import ndimage
except ImportError:
    sys.exit(3)

with open(sys.argv[1]) as f:
    lines = [line.strip() for line in f if line.strip()]
count = int(lines[0])
out = []
for m in range(count):
    rows = lines[1 + m * 128: 1 + (m + 1) * 128]
    mask = np.array([[c == '1' for c in row] for row in rows], dtype=bool)
    four = np.array([[0, 1, 0], [1, 1, 1], [0, 1, 0]])
    labels, _ = ndimage.label(mask, structure=four)
    sizes = np.bincount(labels.ravel())
    sizes[0] = 0
    per_cell = sizes[labels]
    for row in per_cell:
        out.append(' '.join(str(int(v)) for v in row))
print('\n'.join(out))
