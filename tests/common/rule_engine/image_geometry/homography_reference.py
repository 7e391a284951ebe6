"""Ground scales of a tilted pinhole camera through cv2.findHomography on four exact points.

The camera: ground points (x, y on the ground, z up) are rotated by R = (Rz(roll) Ry(0)
Rx(tilt - 90))^T and projected with u = X / (d - Z) * fx + cx, v = Y / (d - Z) * fy + cy, where
d = height / sin(tilt). The homography from image to ground is fitted from the images of four
ground points; its derivatives give ground units per pixel.

Input: lines "height tilt roll fx fy cx cy", each followed by a line with probe pixels
"x0 y0 x1 y1 ...". Output: per camera one line with, per probe, the horizontal scale |dX/du|
(ground units per pixel along the image row) and the depth scale |dY/dv| (along the column).
"""
import math
import sys

try:
    import numpy as np
    import cv2
except ImportError:
    sys.exit(3)


def rotation(tilt, roll):
    b = math.radians(tilt - 90.0)
    c = math.radians(roll)
    rx = np.array([[1, 0, 0], [0, math.cos(b), -math.sin(b)], [0, math.sin(b), math.cos(b)]])
    rz = np.array([[math.cos(c), -math.sin(c), 0], [math.sin(c), math.cos(c), 0], [0, 0, 1]])
    return (rz @ rx).T


def image_of(p, r, d, fx, fy, cx, cy):
    q = r @ np.asarray(p, dtype=float)
    return (q[0] / (d - q[2]) * fx + cx, q[1] / (d - q[2]) * fy + cy)


with open(sys.argv[1]) as f:
    lines = [line.split() for line in f if line.strip()]
for i in range(0, len(lines), 2):
    height, tilt, roll, fx, fy, cx, cy = (float(v) for v in lines[i])
    probes = [float(v) for v in lines[i + 1]]
    r = rotation(tilt, roll)
    d = height / math.sin(math.radians(tilt))
    ground = np.array([[-2, -2], [2, -2], [2, 2], [-2, 2]], dtype=np.float64)
    image = np.array([image_of((g[0], g[1], 0), r, d, fx, fy, cx, cy) for g in ground])
    h, _ = cv2.findHomography(image, ground)

    def to_ground(u, v):
        w = h @ np.array([u, v, 1.0])
        return w[:2] / w[2]

    out = []
    for k in range(0, len(probes), 2):
        u, v = probes[k], probes[k + 1]
        e = 1e-3
        gx = (to_ground(u + e, v) - to_ground(u - e, v)) / (2 * e)
        gy = (to_ground(u, v + e) - to_ground(u, v - e)) / (2 * e)
        out.append('%.9g %.9g' % (abs(gx[0]), abs(gy[1])))
    print(' '.join(out))
