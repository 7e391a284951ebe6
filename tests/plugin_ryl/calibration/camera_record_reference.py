"""Independent reference of the stored camera: builds the payloads of configuration tag 65 and of
the camera-parameters record (tag 36) from the camera values with Python's struct, in the
layouts and units that the configuration documents (big-endian; tag 65: six switch bits, two zero
bits, a 3-bit lens kind and five zero bits, then the pose, the focal values and the lens values
under their switches), and compares them with the payloads the plug-in wrote.

Input: lines "key value"; prints "OK" or the differences and exits 1.
"""
import math
import struct
import sys


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def binary_angle(degrees):
    radians = f32(degrees * math.pi / 180.0)
    turn = f32(2.0 * math.pi)
    wrapped = radians - math.floor(radians / turn) * turn
    return int(wrapped * f32(2.0 ** 32 / (2.0 * math.pi))) & 0xFFFFFFFF


def fixed(value, bits):
    return int(value * (1 << bits))  # truncation towards zero


def main():
    values = {}
    with open(sys.argv[1]) as f:
        for line in f:
            key, value = line.split()
            values[key] = value
    v = {k: (float(x) if k not in ("tag65", "tag36") else x) for k, x in values.items()}
    fpx, aspect = f32(v["focal"]), f32(v["aspect"])
    tilt, roll, height = f32(v["tilt"]), f32(v["roll"]), f32(v["height"])
    lens_a, lens_b = f32(v["lensA"]), f32(v["lensB"])
    lens_flag = 1 if (lens_a != 0 or lens_b != 0) else 0
    pose = struct.pack(">IIi", binary_angle(tilt), binary_angle(roll), fixed(height, 16))
    lens = struct.pack(">ii", fixed(lens_a, 16), fixed(lens_b, 16))

    def focal_values(width, height_pixels):
        # To the nearest step, so that a focal length read back from its value stores it again.
        nearest = lambda x: math.floor(x + 0.5)
        return struct.pack(">ii", nearest(2 ** 24 * width / fpx), nearest(2 ** 24 * height_pixels * aspect / fpx))

    switches = (1 << 7) | (1 << 6) | (1 << 5) | (lens_flag << 3)
    tag65 = struct.pack(">BB", switches, int(v["lensKind"]) << 5) + pose
    tag65 += focal_values(int(v["w75"]), int(v["h75"]))
    if lens_flag:
        tag65 += lens
    w36, h36 = int(v["w36"]), int(v["h36"])
    tag36 = struct.pack(">HHHHB", w36, h36, 0, 0, 0) + struct.pack(">H", 39)
    tag36 += pose[:8] + pose[8:] + focal_values(w36, h36) + struct.pack(">B", 0)
    tag36 += lens + struct.pack(">II", 0, 0)

    failed = False
    for name, expected in (("tag65", tag65), ("tag36", tag36)):
        if expected.hex() != values[name]:
            print(f"{name}: expected {expected.hex()} got {values[name]}")
            failed = True
    if failed:
        sys.exit(1)
    print("OK")


main()
