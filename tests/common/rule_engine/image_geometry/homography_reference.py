"""Ground scales of a tilted pinhole camera through cv2.findHomography over the visible ground.

The camera: ground points (x, y on the ground, z up) are rotated by R = (Rz(roll) Ry(0)
Rx(tilt - 90))^T and projected with u = X / (d - Z) * fx + cx, v = Y / (d - Z) * fy + cy, where
d = height / sin(tilt); the eye is at (0, 0, d) in camera coordinates. Every 8th pixel of the
image (2 cx by 2 cy pixels) is cast as a ray from the eye onto the ground; the rays that meet
the ground in front of the eye give the pairs (pixel, ground point) through which OpenCV fits
the homography from image to ground. Its derivatives give the scales.

Input: lines "height tilt roll fx fy cx cy", each followed by a line with probe pixels
"x0 y0 x1 y1 ...". Output: per camera one line with, per probe, the horizontal scale |dG/du|
(ground distance per pixel along the image row), the depth scale (ground distance straight
away from the camera, along the ground direction of the optical axis, per pixel of the image
column) and the distance in pixels from the horizon; "nan nan nan" for a probe that does not
see the ground.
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


def cast(u, v, r, d, fx, fy, cx, cy):
    """Ground points (x, y) of the pixels' rays, and whether each meets the ground ahead."""
    rays = np.stack([(u - cx) / fx, (v - cy) / fy, -np.ones_like(u)], axis=-1)
    eye = r.T @ np.array([0.0, 0.0, d])   # in ground coordinates
    direction = rays @ r                  # r^T applied to every ray
    with np.errstate(divide='ignore', invalid='ignore'):
        t = -eye[2] / direction[..., 2]
    ground = eye[:2] + t[..., None] * direction[..., :2]
    return ground, t > 0


def scales(height, tilt, roll, fx, fy, cx, cy, probes):
    r = rotation(tilt, roll)
    d = height / math.sin(math.radians(tilt))
    grid_u, grid_v = np.meshgrid(np.arange(0, 2 * cx + 1, 8.0), np.arange(0, 2 * cy + 1, 8.0))
    ground, ahead = cast(grid_u.ravel(), grid_v.ravel(), r, d, fx, fy, cx, cy)
    image = np.stack([grid_u.ravel(), grid_v.ravel()], axis=-1)[ahead]
    h, _ = cv2.findHomography(image, ground[ahead])
    axis = (r.T @ np.array([0.0, 0.0, -1.0]))[:2]
    forward = axis / np.linalg.norm(axis)

    def to_ground(u, v):
        w = h @ np.stack([u, v, np.ones_like(u)])
        return w[:2] / w[2]

    u, v = np.array(probes, dtype=float).reshape(-1, 2).T
    _, sees = cast(u, v, r, d, fx, fy, cx, cy)
    e = 1e-3
    gu = (to_ground(u + e, v) - to_ground(u - e, v)) / (2 * e)
    gv = (to_ground(u, v + e) - to_ground(u, v - e)) / (2 * e)
    across = np.where(sees, np.linalg.norm(gu, axis=0), np.nan)
    depth = np.where(sees, np.abs(forward @ gv), np.nan)
    horizon = h[2] / np.hypot(h[2][0], h[2][1])  # w = 0 on the horizon
    distance = np.where(sees, np.abs(horizon @ np.stack([u, v, np.ones_like(u)])), np.nan)
    return ' '.join('%.9g %.9g %.9g' % triple for triple in zip(across, depth, distance))

with open(sys.argv[1]) as f:
    lines = [line.split() for line in f if line.strip()]
for i in range(0, len(lines), 2):
    camera = [float(v) for v in lines[i]]
    values = [float(v) for v in lines[i + 1]]
    print(scales(*camera, list(zip(values[0::2], values[1::2]))))
