// One geometry item of a rule script (a line, field, route, crowd field or counter position) as
// the document holds it after a parse: a value of fixed size, so that editors and the change
// list keep copies. Points and distances are pixels of the document's resolution.
#pragma once

#include <cstdint>

#include "common/wizard/task_model/TextSpan.h"

namespace geometrykind {
enum : std::uint16_t {
  Field = 2,
  Line = 20,
  Route = 21,
  CrowdField = 34,
  CounterPosition = 38,
};
}  // namespace geometrykind

constexpr unsigned int kLinePoints = 2;
constexpr unsigned int kFieldMaxPoints = 16;
constexpr unsigned int kFieldMinPoints = 3;
constexpr unsigned int kRouteMaxPoints = 8;
constexpr unsigned int kRouteMinPoints = 2;
constexpr unsigned int kCounterTextSize = 91;      // 30 characters of UTF-8 and the terminator
constexpr unsigned int kCounterTextMaxChars = 30;  // UTF-16 units

// Flags of a field: how objects are tested against it.
enum : std::uint8_t {
  kFieldCovering = 1,     // SetRelation(Covering), with the bounding box only
  kFieldBoundingBox = 2,  // ObjectSet(BoundingBox)
  kFieldFootPoint = 4,    // ObjectSet(FootPoint)
};

struct LineGeometry {
  std::uint16_t idCopy = 0;
  std::uint32_t debounceTime = 0;  // ms
  std::uint8_t direction = 0;
  std::uint8_t pointCount = 0;
  std::uint16_t x[kLinePoints] = {};
  std::uint16_t y[kLinePoints] = {};
  std::int32_t colour[3] = {};  // RGB option x 100
};

struct FieldGeometry {
  std::uint16_t idCopy = 0;
  std::uint32_t debounceTime = 0;  // ms
  std::uint8_t flags = 0;
  std::uint8_t pointCount = 0;
  std::uint16_t x[kFieldMaxPoints] = {};
  std::uint16_t y[kFieldMaxPoints] = {};
  std::int32_t colour[3] = {};
};

struct RouteGeometry {
  std::uint16_t idCopy = 0;
  std::uint32_t debounceTime = 0;  // ms
  std::uint8_t direction = 0;
  std::uint8_t minPercentage = 0;
  std::uint8_t maxGap = 0;
  std::uint8_t pointCount = 0;
  std::uint16_t x[kRouteMaxPoints] = {};
  std::uint16_t y[kRouteMaxPoints] = {};
  std::uint16_t distance[kRouteMaxPoints] = {};
  std::int32_t colour[3] = {};
};

struct CounterGeometry {
  std::uint16_t idCopy = 0;
  std::uint32_t debounceTime = 0;
  std::uint16_t x = 0;  // TopLeft
  std::uint16_t y = 0;
  char text[kCounterTextSize] = {};  // UTF-8, NUL-terminated
};

struct CrowdFieldGeometry {
  std::uint16_t idCopy = 0;
};

struct GeometryRecord {
  std::uint16_t kind = 0;
  std::uint16_t id = 0;  // the number after "#" in the definition
  TextSpan span = kEmptyTextSpan;
  LineGeometry line;
  FieldGeometry field;
  RouteGeometry route;
  CounterGeometry counter;
  CrowdFieldGeometry crowdField;

  // Kind and id equal, and the content of the kind equal (for a field its flags too); records
  // of any other kind are never equal.
  bool equals(const GeometryRecord& other) const;
  // Sets the id and the id copy of every kind.
  void setId(std::uint16_t value);
  // Kind, id and content of `other`; the span stays.
  void assignContent(const GeometryRecord& other);
};

// The key of the document's extra references: kind, then id.
struct GeometryKey {
  std::uint16_t kind = 0;
  std::uint16_t id = 0;

  friend bool operator<(const GeometryKey& a, const GeometryKey& b) {
    return a.kind != b.kind ? a.kind < b.kind : a.id < b.id;
  }
};

// What changed between two parses of a document, for the graphic editor.
enum : std::uint32_t {
  kGeometryUnchanged = 0,
  kGeometryNew = 1,
  kGeometryRemoved = 2,
  kGeometryModified = 3,
};

struct GeometryChange {
  std::uint32_t code = kGeometryUnchanged;
  GeometryRecord record;
};

struct GeometryChangeList {
  static constexpr int kCapacity = 38;  // 19 old records and 19 new ones
  std::int32_t count = 0;
  GeometryChange entries[kCapacity];
};
