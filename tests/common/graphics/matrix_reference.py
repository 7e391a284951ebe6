"""Adjugates and rotation matrices by numpy, for the 4x4 matrix of the calibration.

Input: lines "adj m0 ... m15" (a row-major matrix) or "rot a b c" (angles in degrees).
Output per line: the 16 elements, row-major, of det(M) * inv(M) for "adj", and of the 4x4
matrix whose upper-left block is (Rz(c) Ry(a) Rx(b))^T for "rot".
"""
import math
import sys

try:
    import numpy as np
except ImportError:
    sys.exit(3)


def rotation(a, b, c):
    a, b, c = (math.radians(v) for v in (a, b, c))
    rx = np.array([[1, 0, 0], [0, math.cos(b), -math.sin(b)], [0, math.sin(b), math.cos(b)]])
    ry = np.array([[math.cos(a), 0, math.sin(a)], [0, 1, 0], [-math.sin(a), 0, math.cos(a)]])
    rz = np.array([[math.cos(c), -math.sin(c), 0], [math.sin(c), math.cos(c), 0], [0, 0, 1]])
    m = np.eye(4)
    m[:3, :3] = (rz @ ry @ rx).T
    return m


with open(sys.argv[1]) as f:
    for line in f:
        parts = line.split()
        if not parts:
            continue
        values = [float(v) for v in parts[1:]]
        if parts[0] == "adj":
            m = np.array(values).reshape(4, 4)
            out = np.linalg.det(m) * np.linalg.inv(m)
        else:
            out = rotation(*values)
        print(" ".join("%.17g" % v for v in out.reshape(16)))
