"""Classification of cell maps by region size: scipy.ndimage.label with four-connectivity finds
the regions of non-zero cells; a cell of a region with fewer cells than the minimum becomes 7,
any other non-zero cell 3.

Input: the number of maps, then per map a line "columns rows minimum" and one line of characters
per row ('.' for an empty cell, anything else for a non-zero one).
Output: per map one line per row of the classified map ('.', '3' or '7').
"""
import sys

try:
    import numpy as np
    from scipy import ndimage
except ImportError:
    sys.exit(3)

with open(sys.argv[1]) as f:
    lines = [line.rstrip('\n') for line in f]
count = int(lines[0])
pos = 1
out = []
four = np.array([[0, 1, 0], [1, 1, 1], [0, 1, 0]])
for _ in range(count):
    columns, rows, minimum = (int(v) for v in lines[pos].split())
    pos += 1
    cells = np.array([[c != '.' for c in lines[pos + r]] for r in range(rows)], dtype=bool)
    pos += rows
    labels, n = ndimage.label(cells, structure=four)
    sizes = ndimage.sum(cells, labels, range(n + 1))
    for r in range(rows):
        row = ''
        for c in range(columns):
            if not cells[r, c]:
                row += '.'
            else:
                row += '7' if sizes[labels[r, c]] < minimum else '3'
        out.append(row)
print('\n'.join(out))
