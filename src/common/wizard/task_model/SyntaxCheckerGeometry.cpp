// The syntax checker's geometry: points and options, the geometry definitions and the crowd
// fields and counter positions, ids in use, colour histograms and the use of geometry by tasks.
#include <cmath>
#include <cstring>

#include "common/evtmgr/ParserErrorCodes.h"
#include "common/evtmgr/ParserNumber.h"
#include "common/wizard/task_model/RuleScriptDocument.h"
#include "common/wizard/task_model/SyntaxChecker.h"
#include "common/wizard/task_model/WorldStateLimits.h"
#include "platform/crt.h"

namespace {

// Largest id that fits the 16-bit id of a geometry record. checkId refuses anything above it, and
// the setters that skip checkId store 0 instead.
constexpr std::uint32_t kMaxItemId = 0xFFFF;
constexpr std::uint32_t kObjectStateType = 128;  // "ObjectState" (simple states are 129)
constexpr std::uint32_t kObjectsInFieldCode = 132;
constexpr std::uint32_t kSimilarityOption = 316;
constexpr std::uint32_t kOutlierOption = 317;
constexpr std::uint32_t kMaxHundredths = 10000;  // 100 percent

// Clamps instead of letting the cast wrap: -5 becomes 0 and 70000 becomes 65535, where a bare cast
// would turn 70000 into 4464.
std::uint16_t toPixelField(int v) {
  return static_cast<std::uint16_t>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v));
}

// Adding a half before truncating rounds non-negative values to the nearest hundredth, so a colour
// component of 255 becomes 25500. SetCounterColor only passes values from 0 to 255.
std::int32_t hundredths(float v) {
  const double scaled = std::trunc(static_cast<double>(v) * 100.0 + 0.5);
  return static_cast<std::int32_t>(scaled);
}

// Kind of the geometry that an event of a basic kind refers to; 0 for none.
std::uint16_t geometryOfEvent(std::uint32_t kind) {
  switch (kind) {
    case 8: return geometrykind::Line;    // CrossedLine
    case 16:                              // EnteredField
    case 17: return geometrykind::Field;  // LeftField
    case 32: return geometrykind::Route;  // FollowedRoute
    default: return 0;
  }
}

}  // namespace

// ---- Points and options ----

T_ParserHandle SyntaxChecker::AddPoint(float x, float y) {
  // When both axes have equal limits there is no area to test against, so every point passes
  // without a message.
  const bool singlePoint = m_minX == m_maxX && m_minY == m_maxY;
  // The test is written as a negated "inside" so that a NaN coordinate, for which every comparison
  // is false, is reported as well.
  if (!singlePoint && !(x >= m_minX && x <= m_maxX && y >= m_minY && y <= m_maxY)) {
    const TextSpan span = statementSpan();
    setMessage(span, "Point (%g,%g) has not valid range (Valid range: (%d,%d) - (%d,%d)).\n",
               static_cast<double>(x), static_cast<double>(y), clampToInt32(m_minX),
               clampToInt32(m_minY), clampToInt32(m_maxX), clampToInt32(m_maxY));
    char text[64];
    platform::formatClassic(text, sizeof text, "Point(%g,%g)", static_cast<double>(x),
                            static_cast<double>(y));
    mark(span, text);
  }
  // A point outside the range is still converted and stored after its message, so that the point
  // count which acceptDefinition tests includes it.
  const CoordinateScaler& frame = m_document->coordinateFrame();
  const std::uint16_t px = toPixelField(frame.toPixelX(x));
  const std::uint16_t py = toPixelField(frame.toPixelY(y));
  // Points past kMaxPoints are neither stored nor counted, which keeps the arrays in bounds; the
  // base class still gets them. The distance starts at 0 and stays so unless SetRouteDistance
  // follows.
  if (m_pointCount < kMaxPoints) {
    m_pointX[m_pointCount] = px;
    m_pointY[m_pointCount] = py;
    m_distance[m_pointCount] = 0;
    // The normalised copy is kept beside the pixel copy because checkRoute hands these values to
    // the world state, while the geometry records use the pixels.
    m_normalX[m_pointCount] = NormaliseCoordinate(x, m_minX, m_maxX);
    m_normalY[m_pointCount] = NormaliseCoordinate(y, m_minY, m_maxY);
    m_normalDistance[m_pointCount] = 0;
    ++m_pointCount;
  }
  return C_ParserActionRE::AddPoint(px, py);
}

// Applies to the point stored last, not to the one behind the handle, which is only passed on. It
// therefore has to be called after the AddPoint it belongs to and before the next one.
T_ParserHandle SyntaxChecker::SetRouteDistance(T_ParserHandle point, float distance) {
  if (m_pointCount >= 1 && m_pointCount <= kMaxPoints) {
    // Taken from the distance as written, before the clamp below shortens it.
    m_normalDistance[m_pointCount - 1] = NormaliseDistance(distance, m_minX, m_maxX);
  }
  const CoordinateScaler& frame = m_document->coordinateFrame();
  const auto width = static_cast<float>(static_cast<double>(frame.getRight()) - frame.getLeft());
  // The clamped value is used for the pixel distance and for the base class alike. In a frame from
  // -1 to 1 the width is 2, so a distance of 3 becomes 2.
  if (distance > width) distance = width;
  if (m_pointCount >= 1 && m_pointCount <= kMaxPoints) {
    // The distance is laid off from the frame's left edge and the x reached is converted to a
    // pixel: with the left edge at -1, a distance of 0.5 converts x = -0.5.
    m_distance[m_pointCount - 1] =
        toPixelField(frame.toPixelX(static_cast<float>(frame.getLeft()) + distance));
  }
  return C_ParserActionRE::SetRouteDistance(point, distance);
}

// Collects options in the order they are parsed; the Create method of the line, field or route
// reads the list afterwards. Options past kMaxOptions are left out of the list without a message.
void SyntaxChecker::appendOption(std::int32_t kind, std::uint32_t value) {
  if (m_optionCount < kMaxOptions) m_options[m_optionCount++] = Option{kind, value};
}

T_ParserHandle SyntaxChecker::SetDebounceTime(std::uint32_t milliseconds) {
  appendOption(kOptionDebounce, milliseconds);
  return C_ParserActionRE::SetDebounceTime(milliseconds);
}

// Relation and object set are kept as separate options here, but CreateField merges both into the
// one flags byte of a field.
T_ParserHandle SyntaxChecker::SetSetRelation(std::uint32_t relation) {
  appendOption(kOptionRelation, relation);
  return C_ParserActionRE::SetSetRelation(relation);
}

T_ParserHandle SyntaxChecker::SetObjectSet(std::uint32_t objectPoint) {
  appendOption(kOptionObjectSet, objectPoint);
  return C_ParserActionRE::SetObjectSet(objectPoint);
}

T_ParserHandle SyntaxChecker::SetDirection(std::uint32_t direction) {
  appendOption(kOptionDirection, direction);
  return C_ParserActionRE::SetDirection(direction);
}

T_ParserHandle SyntaxChecker::SetMaxGap(std::uint32_t percent) {
  appendOption(kOptionMaxGap, percent);
  return C_ParserActionRE::SetMaxGap(percent);
}

T_ParserHandle SyntaxChecker::SetMinPercentage(std::uint32_t percent) {
  appendOption(kOptionMinPercentage, percent);
  return C_ParserActionRE::SetMinPercentage(percent);
}

// ---- Geometry definitions ----

bool SyntaxChecker::checkId(std::uint32_t number) {
  // Within 1 to 65535 the later cast to 16 bits loses nothing; without this test 65537 would pass
  // as id 1. A failure is reported here, so callers need no message of their own.
  if (number >= 1 && number <= kMaxItemId) return true;
  const TextSpan span = statementSpan();
  setMessage(span, "invalid id.\n");
  mark(span, "");
  return false;
}

bool SyntaxChecker::pointsOutsidePixels() const {
  const CoordinateScaler& frame = m_document->coordinateFrame();
  const int width = frame.getWidth();
  const int height = frame.getHeight();
  // Without a usable image size no point can be judged, so none is called outside.
  if (width < 1 || height < 1) return false;
  for (int i = 0; i < m_pointCount; ++i) {
    // A coordinate equal to the size still passes: with a width of 640, x = 640 is accepted and
    // 641 is not. The fields are unsigned and already clamped at 0, so no lower test is needed.
    if (m_pointX[i] > width || m_pointY[i] > height) return true;
  }
  return false;
}

// The common gate of lines, fields and routes: point count first, then pixel range, then id.
// m_geometry is touched only when all three pass, so after a refusal it still holds its earlier
// content, and the callers must not fill it.
bool SyntaxChecker::acceptDefinition(std::uint32_t number, std::uint16_t kind, int minPoints, int maxPoints) {
  if (m_pointCount < minPoints || m_pointCount > maxPoints) {
    statementReset();
    // The pending error is what makes AddGeometryDefinition skip the record later; the return
    // value only tells the Create method not to fill it.
    m_errorPending = 1;
    return false;
  }
  if (pointsOutsidePixels()) {
    m_errorPending = 1;
    return false;
  }
  if (!checkId(number)) return false;
  // Starting from a blank record keeps values of the previous definition out of this one, and
  // options that the script omits keep their defaults.
  m_geometry = GeometryRecord{};
  m_geometry.kind = kind;
  m_geometry.setId(static_cast<std::uint16_t>(number));
  return true;
}

// Builds the record from the points, colour and options gathered by earlier calls; the handles
// serve only the base class, which is called even when the definition was refused.
T_ParserHandle SyntaxChecker::CreateLine(std::uint32_t number, T_ParserHandle first,
                                         T_ParserHandle second, T_ParserHandle options) {
  if (acceptDefinition(number, geometrykind::Line, kLinePoints, kLinePoints)) {
    LineGeometry& line = m_geometry.line;
    line.pointCount = kLinePoints;
    for (unsigned int i = 0; i < kLinePoints; ++i) {
      line.x[i] = m_pointX[i];
      line.y[i] = m_pointY[i];
    }
    // The colour comes from the last SetCounterColor, already in hundredths. The size of the
    // target array sets the number of bytes, so both arrays need the same element type.
    std::memcpy(line.colour, m_colourHundredths, sizeof line.colour);
    // The list is walked in script order, so when an option is given twice the later value wins.
    for (int i = 0; i < m_optionCount; ++i) {
      if (m_options[i].kind == kOptionDebounce) line.debounceTime = m_options[i].value;
      if (m_options[i].kind == kOptionDirection) line.direction = static_cast<std::uint8_t>(m_options[i].value);
    }
  }
  return C_ParserActionRE::CreateLine(number, first, second, options);
}

T_ParserHandle SyntaxChecker::CreateField(std::uint32_t number, T_ParserHandle first,
                                          T_ParserHandle second, T_ParserHandle points,
                                          T_ParserHandle options) {
  if (acceptDefinition(number, geometrykind::Field, kFieldMinPoints, kFieldMaxPoints)) {
    FieldGeometry& field = m_geometry.field;
    field.pointCount = static_cast<std::uint8_t>(m_pointCount);
    for (int i = 0; i < m_pointCount; ++i) {
      field.x[i] = m_pointX[i];
      field.y[i] = m_pointY[i];
    }
    std::memcpy(field.colour, m_colourHundredths, sizeof field.colour);
    for (int i = 0; i < m_optionCount; ++i) {
      const Option& o = m_options[i];
      if (o.kind == kOptionDebounce) field.debounceTime = o.value;
      // Both options are combined by OR into one byte, so neither erases the other and their order
      // does not matter: values 1 and 4 would give 5. Unlike the debounce time, a repeated option
      // adds bits instead of replacing them.
      if (o.kind == kOptionObjectSet || o.kind == kOptionRelation) {
        field.flags = static_cast<std::uint8_t>(field.flags | o.value);
      }
    }
  }
  return C_ParserActionRE::CreateField(number, first, second, points, options);
}

T_ParserHandle SyntaxChecker::CreateRoute(std::uint32_t number, T_ParserHandle points,
                                          T_ParserHandle options) {
  // Tested ahead of acceptDefinition because that refuses a wrong count without a message of its
  // own. This path also returns before checkRoute, whose arrays are filled by point count.
  if (m_pointCount > static_cast<int>(kRouteMaxPoints)) {
    statementReset();
    setPlainMessage("Too many points defined (maximum number of points: %d).\n", kRouteMaxPoints);
    m_errorPending = 1;
    return C_ParserActionRE::CreateRoute(number, points, options);
  }
  const bool accepted = acceptDefinition(number, geometrykind::Route, kRouteMinPoints, kRouteMaxPoints);
  if (accepted) {
    RouteGeometry& route = m_geometry.route;
    route.pointCount = static_cast<std::uint8_t>(m_pointCount);
    for (int i = 0; i < m_pointCount; ++i) {
      route.x[i] = m_pointX[i];
      route.y[i] = m_pointY[i];
      route.distance[i] = m_distance[i];
    }
    std::memcpy(route.colour, m_colourHundredths, sizeof route.colour);
    for (int i = 0; i < m_optionCount; ++i) {
      const Option& o = m_options[i];
      // Direction, gap and percentage are single bytes in the record; the debounce time below
      // takes the full option value instead.
      const auto value = static_cast<std::uint8_t>(o.value);
      if (o.kind == kOptionDebounce) route.debounceTime = o.value;
      if (o.kind == kOptionDirection) route.direction = value;
      if (o.kind == kOptionMaxGap) route.maxGap = value;
      if (o.kind == kOptionMinPercentage) route.minPercentage = value;
    }
  }
  // The rule engine writes the route whatever the checker thinks of its points and id.
  checkRoute(accepted);
  return C_ParserActionRE::CreateRoute(number, points, options);
}

// Tries the route on the world state, using the normalised points and distances instead of the
// pixels in the record. It has to run before AddGeometryDefinition, since the pending error it may
// set decides whether the record is added there.
void SyntaxChecker::checkRoute(bool recordMade) {
  // Too few points need no second complaint: acceptDefinition has already set the pending error
  // for them.
  if (m_pointCount < static_cast<int>(kRouteMinPoints)) return;
  TrackSettings route;
  route.pointCount = static_cast<std::uint8_t>(m_pointCount);
  for (int i = 0; i < m_pointCount; ++i) {
    route.x[i] = m_normalX[i];
    route.y[i] = m_normalY[i];
    route.width[i] = m_normalDistance[i];
  }
  // Image sides are limited to 16 bits in the same way as pixel coordinates, so an oversized or
  // negative side does not wrap.
  const auto side = [](int v) { return static_cast<std::uint16_t>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v)); };
  if (worldStateBuildsRoute(route, side(m_document->imageWidth()), side(m_document->imageHeight()))) return;
  noteFailure(statementSpan());
  setPlainMessage("Invalid route!\n");
  m_errorPending = 1;
  // Asked for, the route stays out of the document; otherwise the editors keep it to mend.
  if (recordMade && !m_checkRoutes) deliver(statementSpan());
}

// Turns the document's answer into a message, a mark and a delivery. Results other than the three
// listed return silently, and silentExisting mutes only the duplicate id, not a bad id or a full
// table.
void SyntaxChecker::reportAddResult(int result, bool silentExisting) {
  const TextSpan span = statementSpan();
  switch (result) {
    case kGeometryBadId: setMessage(span, "invalid id.\n"); break;
    case kGeometryFull: setMessage(span, "maximum number of geometry objects exceeded."); break;
    case kGeometryExists:
      if (silentExisting) return;
      setMessage(span, "id exists.");
      break;
    default: return;
  }
  mark(span, "");
  deliver(m_tokenSpan);
}

T_ParserHandle SyntaxChecker::AddGeometryDefinition(T_ParserHandle definition) {
  // The record was filled by the preceding Create call. After a pending error it may be stale or
  // incomplete, so it is not added, while the base class still gets its call.
  if (!m_errorPending) {
    m_geometry.span = m_tokenSpan;
    reportAddResult(m_document->addGeometryRecord(m_geometry), false);
  }
  // Cleared whether or not the record was added, so that the next one does not inherit this
  // position; CounterDisplayOption relies on the span to see whether one was already set.
  m_geometry.span = kEmptyTextSpan;
  return C_ParserActionRE::AddGeometryDefinition(definition);
}

// ---- Detectors, crowd fields and counters ----

void SyntaxChecker::setIdMask(int triple, int mask, std::uint32_t id) {
  // Only ids 1 to 32 are entered in a mask; id 33, for example, changes nothing and gives no
  // message. Triple 0 is used for states and events, triple 1 for loitering, counters and colour
  // histograms.
  if (id < 1 || id > 32) return;
  m_document->idMasks().triple(triple).mask(mask).set(static_cast<int>(id), true);
}

T_ParserHandle SyntaxChecker::CreateFlowDetector(std::uint32_t number) {
  // The result is not used: a bad id is reported, and the detector is still passed to the base
  // class. No id mask is kept for this kind.
  checkId(number);
  return C_ParserActionRE::CreateFlowDetector(number);
}

T_ParserHandle SyntaxChecker::CreateCrowdDensityEstimator(std::uint32_t number) {
  checkId(number);
  return C_ParserActionRE::CreateCrowdDensityEstimator(number);
}

T_ParserHandle SyntaxChecker::CreateLoitering(std::uint32_t number, std::uint32_t radius,
                                              std::uint32_t milliseconds) {
  // A refused id must not reach the mask, so the bit is set only after the check.
  if (checkId(number)) setIdMask(1, RuleScriptDocument::kLoiteringIds, number);
  return C_ParserActionRE::CreateLoitering(number, radius, milliseconds);
}

T_ParserHandle SyntaxChecker::SetDetectorField(std::uint32_t field) {
  // Clearing the top bit keeps the cast to int from going negative. The same mask is applied
  // wherever a field, line or route number is counted as used.
  m_document->countGeometryUse(static_cast<int>(field & 0x7FFFFFFF), geometrykind::Field);
  return C_ParserActionRE::SetDetectorField(field);
}

T_ParserHandle SyntaxChecker::SetCrowdDensityField(std::uint32_t field) {
  // A crowd field has no definition text of its own to point to, so its span is an empty one just
  // before the insert position: 120 gives 119 to 119, and 0 stays at 0.
  const int p = m_document->findInsertLine(1);
  m_geometry = GeometryRecord{};
  m_geometry.kind = geometrykind::CrowdField;
  // A number too large for 16 bits becomes 0 instead of wrapping to the id of some other field.
  m_geometry.setId(static_cast<std::uint16_t>(field <= kMaxItemId ? field : 0));
  m_geometry.span.first_offset = p > 0 ? p - 1 : 0;
  m_geometry.span.last_offset = m_geometry.span.first_offset;
  // The same field may be named more than once, so an existing id is not an error here. Its use is
  // counted below each time, whatever the add returned.
  reportAddResult(m_document->addGeometryRecord(m_geometry), true);
  m_document->countGeometryUse(m_geometry.id, geometrykind::CrowdField);
  m_geometry.span = kEmptyTextSpan;
  return C_ParserActionRE::SetCrowdDensityField(field);
}

T_ParserHandle SyntaxChecker::SetCounterPosition(float x, float y) {
  // Fills only the position in the shared record; nothing is added to the document until
  // addCounterRecord runs for the counter. Unlike AddPoint there is no range message, the pixels
  // are just clamped.
  const CoordinateScaler& frame = m_document->coordinateFrame();
  m_geometry.counter.x = toPixelField(frame.toPixelX(x));
  m_geometry.counter.y = toPixelField(frame.toPixelY(y));
  // The option's own extent, its last offset on the closing parenthesis.
  m_geometry.span = statementSpan();
  m_geometry.span.last_offset -= 1;
  // Without this flag addCounterRecord only notes the counter's id and makes no geometry record.
  m_counterHasPosition = true;
  return C_ParserActionRE::SetCounterPosition(x, y);
}

T_ParserHandle SyntaxChecker::CounterDisplayOption(T_ParserHandle option) {
  // Only a span still at zero is set, so the extent of a position or of an earlier display option
  // is kept.
  if (m_geometry.span.first_offset == 0 && m_geometry.span.last_offset == 0) {
    m_geometry.span = statementSpan();
    m_geometry.span.last_offset -= 1;
  }
  return C_ParserActionRE::CounterDisplayOption(option);
}

// Keeps each component both as given and in hundredths. Lines, fields and routes copy the
// hundredths, so the colour has to be set before their Create call.
T_ParserHandle SyntaxChecker::SetCounterColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const std::uint8_t values[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    m_colour[i] = values[i];
    m_colourHundredths[i] = hundredths(m_colour[i]);
  }
  return C_ParserActionRE::SetCounterColor(red, green, blue);
}

void SyntaxChecker::addCounterRecord(std::uint32_t number) {
  setIdMask(1, RuleScriptDocument::kCounterIds, number);
  if (m_counterHasPosition) {
    // The record is completed field by field and not blanked first, because the position, text and
    // span set by the counter's options are already in it.
    m_geometry.kind = geometrykind::CounterPosition;
    m_geometry.setId(static_cast<std::uint16_t>(number <= kMaxItemId ? number : 0));
    m_geometry.counter.debounceTime = 0;
    if (!m_errorPending) reportAddResult(m_document->addGeometryRecord(m_geometry), false);
  }
  // Position and text belong to this counter only.
  m_geometry.span = kEmptyTextSpan;
  std::memset(m_geometry.counter.text, 0, sizeof m_geometry.counter.text);
  m_geometry.counter.x = 0;
  m_geometry.counter.y = 0;
  m_counterHasPosition = false;
}

T_ParserHandle SyntaxChecker::SetCounterState(std::uint32_t number, T_ParserHandle event,
                                              std::uint32_t external) {
  addCounterRecord(number);
  return C_ParserActionRE::SetCounterState(number, event, external);
}

T_ParserHandle SyntaxChecker::SetCounterExpr(std::uint32_t number, T_ParserHandle expression,
                                             std::uint32_t external) {
  addCounterRecord(number);
  return C_ParserActionRE::SetCounterExpr(number, expression, external);
}

// ---- Colour histograms and the required level ----

T_ParserHandle SyntaxChecker::CreateColorHistogram(std::uint32_t number, T_ParserHandle colours,
                                                   T_ParserHandle options) {
  // Similarity and attribute expressions raise the same level, so using any one of the three
  // constructs is enough to require it.
  m_document->raiseRequiredLevel(kColourRequiredLevel);
  setIdMask(1, RuleScriptDocument::kColourHistogramIds, number);
  return C_ParserActionRE::CreateColorHistogram(number, colours, options);
}

T_ParserHandle SyntaxChecker::CreateSimilarToColorExpr(std::uint32_t histogram, T_ParserHandle object) {
  m_document->raiseRequiredLevel(kColourRequiredLevel);
  return C_ParserActionRE::CreateSimilarToColorExpr(histogram, object);
}

T_ParserHandle SyntaxChecker::CreateHasAttributeExpr(std::uint32_t code, T_ParserHandle object) {
  m_document->raiseRequiredLevel(kColourRequiredLevel);
  return C_ParserActionRE::CreateHasAttributeExpr(code, object);
}

T_ParserHandle SyntaxChecker::SetHistogramOption(std::uint32_t which, std::uint32_t value) {
  // The percentage sits in the low 16 bits as hundredths, and the upper bits are ignored by this
  // test. A value of 12050 is over 10000 and is marked as 120.500000. Other option codes pass
  // unchecked.
  if ((which == kSimilarityOption || which == kOutlierOption) && (value & 0xFFFF) > kMaxHundredths) {
    const TextSpan span = statementSpan();
    setMessage(span, which == kSimilarityOption ? "similarity not within 0-100\n"
                                                : "outlier value not within 0-100\n");
    char text[32];
    platform::formatClassic(text, sizeof text, "%f", (value & 0xFFFF) / 100.0);
    mark(span, text);
  }
  return C_ParserActionRE::SetHistogramOption(which, value);
}

T_ParserHandle SyntaxChecker::BeginColorList(T_ParserHandle colour) {
  // The first colour arrives with this call, so counting starts at 1 and AddHistogramColor adds
  // one for each further colour.
  m_colourCount = 1;
  return C_ParserActionRE::BeginColorList(colour);
}

T_ParserHandle SyntaxChecker::AddHistogramColor(T_ParserHandle colours, T_ParserHandle colour) {
  ++m_colourCount;
  const TextSpan span = statementSpan();
  // The count is tested first, so a list that is too long gets that message alone, even when its
  // weights also exceed the limit. Weights of 200 and 56 sum to 256 and are the first total to be
  // reported.
  if (m_colourCount > kMaxColours) {
    setMessage(span, "too many colors defined (max. %d)!", kMaxColours);
    mark(span, "");
  } else if (m_weightSum > 255) {
    setMessage(span, "sum of weights (%u) in histogram not within 0-255\n", m_weightSum);
    mark(span, "");
  }
  return C_ParserActionRE::AddHistogramColor(colours, colour);
}

T_ParserHandle SyntaxChecker::SetHistogramColorHsv(std::uint32_t hue, std::uint32_t saturation,
                                                   std::uint32_t value, std::uint32_t weight) {
  const TextSpan span = statementSpan();
  // Sixteen characters hold any 32-bit number, which has at most ten digits, and its terminator.
  char text[16];
  auto report = [&](const char* format, std::uint32_t number) {
    setMessage(span, format, number);
    platform::formatClassic(text, sizeof text, "%u", number);
    mark(span, text);
  };
  // The four range tests are independent: hue 400 with saturation 120 gives two reports. None of
  // them returns early, so the conversion below still runs.
  if (hue > 360) report("hue value %u not within 0-360\n", hue);
  if (saturation > 100) report("saturation value %u not within 0-100\n", saturation);
  // Added before the weight's own test, so the total that AddHistogramColor checks also contains a
  // weight that is out of range.
  m_weightSum += weight;
  if (weight > 255) report("weight %u not within 0-255\n", weight);
  if (value > 100) report("gray value %u not within 0-100\n", value);
  // The rule engine puts the colour into its bin through the world state's conversion and
  // refuses it as the rule language does when that fails or the bin overflows.
  std::uint32_t bin = 0;
  if (!m_colourConversion.hsvToBin(hue, saturation, value, bin)) {
    SetSyntaxError("HSV", kParserErrValueOutOfRange);
  } else if (!m_component.AddColour(bin, weight)) {
    setMessage(span, "sum of weights (%u) in histogram not within 0-255\n", m_weightSum);
    SetSyntaxError("sum of HSV weights", kParserErrValueOutOfRange);
  }
  return C_ParserActionRE::SetHistogramColorHsv(hue, saturation, value, weight);
}

void SyntaxChecker::ComponentDeclared(std::uint32_t symbolType, std::uint32_t number, const char* name) {
  // The world state refuses a primitive that its table cannot number or that does not fit its
  // budgets; what it refuses takes nothing of them.
  const WorldStateCost cost = worldStateCostOf(symbolType);
  // A maxNumber of 0 means that the type has no numbering limit.
  const bool numbered = cost.maxNumber == 0 || number <= cost.maxNumber;
  const bool fits = m_objectStateBytes + cost.objectStateBytes <= worldStateObjectStateBudget() &&
                    m_storeBytes + cost.storeBytes <= worldStateStoreBudget();
  // The totals grow only on acceptance. With 90 of 100 bytes taken, a component of 20 is refused
  // and one of 10 after it still fits.
  if (numbered && fits) {
    m_objectStateBytes += cost.objectStateBytes;
    m_storeBytes += cost.storeBytes;
  } else {
    const TextSpan span = statementSpan();
    setMessage(span, "Error could not create geometry component %s %u\n", name, number);
    refuse(span, "");
  }
  C_ParserActionRE::ComponentDeclared(symbolType, number, name);
}

// ---- States, events and the use of geometry ----

T_ParserHandle SyntaxChecker::CreateState(std::uint32_t type, std::uint32_t number,
                                          T_ParserHandle condition, std::uint32_t external) {
  // One external state or event is enough to enable the task being parsed; internal ones leave the
  // flag as it is.
  if (m_inTask && external) m_currentTask.setEnabled(1);
  // Type 128 goes to the object state mask and every other type to the simple state mask, so equal
  // numbers of the two sorts do not collide.
  setIdMask(0, type == kObjectStateType ? RuleScriptDocument::kObjectStateIds
                                        : RuleScriptDocument::kSimpleStateIds,
            number);
  return C_ParserActionRE::CreateState(type, number, condition, external);
}

T_ParserHandle SyntaxChecker::CreateEvent(std::uint32_t kind, std::uint32_t number,
                                          T_ParserHandle expression, std::uint32_t external) {
  if (m_inTask && external) m_currentTask.setEnabled(1);
  setIdMask(0, RuleScriptDocument::kEventIds, number);
  return C_ParserActionRE::CreateEvent(kind, number, expression, external);
}

T_ParserHandle SyntaxChecker::CreateBasicEvent(std::uint32_t kind, std::uint32_t number) {
  const std::uint16_t geometry = geometryOfEvent(kind);
  // Kinds that geometryOfEvent maps to 0 refer to no line, field or route, so their number is not
  // counted as a use.
  if (geometry != 0) m_document->countGeometryUse(static_cast<int>(number & 0x7FFFFFFF), geometry);
  return C_ParserActionRE::CreateBasicEvent(kind, number);
}

T_ParserHandle SyntaxChecker::CreateInsideAreaExpr(std::uint32_t field, T_ParserHandle object) {
  m_document->countGeometryUse(static_cast<int>(field & 0x7FFFFFFF), geometrykind::Field);
  return C_ParserActionRE::CreateInsideAreaExpr(field, object);
}

T_ParserHandle SyntaxChecker::CreateStateExpr(std::uint32_t code, std::uint32_t number) {
  // Only for this code is the number a field id; for other codes it is passed on without touching
  // the use counts.
  if (code == kObjectsInFieldCode) {
    m_document->countGeometryUse(static_cast<int>(number & 0x7FFFFFFF), geometrykind::Field);
  }
  return C_ParserActionRE::CreateStateExpr(code, number);
}
