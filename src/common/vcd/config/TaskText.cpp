#include "common/vcd/config/TaskText.h"

#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMScriptText.h"
#include "common/vcd/stream/VCDByteOrder.h"

namespace {

constexpr int kTraceLevel = 70;
// A detector takes at most two flow directions, one activity and one size range.
constexpr unsigned kMaxFlowDirections = 2;

double scaleX(std::uint16_t v, const ZamScriptFrame& f) { return v * (f.maxX - f.minX) / 32768.0; }
double scaleY(std::uint16_t v, const ZamScriptFrame& f) { return v * (f.maxY - f.minY) / 32768.0; }

bool isDefinitionNumber(std::uint32_t n) { return n >= 1 && n <= kZamScriptMaxDefinitionNumber; }

// The debounce time of a record as script seconds; false when its wire form cannot carry it.
bool debounceSeconds(std::uint32_t ticks, double& seconds) {
  if (ticks > kZamMaxDebounceTicks) return false;
  seconds = zamScriptSeconds(zamTicksToTime(ticks) / 256.0, kZamMaxScriptDebounceSeconds);
  return true;
}

// Hands the text over when every piece was written; otherwise the caller's buffer is left empty
// and nothing counts as written.
std::size_t finish(C_ZAMScriptText& text, bool written) {
  if (!written) text.rollback(0);
  return text.length();
}

// A name that the header line can carry: no double quote and no line break before its end.
bool headerName(const char* name, std::size_t size) {
  for (std::size_t i = 0; i < size && name[i]; ++i) {
    if (name[i] == '"' || name[i] == '\r' || name[i] == '\n') return false;
  }
  return true;
}

// The options of a detector task, sorted into the order that the detector's definition takes
// them: flow directions first, then the activity, then the size.
struct DetectorOptions {
  const std::uint8_t* directions[kMaxFlowDirections] = {};
  unsigned directionCount = 0;
  const std::uint8_t* activity = nullptr;
  const std::uint8_t* size = nullptr;
};

void omitOption(std::uint16_t type) {
  if (traceEnabled(kTraceLevel)) tracePrintf("Unsupported task option %x (will be omitted)\n", type);
}

DetectorOptions sortOptions(const ZamTaskRecord& r, bool motion) {
  DetectorOptions sorted;
  // The entries never reach beyond the record's option area, whatever its length field says.
  const std::size_t optionLength =
      r.optionLength < kZamTaskOptionsSize ? r.optionLength : kZamTaskOptionsSize;
  for (std::size_t at = 0; at + 4 <= optionLength;) {
    const std::uint16_t type = vcdLoadU16(r.options + at);
    const std::uint16_t length = vcdLoadU16(r.options + at + 2);
    const std::uint8_t* payload = r.options + at + 4;
    if (at + 4 + length > optionLength) break;
    if (type == zamtaskoption::Activity && length >= 2 && !sorted.activity) {
      sorted.activity = payload;
    } else if (!motion && type == zamtaskoption::Direction && length >= 4 &&
               sorted.directionCount < kMaxFlowDirections) {
      sorted.directions[sorted.directionCount++] = payload;
    } else if (motion && type == zamtaskoption::Size && length >= 4 && !sorted.size) {
      sorted.size = payload;
    } else {
      omitOption(type);
    }
    at += 4 + length;
  }
  return sorted;
}

// The detector tasks (40 flow, 42 motion): annotation, detector and state.
bool writeDetectorTask(const ZamTaskRecord& r, C_ZAMScriptText& out, bool motion) {
  const bool hasField = r.geometryReference != kZamTaskNoGeometry;
  if (hasField && !isDefinitionNumber(r.geometryReference)) return false;
  const bool opened = hasField ? out.append("//[1.a=%u;1.b=%u;", r.geometryReference, r.taskId)
                               : out.append("//[1.a=;1.b=%u;", r.taskId);
  if (!opened) return false;
  const DetectorOptions sorted = sortOptions(r, motion);
  char options[100];
  C_ZAMScriptText optionText(options, sizeof options);
  bool ok = true;
  for (unsigned i = 0; ok && i < sorted.directionCount; ++i) {
    const std::uint16_t low = vcdLoadU16(sorted.directions[i]);
    const std::uint16_t high = vcdLoadU16(sorted.directions[i] + 2);
    ok = out.append("2.a=(e1:1,e2:%u,e3:%u);", low, high) &&
         optionText.append(" Direction(%u,%u) ", low, high);
  }
  if (ok && sorted.activity) {
    const unsigned low = sorted.activity[0];
    const unsigned high = sorted.activity[1];
    ok = out.append("2.b=(g1:1,g2:%u,g3:%u,id:%u);", low, high, r.taskId) &&
         optionText.append(" Activity(%u,%u) ", low, high);
  }
  if (ok && sorted.size) {
    const double low = vcdLoadU16(sorted.size) / 256.0;
    const double high = vcdLoadU16(sorted.size + 2) / 256.0;
    ok = out.append("2.b=(g2:0,g3:100,h1:1,h2:%0.2f,h3:%0.2f);", low, high) &&
         optionText.append(" Size(%0.2f, %0.2f) ", low, high);
  }
  if (!ok) {
    if (traceEnabled(kTraceLevel)) tracePuts("buffer for options too small\n");
    return false;
  }
  const char* detector = motion ? "MotionDetector" : "FlowDetector";
  const bool defined =
      hasField ? out.append("]\n%s #%u := {%s Field #%u};\n", detector, r.taskId, options,
                            r.geometryReference)
               : out.append("]\n%s #%u := {%s};\n", detector, r.taskId, options);
  return defined && out.append("external SimpleState #%u := %s #%u;\n", r.taskId,
                               motion ? "DetectedMotion" : "DetectedFlow", r.taskId);
}

// The lines of a task after its header, by type; false for a type or record it cannot express.
bool writeTaskBody(const ZamTaskRecord& r, C_ZAMScriptText& out) {
  const bool hasReference = r.geometryReference != kZamTaskNoGeometry;
  if (hasReference && !isDefinitionNumber(r.geometryReference)) return false;
  switch (r.taskType) {
    case 1:
      if (r.optionLength > 4 && traceEnabled(kTraceLevel)) {
        tracePuts("Options are not supported for InField Rule and will be omitted\n");
      }
      if (hasReference) {
        return out.append("//[1.a=%u;1.%u=4;3.a=i:1;]\n", r.geometryReference, r.taskId) &&
               out.append("external ObjectState #%u := InsideField #%u;\n", r.taskId,
                          r.geometryReference) &&
               out.append("external Event #%u := OnSet ObjectState #%u;\n", r.taskId, r.taskId);
      }
      return out.append("//[1.a=;1.b=%u;3.a=i:1;]\n", r.taskId) &&
             out.append("external ObjectState #%u := true;\n", r.taskId) &&
             out.append("external Event #%u := Appeared;\n", r.taskId);
    case 2:
      return hasReference &&
             out.append("//[1.a=s1:%u;1.b=%u;1.c=32;1.d=31;4.a=i:1;]\n", r.geometryReference,
                        r.taskId) &&
             out.append("external Event #%u := {CrossedLine #%u};\n", r.taskId, r.geometryReference);
    case 6:
      return hasReference && out.append("//[1.a=id:3;1.b=%u;3.a=i:1;]\n", r.geometryReference) &&
             out.append("external Event #%u := {FollowedRoute #%u};\n", r.taskId, r.geometryReference);
    case 40:
      return writeDetectorTask(r, out, false);
    case 42:
      return writeDetectorTask(r, out, true);
    default:
      if (traceEnabled(kTraceLevel)) tracePrintf("Unknown rule id %u\n", r.taskType);
      return false;
  }
}

}  // namespace

std::size_t writeTaskText(const ZamTaskRecord& r, char* buffer, std::size_t room) {
  C_ZAMScriptText out(buffer, room);
  // The task's number is that of its external event and state.
  if (r.taskId < 1 || r.taskId > kZamScriptMaxExternalNumber) return finish(out, false);
  // The name is read at most up to the end of its area, also when it lacks its terminator.
  constexpr int kNameMax = static_cast<int>(kZamTaskNameSize - 1);
  if (!headerName(r.name, kNameMax)) return finish(out, false);
  const bool commented = (r.flags & 2) == 0;
  const bool written =
      out.append("//@Task T:%u V:0 I:%u \"%.*s\" {\n", r.taskType, r.taskId, kNameMax, r.name) &&
      (!commented || out.append("/*\n")) && writeTaskBody(r, out) &&
      (!commented || out.append("*/\n")) && out.append("//@}\n");
  return finish(out, written);
}

namespace {

// What one geometry record gives the text of its definition.
struct T_GeometryText {
  const char* keyword;  // "Line", "Field", "Route"
  std::uint16_t id;
  unsigned pointCount;
  unsigned minPoints;
  unsigned maxPoints;
  std::uint32_t debounceTicks;
  const std::uint16_t* x;
  const std::uint16_t* y;
  const std::uint16_t* distances;  // routes: the corridor width after each point
};

// The definition's opening and points; false when the record cannot be expressed (its
// debounce time included) or the text does not fit.
bool openGeometry(C_ZAMScriptText& out, const T_GeometryText& g, const ZamScriptFrame& frame) {
  double debounce = 0.0;
  if (!isDefinitionNumber(g.id) || g.pointCount < g.minPoints || g.pointCount > g.maxPoints ||
      !debounceSeconds(g.debounceTicks, debounce) || !out.append("%s #%u := { ", g.keyword, g.id)) {
    return false;
  }
  for (unsigned i = 0; i < g.pointCount; ++i) {
    if (!out.append("Point(%.2f, %.2f) ", scaleX(g.x[i], frame), scaleY(g.y[i], frame)) ||
        (g.distances && !out.append("Distance(%.2f) ", scaleX(g.distances[i], frame)))) {
      return false;
    }
  }
  return true;
}

// The debounce option, when the record has a debounce time.
bool appendDebounce(C_ZAMScriptText& out, const T_GeometryText& g) {
  double debounce = 0.0;
  return g.debounceTicks == 0 ||
         (debounceSeconds(g.debounceTicks, debounce) && out.append("DebounceTime(%.2f) ", debounce));
}

}  // namespace

std::size_t writeLineText(const LineSettings& line, const ZamScriptFrame& frame, char* buffer,
                          std::size_t room) {
  C_ZAMScriptText out(buffer, room);
  const T_GeometryText g{"Line", line.id, line.pointCount, kZamLinePoints, kZamLinePoints,
                         line.debounceTime, line.x, line.y, nullptr};
  const bool ok = openGeometry(out, g, frame) &&
                  (line.direction == 0 || out.append("Direction(%u) ", line.direction)) &&
                  appendDebounce(out, g) && out.append("};\n");
  return finish(out, ok);
}

std::size_t writeFieldText(const ImageArea& field, const ZamScriptFrame& frame, char* buffer,
                           std::size_t room) {
  C_ZAMScriptText out(buffer, room);
  const T_GeometryText g{"Field", field.id, field.pointCount, kZamFieldMinPoints, kZamFieldMaxPoints,
                         field.debounceTime, field.x, field.y, nullptr};
  bool ok = openGeometry(out, g, frame) && appendDebounce(out, g);
  // The bounding box is tested when bit 1 is set (bit 0 then chooses covering); only without it
  // does bit 2 choose the foot point.
  if (field.objectSet & 2) {
    ok = ok && out.append("ObjectSet(BoundingBox) ") &&
         ((field.objectSet & 1) == 0 || out.append("SetRelation(Covering) "));
  } else if (field.objectSet & 4) {
    ok = ok && out.append("ObjectSet(FootPoint) ");
  }
  if (field.secondOption != 0 && traceEnabled(kTraceLevel)) {
    tracePrintf("area mode set (%u), do not know what to do?!?", field.secondOption);
  }
  return finish(out, ok && out.append("};\n"));
}

std::size_t writeRouteText(const TrackSettings& route, const ZamScriptFrame& frame, char* buffer,
                           std::size_t room) {
  C_ZAMScriptText out(buffer, room);
  // The debounce time stands between the points and the options.
  const T_GeometryText g{"Route", route.id, route.pointCount, kZamRouteMinPoints, kZamRouteMaxPoints,
                         route.debounceTime, route.x, route.y, route.width};
  const bool ok = openGeometry(out, g, frame) && appendDebounce(out, g) &&
                  (route.directionMode == 0 || out.append("Direction(%u) ", route.directionMode)) &&
                  (route.minCoverage == 0 || out.append("MinPercentage(%u) ", route.minCoverage)) &&
                  (route.maxGap == 0 || out.append("MaxGap(%u) ", route.maxGap)) && out.append("};\n");
  return finish(out, ok);
}
