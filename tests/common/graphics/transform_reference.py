"""Rotations, poses, products and the dome-position mapping in double precision with numpy.

Rotations are the transposes of Rz(c) Ry(a) Rx(b) of the usual right-handed rotations about the
axes, angles in degrees. A pose puts the translation into the fourth column of that rotation.
The dome mapping takes an image point seen at a reference head position (pan, tilt in
hundredths of a degree, focal length in percent of the image width) to the current one:
F = diag(fc, fc, 1) R(current)^T R(reference) diag(1 / fr, 1 / fr, 1) with R(p) = Y(-pan) X(tilt),
Y and X the rotation above with only a or only b set, applied to the point relative to the image
centre with z = 1, then divided by its z.

Input lines, output one line each:
  rotation a b c                -> the nine values of the rotation, row by row
  pose tx ty tz a b c x y z     -> the pose applied to the point
  product <pose 1> <pose 2>     -> the sixteen values of pose1 x pose2 (six numbers a pose)
  dome W H pr tr fr pc tc fc x y -> the point at the current position, then back again, then the
                                   depth of its direction at the current position (not above 0:
                                   behind the camera, where the division mirrors it)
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
    return (rz @ ry @ rx).T


def pose(tx, ty, tz, a, b, c):
    m = np.eye(4)
    m[:3, :3] = rotation(a, b, c)
    m[:3, 3] = (tx, ty, tz)
    return m


def orientation(pan, tilt):
    return rotation(-pan / 100.0, 0, 0) @ rotation(0, tilt / 100.0, 0)


def between(w, frm, to):
    f_from = frm[2] * w / 100.0
    f_to = to[2] * w / 100.0
    return np.diag([f_to, f_to, 1]) @ orientation(*to[:2]).T @ orientation(*frm[:2]) @ np.diag(
        [1 / f_from, 1 / f_from, 1])


def mapped(m, cx, cy, x, y):
    q = m @ np.array([x - cx, y - cy, 1.0])
    return q[0] / q[2] + cx, q[1] / q[2] + cy, q[2]


def main():
    out = []
    for line in open(sys.argv[1]):
        words = line.split()
        if not words:
            continue
        v = [float(w) for w in words[1:]]
        if words[0] == "rotation":
            out.append(rotation(*v).flatten())
        elif words[0] == "pose":
            out.append((pose(*v[:6]) @ np.array(v[6:] + [1.0]))[:3])
        elif words[0] == "product":
            out.append((pose(*v[:6]) @ pose(*v[6:])).flatten())
        elif words[0] == "dome":
            w, h = v[0], v[1]
            ref, cur = v[2:5], v[5:8]
            x, y, depth = mapped(between(w, ref, cur), w / 2, h / 2, v[8], v[9])
            bx, by, _ = mapped(between(w, cur, ref), w / 2, h / 2, x, y)
            out.append([x, y, bx, by, depth])
    for values in out:
        print(" ".join("%.9g" % value for value in values))


main()
