// Synthetic truth for the calibration fit, independent of the calibration's own code: a pinhole
// camera in double precision with the calibration's conventions (world z up, ground z = 0; the
// eye at (0, 0, d) in camera space looking towards smaller z, d = height / sin(tilt); rotation
// rows of setRotationDegrees(roll, tilt - 90, 0); x = X / w + cx, y = Y / w * a + cy with
// w = (d - Z) / f), and the elements such a camera sees as configuration tag 32 stores them:
// ground lines and poles with their known lengths, angles on the ground with their known size.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/vcd/config/ZAMConfigRecords.h"

namespace calibtruth {

struct Point3 {
  double x = 0, y = 0, z = 0;
};
struct Point2 {
  double x = 0, y = 0;
};

inline double degToRad(double d) { return d * M_PI / 180.0; }
inline double distance(Point2 a, Point2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The camera as the user sees it: tilt and roll in degrees, height in metres (d sin(tilt)),
// focal length and principal point in pixels, pixel aspect, image size.
struct Camera {
  double tilt = 45, roll = 0, height = 10, focal = 800, aspect = 1;
  int width = 704, height_px = 576;
  double cx() const { return width / 2; }
  double cy() const { return height_px / 2; }
};

class Pinhole {
 public:
  explicit Pinhole(const Camera& c) : m_c(c) {
    const double a = degToRad(c.roll), b = degToRad(c.tilt - 90.0);
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const double rows[3][3] = {{ca, 0, -sa}, {sa * sb, cb, sb * ca}, {sa * cb, -sb, cb * ca}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m_r[i][j] = rows[i][j];
    m_d = c.height / std::sin(degToRad(c.tilt));
  }

  Point3 toCamera(Point3 p) const {
    return {m_r[0][0] * p.x + m_r[0][1] * p.y + m_r[0][2] * p.z, m_r[1][0] * p.x + m_r[1][1] * p.y + m_r[1][2] * p.z,
            m_r[2][0] * p.x + m_r[2][1] * p.y + m_r[2][2] * p.z};
  }
  // The image of a world point; none behind the eye.
  std::optional<Point2> image(Point3 world) const {
    const Point3 p = toCamera(world);
    const double w = (m_d - p.z) / m_c.focal;
    if (!(w > 0)) return std::nullopt;
    return Point2{p.x / w + m_c.cx(), p.y / w * m_c.aspect + m_c.cy()};
  }
  // The eye in world space.
  Point3 eye() const { return {m_r[2][0] * m_d, m_r[2][1] * m_d, m_r[2][2] * m_d}; }
  // The ground point seen at q; none when the ray leaves the ground less than `minDepression`
  // degrees below the horizontal.
  std::optional<Point3> ground(Point2 q, double minDepression = 3.0) const {
    const double dc[3] = {(q.x - m_c.cx()) / m_c.focal, (q.y - m_c.cy()) / (m_c.aspect * m_c.focal), -1.0};
    Point3 dw;  // R' dc
    dw.x = m_r[0][0] * dc[0] + m_r[1][0] * dc[1] + m_r[2][0] * dc[2];
    dw.y = m_r[0][1] * dc[0] + m_r[1][1] * dc[1] + m_r[2][1] * dc[2];
    dw.z = m_r[0][2] * dc[0] + m_r[1][2] * dc[1] + m_r[2][2] * dc[2];
    const double len = std::sqrt(dw.x * dw.x + dw.y * dw.y + dw.z * dw.z);
    if (!(-dw.z / len > std::sin(degToRad(minDepression)))) return std::nullopt;
    const Point3 e = eye();
    const double t = -e.z / dw.z;
    return Point3{e.x + t * dw.x, e.y + t * dw.y, 0.0};
  }
  const Camera& camera() const { return m_c; }

 private:
  Camera m_c;
  double m_r[3][3];
  double m_d;
};

// A small deterministic generator (the values do not depend on the standard library).
class Random {
 public:
  explicit Random(std::uint64_t seed) : m_state(seed * 2654435761u + 1) {}
  double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
  double gaussian() {  // Box-Muller
    const double u1 = std::max(unit(), 1e-300), u2 = unit();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
  }
  int below(int n) { return static_cast<int>(unit() * n) % n; }

 private:
  double unit() {  // splitmix64 to [0, 1)
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }
  std::uint64_t m_state;
};

// One element as drawn: its image points and its known size (metres or degrees).
struct Element {
  std::uint8_t kind = 1;  // 1 ground line, 2 pole, 5 angle (end, vertex, end)
  Point2 points[3];
  double size = 0;
};

// The elements a camera sees: four ground lines, three poles and three angles, every point
// inside the image and well below the horizon, each element a fair size in the image (lines and
// arms a tenth to three tenths of the image width, poles a tenth to four tenths of the camera's
// height and at least 20 pixels long).
inline std::vector<Element> elementsSeenBy(const Pinhole& cam, Random& random) {
  const Camera& c = cam.camera();
  const double w = c.width, h = c.height_px;
  const auto inside = [&](Point2 p) { return p.x >= 1 && p.x <= w - 1 && p.y >= 1 && p.y <= h - 1; };
  const auto anyPoint = [&] { return Point2{random.uniform(0.04 * w, 0.96 * w), random.uniform(0.04 * h, 0.96 * h)}; };
  const auto around = [&](Point2 centre) {
    const double r = random.uniform(0.1, 0.3) * w, phi = random.uniform(0, 2 * M_PI);
    return Point2{centre.x + r * std::cos(phi), centre.y + r * std::sin(phi)};
  };
  std::vector<Element> out;
  for (int tries = 0; out.size() < 4 && tries < 100000; ++tries) {
    const Point2 a = anyPoint(), b = around(a);
    const auto ga = cam.ground(a), gb = cam.ground(b);
    if (!inside(b) || !ga || !gb) continue;
    Element e;
    e.kind = 1;
    e.points[0] = a;
    e.points[1] = b;
    e.size = std::hypot(gb->x - ga->x, gb->y - ga->y);
    out.push_back(e);
  }
  const double eyeHeight = cam.eye().z;
  for (int tries = 0; out.size() < 7 && tries < 100000; ++tries) {
    const Point2 foot = anyPoint();
    const auto g = cam.ground(foot);
    if (!g) continue;
    const double pole = std::max(1.0, random.uniform(0.1, 0.4) * eyeHeight);  // a post, a lamp, a wall
    const auto top = cam.image(Point3{g->x, g->y, pole});
    if (!top || !inside(*top) || distance(foot, *top) < 20.0) continue;
    Element e;
    e.kind = 2;
    e.points[0] = foot;
    e.points[1] = *top;
    e.size = pole;
    out.push_back(e);
  }
  for (int tries = 0; out.size() < 10 && tries < 100000; ++tries) {
    const Point2 v = anyPoint(), e0 = around(v), e2 = around(v);
    const auto gv = cam.ground(v), g0 = cam.ground(e0), g2 = cam.ground(e2);
    if (!inside(e0) || !inside(e2) || !gv || !g0 || !g2) continue;
    const double ux = g0->x - gv->x, uy = g0->y - gv->y, vx = g2->x - gv->x, vy = g2->y - gv->y;
    const double angle = std::acos(std::clamp((ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy)), -1.0, 1.0)) *
                         180.0 / M_PI;
    if (angle < 40.0 || angle > 140.0) continue;
    Element e;
    e.kind = 5;
    e.points[0] = e0;
    e.points[1] = v;
    e.points[2] = e2;
    e.size = angle;
    out.push_back(e);
  }
  return out;
}

// The elements with gaussian noise of sigma pixels on every point, kept inside the image.
inline std::vector<Element> withNoise(std::vector<Element> elements, const Camera& c, double sigma, Random& random) {
  for (Element& e : elements)
    for (Point2& p : e.points) {
      p.x = std::clamp(p.x + sigma * random.gaussian(), 0.0, static_cast<double>(c.width));
      p.y = std::clamp(p.y + sigma * random.gaussian(), 0.0, static_cast<double>(c.height_px));
    }
  return elements;
}

// Tag 32 as it stores the elements: points in quarter pixels (trunc(4 v + 0.5)), lengths in
// 16.16 metres, angles as fractions 2^-32 of a full turn.
inline ZamCalibrationElementList storedList(const std::vector<Element>& elements, std::uint8_t fixedBits) {
  ZamCalibrationElementList list;
  list.allocate(static_cast<int>(elements.size()));
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& e = elements[i];
    ZamCalibrationElement r;
    r.kind = e.kind;
    const int points = e.kind == 5 ? 3 : 2;
    for (int k = 0; k < points; ++k)
      r.points[k] = ZamPoint{static_cast<std::uint16_t>(std::trunc(4 * e.points[k].x + 0.5)),
                             static_cast<std::uint16_t>(std::trunc(4 * e.points[k].y + 0.5))};
    r.value = e.kind == 5 ? static_cast<std::uint32_t>(e.size / 360.0 * 4294967296.0)
                          : static_cast<std::uint32_t>(e.size * 65536.0);
    list.setElement(static_cast<unsigned>(i), r);
  }
  list.fixedParameters = fixedBits;
  list.sensorFormat = 2;
  return list;
}

// The image sizes of the synthetic cameras, with the pixel aspect of their usual sensors.
struct ImageFormat {
  int width, height;
  double aspect;
};
inline const ImageFormat kImageFormats[] = {
    {352, 288, 1.0909}, {640, 480, 1.0}, {704, 576, 1.0909}, {1280, 720, 1.0}, {1920, 1080, 1.0}};

// The i-th synthetic camera: tilt 10-80 degrees, roll -20..20, height 2-30 m, focal length 0.5 to
// 2 image widths, the image formats in turn.
inline Camera syntheticCamera(int i, Random& random) {
  const ImageFormat& f = kImageFormats[i % 5];
  Camera c;
  c.width = f.width;
  c.height_px = f.height;
  c.aspect = f.aspect;
  c.tilt = random.uniform(10, 80);
  c.roll = random.uniform(-20, 20);
  c.height = random.uniform(2, 30);
  c.focal = random.uniform(0.5, 2.0) * f.width;
  return c;
}

}  // namespace calibtruth
