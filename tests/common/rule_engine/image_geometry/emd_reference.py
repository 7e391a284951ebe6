"""Earth mover's distance totals through OpenCV's cv2.EMD with a user cost matrix.

Input: the number of problems, then per problem a line "m n", a line of m supplies, a line of
n demands and m lines of n costs. Output: per problem the total cost sum(flow * cost) of
OpenCV's optimal flow, as an integer.
"""
import sys

try:
    import numpy as np
    import cv2
except ImportError:
    sys.exit(3)

with open(sys.argv[1]) as f:
    tokens = f.read().split()
pos = 0


def take(k):
    global pos
    values = tokens[pos:pos + k]
    pos += k
    return [int(v) for v in values]


count = take(1)[0]
for _ in range(count):
    m, n = take(2)
    supplies = np.array(take(m), dtype=np.float32).reshape(m, 1)
    demands = np.array(take(n), dtype=np.float32).reshape(n, 1)
    costs = np.array(take(m * n), dtype=np.float32).reshape(m, n)
    _, _, flow = cv2.EMD(supplies, demands, cv2.DIST_USER, cost=costs)
    total = float(np.sum(flow.astype(np.float64) * costs.astype(np.float64)))
    print(int(round(total)))
