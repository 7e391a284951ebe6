#include "common/vcd/config/TaskText.h"

#include <cstdarg>
#include <cstdio>

#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDByteOrder.h"

namespace {

// Appends formatted text after what was written so far, bounded by the room.
class TextOut {
 public:
  TextOut(char* buffer, std::size_t room) : buffer_(buffer), room_(room) {
    if (buffer_ && room_ != 0) buffer_[0] = 0;
  }
  __attribute__((format(printf, 2, 3))) void add(const char* format, ...) {
    if (!buffer_ || used_ + 1 >= room_) return;
    va_list args;
    va_start(args, format);
    const int n = vcdBoundedVFormat(buffer_ + used_, static_cast<unsigned int>(room_ - used_),
                                    format, args);
    va_end(args);
    if (n > 0) used_ += static_cast<std::size_t>(n);
  }
  std::size_t used() const { return used_; }
  bool full() const { return used_ + 1 >= room_; }

 private:
  char* buffer_;
  std::size_t room_;
  std::size_t used_ = 0;
};

double scaleX(std::uint16_t v, const ZamScriptFrame& f) { return v * (f.maxX - f.minX) / 32768.0; }
double scaleY(std::uint16_t v, const ZamScriptFrame& f) { return v * (f.maxY - f.minY) / 32768.0; }

double debounceSeconds(std::uint32_t ticks) { return zamTicksToTime(ticks) / 256.0; }

// The detector tasks (40 flow, 42 motion): annotation, detector and state.
void writeDetectorTask(const ZamTaskRecord& r, TextOut& out, bool motion) {
  const bool hasField = r.geometryReference != kZamTaskNoGeometry;
  if (hasField) {
    out.add("//[1.a=%u;1.b=%u;", r.geometryReference, r.taskId);
  } else {
    out.add("//[1.a=;1.b=%u;", r.taskId);
  }
  char options[100] = {};
  TextOut optionText(options, sizeof options);
  // The entries never reach beyond the record's option area, whatever its length field says.
  const std::size_t optionLength =
      r.optionLength < kZamTaskOptionsSize ? r.optionLength : kZamTaskOptionsSize;
  for (std::size_t at = 0; at + 4 <= optionLength;) {
    const std::uint16_t type = vcdLoadU16(r.options + at);
    const std::uint16_t length = vcdLoadU16(r.options + at + 2);
    const std::uint8_t* payload = r.options + at + 4;
    if (at + 4 + length > optionLength) break;
    if (optionText.full() && traceEnabled(70)) tracePuts("buffer for options too small\n");
    if (type == zamtaskoption::Activity && length >= 2) {
      out.add("2.b=(g1:1,g2:%u,g3:%u,id:%u);", payload[0], payload[1], r.taskId);
      optionText.add(" Activity(%u,%u) ", payload[0], payload[1]);
    } else if (!motion && type == zamtaskoption::Direction && length >= 4) {
      out.add("2.a=(e1:1,e2:%u,e3:%u);", vcdLoadU16(payload), vcdLoadU16(payload + 2));
      optionText.add(" Direction(%u,%u) ", vcdLoadU16(payload), vcdLoadU16(payload + 2));
    } else if (motion && type == zamtaskoption::Size && length >= 4) {
      const double low = vcdLoadU16(payload) / 256.0;
      const double high = vcdLoadU16(payload + 2) / 256.0;
      out.add("2.b=(g2:0,g3:100,h1:1,h2:%0.2f,h3:%0.2f);", low, high);
      optionText.add(" Size(%0.2f, %0.2f) ", low, high);
    } else {
      if (traceEnabled(70)) tracePrintf("Unsupported task option %x (will be omitted)\n", type);
    }
    at += 4 + length;
  }
  out.add("]\n");
  const char* detector = motion ? "MotionDetector" : "FlowDetector";
  if (hasField) {
    out.add("%s #%u := {%s Field #%u};\n", detector, r.taskId, options, r.geometryReference);
  } else {
    out.add("%s #%u := {%s};\n", detector, r.taskId, options);
  }
  out.add("external SimpleState #%u := %s #%u;\n", r.taskId,
          motion ? "DetectedMotion" : "DetectedFlow", r.taskId);
}

}  // namespace

std::size_t writeTaskText(const ZamTaskRecord& r, char* buffer, std::size_t room) {
  TextOut out(buffer, room);
  // The name is read at most up to the end of its area, also when it lacks its terminator.
  constexpr int kNameMax = static_cast<int>(kZamTaskNameSize - 1);
  out.add("//@Task T:%u V:0 I:%u \"%.*s\" {\n", r.taskType, r.taskId, kNameMax, r.name);
  const bool commented = (r.flags & 2) == 0;
  if (commented) out.add("/*\n");
  const bool hasReference = r.geometryReference != kZamTaskNoGeometry;
  switch (r.taskType) {
    case 1:
      if (r.optionLength > 4 && traceEnabled(70)) {
        tracePuts("Options are not supported for InField Rule and will be omitted\n");
      }
      if (hasReference) {
        out.add("//[1.a=%u;1.%u=4;3.a=i:1;]\n", r.geometryReference, r.taskId);
        out.add("external ObjectState #%u := InsideField #%u;\n", r.taskId, r.geometryReference);
        out.add("external Event #%u := OnSet ObjectState #%u;\n", r.taskId, r.taskId);
      } else {
        out.add("//[1.a=;1.b=%u;3.a=i:1;]\n", r.taskId);
        out.add("external ObjectState #%u := true;\n", r.taskId);
        out.add("external Event #%u := Appeared;\n", r.taskId);
      }
      break;
    case 2:
      if (!hasReference) return out.used();
      out.add("//[1.a=s1:%u;1.b=%u;1.c=32;1.d=31;4.a=i:1;]\n", r.geometryReference, r.taskId);
      out.add("external Event #%u := {CrossedLine #%u};\n", r.taskId, r.geometryReference);
      break;
    case 6:
      if (!hasReference) return out.used();
      out.add("//[1.a=id:3;1.b=%u;3.a=i:1;]\n", r.geometryReference);
      out.add("external Event #%u := {FollowedRoute #%u};\n", r.taskId, r.geometryReference);
      break;
    case 40:
      writeDetectorTask(r, out, false);
      break;
    case 42:
      writeDetectorTask(r, out, true);
      break;
    default:
      if (traceEnabled(70)) tracePrintf("Unknown rule id %u\n", r.taskType);
      return out.used();
  }
  if (commented) out.add("*/\n");
  out.add("//@}\n");
  return out.used();
}

std::size_t writeLineText(const LineSettings& line, const ZamScriptFrame& frame, char* buffer,
                          std::size_t room) {
  TextOut out(buffer, room);
  out.add("Line #%u := { ", line.id);
  const unsigned points = line.pointCount < kZamLinePoints ? line.pointCount : kZamLinePoints;
  for (unsigned i = 0; i < points; ++i) {
    out.add("Point(%.2f, %.2f) ", scaleX(line.x[i], frame), scaleY(line.y[i], frame));
  }
  if (line.direction != 0) out.add("Direction(%u) ", line.direction);
  if (line.debounceTime != 0) out.add("DebounceTime(%.2f) ", debounceSeconds(line.debounceTime));
  out.add("};\n");
  return out.used();
}

std::size_t writeFieldText(const ImageArea& field, const ZamScriptFrame& frame, char* buffer,
                           std::size_t room) {
  TextOut out(buffer, room);
  out.add("Field #%u := { ", field.id);
  const unsigned points =
      field.pointCount < kZamFieldMaxPoints ? field.pointCount : kZamFieldMaxPoints;
  for (unsigned i = 0; i < points; ++i) {
    out.add("Point(%.2f, %.2f) ", scaleX(field.x[i], frame), scaleY(field.y[i], frame));
  }
  if (field.debounceTime != 0) out.add("DebounceTime(%.2f) ", debounceSeconds(field.debounceTime));
  if (field.objectSet & 2) {
    out.add("ObjectSet(BoundingBox) ");
    if (field.objectSet & 1) out.add("SetRelation(Covering) ");
  }
  if (field.objectSet & 4) out.add("ObjectSet(Footpoint) ");
  if (field.secondOption != 0 && traceEnabled(70)) {
    tracePrintf("area mode set (%u), do not know what to do?!?", field.secondOption);
  }
  out.add("};\n");
  return out.used();
}

std::size_t writeRouteText(const TrackSettings& route, const ZamScriptFrame& frame, char* buffer,
                           std::size_t room) {
  TextOut out(buffer, room);
  out.add("Route #%u := { ", route.id);
  const unsigned points =
      route.pointCount < kZamRouteMaxPoints ? route.pointCount : kZamRouteMaxPoints;
  for (unsigned i = 0; i < points; ++i) {
    out.add("Point(%.2f, %.2f) ", scaleX(route.x[i], frame), scaleY(route.y[i], frame));
    out.add("Distance(%.2f) ", scaleX(route.width[i], frame));
  }
  if (route.directionMode != 0) out.add("Direction(%u) ", route.directionMode);
  if (route.minCoverage != 0) out.add("MinPercentage(%u) ", route.minCoverage);
  if (route.maxGap != 0) out.add("MaxGap(%u) ", route.maxGap);
  if (route.debounceTime != 0) out.add("DebounceTime(%.2f) ", debounceSeconds(route.debounceTime));
  out.add("};\n");
  return out.used();
}
