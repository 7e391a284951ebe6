"""Statistics of similarity series through numpy: minimum, upper median (the element at n // 2
of the sorted values), mean, population standard deviation (ddof 0) and maximum of the true
similarities and of the margins (the minimum margin never above 1, the maximum never below 0),
and the histogram of the true similarities into equal bins (value v into bin
min(floor(v * bins), bins - 1), negative values into bin 0).

Input: the number of series, then per series a line with the bin count and three lines of
values: true similarities, best false similarities, (unused) false similarities.
Output: per series one line of the ten statistics and the bin counts, blank-separated.
"""
import sys

try:
    import numpy as np
except ImportError:
    sys.exit(3)

with open(sys.argv[1]) as f:
    lines = [line.split() for line in f]
count = int(lines[0][0])
out = []
for s in range(count):
    bins = int(lines[1 + 4 * s][0])
    true = np.array([float(v) for v in lines[2 + 4 * s]], dtype=np.float64)
    best_false = np.array([float(v) for v in lines[3 + 4 * s]], dtype=np.float64)
    margin = true - best_false

    def stats(v, low=None, high=None):
        lo = v.min() if low is None else min(low, v.min())
        hi = v.max() if high is None else max(high, v.max())
        return [lo, np.sort(v)[len(v) // 2], v.mean(), v.std(ddof=0), hi]

    values = stats(true) + stats(margin, low=1.0, high=0.0)
    counts = np.zeros(bins, dtype=int)
    for v in true:
        counts[max(0, min(int(np.floor(v * bins)), bins - 1))] += 1
    out.append(' '.join('%.9g' % v for v in values) + ' ' + ' '.join(str(c) for c in counts))
print('\n'.join(out))
