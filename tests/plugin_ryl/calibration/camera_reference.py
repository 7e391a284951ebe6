"""Image points of ground and world points by OpenCV's cv2.projectPoints, for the calibration's
camera model.

The camera: rotation R = (Rz(0) Ry(roll) Rx(tilt - 90))^T (world to camera), the eye at
(0, 0, d) of camera space looking towards smaller z, d = height / (scale * sin(tilt)), image
x = cx + f X / (d - Z), y = cy + a f Y / (d - Z). OpenCV looks along +z: its camera frame is
camera space with z mirrored (M = diag(1, 1, -1)) and shifted by d. M R is not a rotation, so
OpenCV is given the mirrored world points M p and the rotation M R M, with t = (0, 0, d) and
the matrix [[f, 0, cx], [0, a f, cy], [0, 0, 1]].

Input: per camera a line "f a cx cy height tilt roll scale" and a line of world points
"x y z x y z ...". Output: per camera one line "u v u v ...".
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
    a = math.radians(roll)
    rx = np.array([[1, 0, 0], [0, math.cos(b), -math.sin(b)], [0, math.sin(b), math.cos(b)]])
    ry = np.array([[math.cos(a), 0, math.sin(a)], [0, 1, 0], [-math.sin(a), 0, math.cos(a)]])
    return (ry @ rx).T


with open(sys.argv[1]) as f:
    lines = [line.split() for line in f if line.strip()]
for i in range(0, len(lines), 2):
    fl, a, cx, cy, height, tilt, roll, scale = (float(v) for v in lines[i])
    points = np.array([float(v) for v in lines[i + 1]], dtype=np.float64).reshape(-1, 3)
    d = height / (scale * math.sin(math.radians(tilt)))
    mirror = np.diag([1.0, 1.0, -1.0])
    r_cv = mirror @ rotation(tilt, roll) @ mirror
    points = points @ mirror
    rvec, _ = cv2.Rodrigues(r_cv)
    tvec = np.array([0.0, 0.0, d])
    k = np.array([[fl, 0, cx], [0, a * fl, cy], [0, 0, 1]], dtype=np.float64)
    image, _ = cv2.projectPoints(points, rvec, tvec, k, None)
    print(" ".join("%.9g %.9g" % (p[0][0], p[0][1]) for p in image))
