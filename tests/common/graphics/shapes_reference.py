"""Planar predicates of segments and polygons through Shapely (GEOS).

Input lines, output one line each:
  cross ax ay bx by cx cy dx dy  -> 1 when segment a-b crosses c-d in a single point inside both
  on px py ax ay bx by           -> 1 when p lies inside segment a-b, strictly between its ends
  simple x0 y0 x1 y1 ...         -> 1 when the closed ring through the points is simple
  inside n x0 y0 ... x(n-1) y(n-1) px py qx qy ...  -> per probe 1 inside the polygon, 0 outside,
                                   2 on its boundary or when the polygon is not valid
"""
import sys

try:
    from shapely.geometry import LinearRing, LineString, Point, Polygon
except ImportError:
    sys.exit(3)


def pairs(values):
    return list(zip(values[0::2], values[1::2]))


def main():
    for line in open(sys.argv[1]):
        words = line.split()
        if not words:
            continue
        v = [float(w) for w in words[1:]]
        if words[0] == "cross":
            a, b, c, d = pairs(v)
            print(int(LineString([a, b]).crosses(LineString([c, d]))))
        elif words[0] == "on":
            p, a, b = pairs(v)
            print(int(a != b and Point(p).within(LineString([a, b]))))
        elif words[0] == "simple":
            print(int(LinearRing(pairs(v)).is_simple))
        elif words[0] == "inside":
            n = int(v[0])
            polygon = Polygon(pairs(v[1:1 + 2 * n]))
            probes = [Point(p) for p in pairs(v[1 + 2 * n:])]
            if not polygon.is_valid:
                print(" ".join("2" for _ in probes))
                continue
            # 2: on the boundary, where the rules for edges differ.
            print(" ".join("2" if polygon.boundary.distance(p) < 1e-9 else str(int(polygon.contains(p)))
                           for p in probes))


main()
