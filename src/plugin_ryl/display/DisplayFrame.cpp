// What the display draws, in which order and from which data: the GDI+ frame into the dirty
// rectangle of the back buffer, the scene-graph frame as one time-windowed group, each object in
// both back ends, the letter tags made after a frame, faces, crowd levels and line items.
#include <algorithm>
#include <cstdio>

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/SceneChain.h"
#include "platform/codepage.h"
#include "platform/gdiplus/gdiplus.h"
#include "plugin_ryl/display/DisplayMath.h"
#include "plugin_ryl/display/DisplayVCD.h"

using display::truncD;
using display::truncF;

namespace {

constexpr std::uint32_t kIdTextColour = 0xFF000000;
constexpr float kBoxPenWidth = 0.1f;
constexpr float kNodeWidth = 0.3f;
constexpr float kLineItemFont = 9.0f;
// The scene-graph frame is shown for 10 s of stream time unless a newer one replaces it.
constexpr Time64 kFrameWindow = 900000;
// Room for 31 characters and the terminator; a 32-bit decimal needs at most 10.
constexpr int kTextRoom = 32;

// A decimal number (or a formatted text of digits) as UTF-16.
struct Text16 {
  char16_t at[kTextRoom] = {};
  explicit Text16(const char* ascii) {
    // The loop leaves the last element alone, so the zeroed array always ends in a terminator and
    // longer text is cut off.
    for (int i = 0; i + 1 < kTextRoom && ascii[i] != 0; ++i) at[i] = static_cast<char16_t>(ascii[i]);
  }
};

// Callers pass decimal(...).at straight into a call. The temporary lives until that full
// expression ends, so the pointer must not be kept beyond it.
Text16 decimal(std::uint32_t value) {
  char text[kTextRoom];
  std::snprintf(text, sizeof text, "%u", value);
  return Text16(text);
}

// Touching edges count as meeting: a dirty rectangle at X 10 with width 20 meets a box starting at
// 30 but not one starting at 31. The sums are 64-bit so that large coordinates cannot overflow.
bool rectangleMeets(const Rect& dirty, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return !(dirty.X > x2 || std::int64_t{dirty.X} + dirty.Width < x1 || dirty.Y > y2 ||
           std::int64_t{dirty.Y} + dirty.Height < y1);
}

}  // namespace

void DisplayVCD::draw(const Rect* dirty) {
  if (builderMode()) {
    // The scene-graph frame is always built whole; the dirty rectangle matters only to GDI+.
    buildFrame();
  } else {
    drawFrame(dirty);
  }
}

// ---- GDI+ frame ----

void DisplayVCD::drawFrame(const Rect* dirty) {
  // Later calls paint over earlier ones, so the order below is the stacking order: the crowd
  // levels lie lowest, the object overlays cover the trails, and the tags come on top of the boxes
  // and the dome.
  if (m_canvas == nullptr || dirty == nullptr) return;
  drawCrowdLevels();
  if (m_motionPending) {
    m_cellGrid.setGraphics(m_graphics);
    m_cellGrid.draw(dirty);
  }
  drawCellRegions();
  drawFaces();
  drawTrackingMap();
  if (option(kOptionAlarmBars)) {
    drawAlarmStateBars(dirty);
    drawAlarmFlagBars(dirty);
  }
  if (option(kOptionTrails)) drawTrails(dirty);
  drawObjects(dirty, false);
  for (std::uint32_t i = 0; i < m_boxList.getCount(); ++i) drawListBox(m_boxList.getBox(i), m_colours.flame);
  // The smoke boxes are kept per frame slot, while the flame boxes come from a single list.
  const C_VCDDetectionInfo& smoke = m_slotBoxLists[m_currentSlot];
  for (std::uint32_t i = 0; i < smoke.getCount(); ++i) drawListBox(smoke.getBox(i), m_colours.smoke);
  if (m_domeMode != kDomeNone && m_domeMode != kDomeNoPosition) {
    // Steady white and the modes above kDomeNoPosition use pen 0, steady black uses pen 1. The
    // remaining modes keep the index as it stands.
    if (m_domeMode == kDomeSteadyWhite || m_domeMode > kDomeNoPosition) m_domePenIndex = 0;
    if (m_domeMode == kDomeSteadyBlack) m_domePenIndex = 1;
    if (m_domePath != nullptr && m_graphics != nullptr) {
      if (m_domeBrush != nullptr) GdipFillPath(m_graphics, m_domeBrush, m_domePath);
      if (m_domePens[m_domePenIndex] != nullptr) GdipDrawPath(m_graphics, m_domePens[m_domePenIndex], m_domePath);
    }
  }
  drawTags(dirty);
  afterDraw();
}

void DisplayVCD::drawObjects(const Rect* dirty, bool builder) {
  FrameSlot& slot = currentSlot();
  if (slot.total() == 0) return;
  // Drawing moves the flags' anchors through beginFlag. The flag areas are therefore invalidated
  // here with the old anchors and again after the loop with the new ones.
  if (!builder) invalidateObjectFlags();
  // A dome that follows "the" object: with exactly one in the frame, that one.
  if (m_domeMode == kDomeFastBlink && slot.total() == 1) m_configInfo.value = slot.recordAt(0)->objectId;
  for (std::uint32_t i = 0; i < slot.total(); ++i) {
    DisplayObjectRecord& r = *slot.recordAt(i);
    if (builder) {
      buildObject(r);
    } else {
      drawObjectOverlay(dirty, r);
    }
  }
  if (!builder) invalidateObjectFlags();
}

void DisplayVCD::drawBox(const DisplayObjectRecord& record) {
  const C_VCDObjectShape& s = record.currentShape;
  const INT x1 = truncF(static_cast<float>(s.boxMin.x) * m_scaleX);
  const INT y1 = truncF(static_cast<float>(s.boxMin.y) * m_scaleY);
  const INT x2 = truncF(static_cast<float>(s.boxMax.x) * m_scaleX);
  const INT y2 = truncF(static_cast<float>(s.boxMax.y) * m_scaleY);
  const bool marked = record.flagBit(kObjectDiamond) || record.flagBit(kObjectSelected);
  GpPen* pen = nullptr;
  // The colour depends on the record, so each box has its own pen. Nothing may return between here
  // and GdipDeletePen, or the pen would leak.
  if (GdipCreatePen1(marked ? m_colours.objectSelected : record.colour, kBoxPenWidth, UnitWorld, &pen) != Ok) return;
  if (record.flagBit(kObjectDiamond)) {
    // The midpoint sum is 64-bit so that it cannot overflow; edges at 10 and 25 give 17.
    const INT mx = display::clamp32((std::int64_t{x1} + x2) / 2);
    const INT my = display::clamp32((std::int64_t{y1} + y2) / 2);
    const GpPoint diamond[5] = {{mx, y1}, {x2, my}, {mx, y2}, {x1, my}, {mx, y1}};
    GdipDrawLinesI(m_graphics, pen, diamond, 5);
  } else {
    // GdipDrawLinesI does not close a figure, hence the repeated first corner.
    const GpPoint box[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    GdipDrawLinesI(m_graphics, pen, box, 5);
  }
  GdipDeletePen(pen);
}

void DisplayVCD::drawObjectOverlay(const Rect* dirty, DisplayObjectRecord& record) {
  if (record.hasShape && record.currentShape.isValid()) {
    const C_VCDObjectShape& s = record.currentShape;
    const std::int32_t x1 = truncF(static_cast<float>(s.boxMin.x) * m_scaleX);
    const std::int32_t y1 = truncF(static_cast<float>(s.boxMin.y) * m_scaleY);
    const std::int32_t x2 = truncF(static_cast<float>(s.boxMax.x) * m_scaleX);
    const std::int32_t y2 = truncF(static_cast<float>(s.boxMax.y) * m_scaleY);
    // An object whose box misses the dirty rectangle is skipped entirely, its flag included.
    // Objects without a valid shape never get to this test and may still draw a flag.
    if (dirty != nullptr && !rectangleMeets(*dirty, x1, y1, x2, y2)) return;
    if (m_graphics != nullptr && option(kOptionBoxes)) drawBox(record);
    if (option(kOptionHeadFlag) && record.head) {
      // The head box stands for the whole object: outline, id and flag are left out.
      drawHeadBox(record);
      return;
    }
    if (option(kOptionOutlines)) drawObjectOutline(record);
    // Only the last three digits of the id are shown, without leading zeros: 12345 appears as 345
    // and 2007 as 7.
    if (m_showObjectId) drawText(x1, y1, kIdTextColour, decimal(record.objectId % 1000).at);
  }
  // A current pick restarts the countdown and shows the flag even for an object without class,
  // head or face. Otherwise the flag needs one of these three, and a record picked earlier still
  // restarts the countdown.
  if (isPickedNow(record)) {
    record.picked = true;
    m_pickCountdown = kPickCountdown;
    drawObjectFlag(record, false);
  } else if (record.head || record.faceShape || record.objectClass != 0) {
    if (record.picked) m_pickCountdown = kPickCountdown;
    drawObjectFlag(record, false);
  }
}

// ---- Scene-graph frame ----

void DisplayVCD::buildFrame() {
  if (m_canvas == nullptr || m_builder == nullptr) return;
  SG::Builder4& b = *m_builder;
  // Every node added from here to endGroup becomes part of this one group, so the build calls in
  // between must leave their own groups closed.
  b.beginGroup();
  buildCrowdLevels();
  buildLineItems();
  buildFaces();
  buildDomeState();
  if (m_motionPending) {
    // There is no dirty rectangle in this mode, so the grid is built for the full frame.
    const Rect frame{0, 0, static_cast<INT>(m_frameWidth), static_cast<INT>(m_frameHeight)};
    m_cellGrid.build(&frame, m_builder);
    buildCellRegions();
  }
  buildTrackingMap();
  if (option(kOptionAlarmBars)) {
    buildAlarmStateBars();
    buildAlarmFlagBars();
  }
  drawObjects(nullptr, true);
  if (option(kOptionOutlines) || option(kOptionBoxes)) {
    // The predicate does the drawing as well: buildTagItem adds the tag's nodes, and a false
    // result removes the tag. remove_if applies it exactly once to each element, so no tag is
    // built twice.
    m_tags.erase(std::remove_if(m_tags.begin(), m_tags.end(),
                                [this](const TagItem& t) {
                                  return !buildTagItem(t.rect, t.colour, t.countdown, t.startTime, t.text);
                                }),
                 m_tags.end());
  } else {
    pruneTags();
  }
  for (std::uint32_t i = 0; i < m_boxList.getCount(); ++i) buildListBox(m_boxList.getBox(i), m_colours.flame);
  const C_VCDDetectionInfo& smoke = m_slotBoxLists[m_currentSlot];
  for (std::uint32_t i = 0; i < smoke.getCount(); ++i) buildListBox(smoke.getBox(i), m_colours.smoke);
  afterDraw();
  // The group reaches the output only inside the time window, so all nodes of the frame appear and
  // expire together.
  const SG::NodeRef group = b.endGroup();
  b.addNode(b.timeWindow(m_frameTime, m_frameTime + kFrameWindow, group));
}

void DisplayVCD::buildBox(const DisplayObjectRecord& record, float x1, float y1, float x2, float y2) {
  std::uint32_t colour = record.colour;
  // A scratch buffer shared by all objects: it needs room for five points, and its contents last
  // only until the next user overwrites them.
  SG::PointF* points = m_outlinePoints;
  if (record.flagBit(kObjectDiamond)) {
    const float mx = static_cast<float>(truncF((x1 + x2) * 0.5f));
    const float my = static_cast<float>(truncF((y1 + y2) * 0.5f));
    const SG::PointF diamond[5] = {{mx, y1}, {x2, my}, {mx, y2}, {x1, my}, {mx, y1}};
    std::copy(diamond, diamond + 5, points);
    // The diamond shape alone does not change the colour here; it takes the selection colour only
    // while m_domeMarking is set.
    if (m_domeMarking) colour = m_colours.objectSelected;
  } else {
    const SG::PointF box[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    std::copy(box, box + 5, points);
  }
  // Without a dome the box is a plain polyline. In every other dome mode the outline is built with
  // the object's id, which ties it to that object.
  if (m_domeMode == kDomeNone) {
    buildPolyline(colour, kNodeWidth, points, 5);
  } else {
    buildKeyedOutline(record.objectId, colour, points, 5, false);
  }
}

void DisplayVCD::buildObject(DisplayObjectRecord& record) {
  if (m_canvas == nullptr || m_builder == nullptr) return;
  if (record.currentShape.isValid()) {
    const C_VCDObjectShape& s = record.currentShape;
    const float x1 = static_cast<float>(s.boxMin.x) * m_scaleX;
    const float y1 = static_cast<float>(s.boxMin.y) * m_scaleY;
    const float x2 = static_cast<float>(truncF(static_cast<float>(s.boxMax.x) * m_scaleX));
    const float y2 = static_cast<float>(truncF(static_cast<float>(s.boxMax.y) * m_scaleY));
    if (option(kOptionBoxes) && x2 != x1 && y2 != y1) buildBox(record, x1, y1, x2, y2);
    // Unlike in drawObjectOverlay, the head box does not end the work here: outline, trail, id and
    // flag can still follow.
    if (option(kOptionHeadFlag) && record.head) buildHeadBox(record);
    if (option(kOptionOutlines)) buildObjectOverlay(record);
    // Trails are built object by object in this mode, whereas the GDI+ frame draws them in one
    // pass before the objects.
    if (option(kOptionTrails)) buildTrail(record.objectId);
    if (m_showObjectId) buildText(x1, y1, kIdTextColour, decimal(record.objectId % 1000).at);
  }
  if (isPickedNow(record)) {
    record.picked = true;
    m_pickCountdown = kPickCountdown;
    buildObjectFlag(record, false);
  } else if (record.head || record.faceShape || record.objectClass != 0) {
    if (record.picked) m_pickCountdown = kPickCountdown;
    buildObjectFlag(record, false);
  }
}

void DisplayVCD::buildHeadBox(const DisplayObjectRecord& record) {
  const C_VCDObjectShape& s = record.currentShape;
  const float x1 = static_cast<float>(truncF(static_cast<float>(s.boxMin.x) * m_scaleX));
  const float y1 = static_cast<float>(truncF(static_cast<float>(s.boxMin.y) * m_scaleY));
  const float x2 = static_cast<float>(truncF(static_cast<float>(s.boxMax.x) * m_scaleX));
  const float y2 = static_cast<float>(truncF(static_cast<float>(s.boxMax.y) * m_scaleY));
  // At a scale of 0.25, edges at 5 and 7 both land on pixel 1; a box that collapses like this is
  // dropped along with its text.
  if (x2 == x1 || y2 == y1) return;
  const std::uint32_t colour = record.flagBit(kObjectAlarm) ? record.colour : m_colours.face;
  // buildObject puts the object id at the top of the box, so this number goes 8 lower to keep the
  // two apart.
  if (m_showObjectId && record.classDetail != 0) buildText(x1, y1 + 8.0f, colour, decimal(record.classDetail).at);
  const SG::PointF box[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  buildPolyline(colour, kNodeWidth, box, 5);
}

// ---- Tags after a frame ----

void DisplayVCD::updateObjectTags() {
  if (builderMode()) {
    updateObjectTagsBuilder();
  } else {
    updateObjectTagsGdi();
  }
}

Rect DisplayVCD::tagArea(const DisplayObjectRecord& record, bool rounded) const {
  const C_VCDObjectShape& s = record.currentShape;
  const double sx = rounded ? static_cast<double>(std::lround(m_scaleX)) : static_cast<double>(m_scaleX);
  const double sy = rounded ? static_cast<double>(std::lround(m_scaleY)) : static_cast<double>(m_scaleY);
  const std::int32_t x = truncD((static_cast<double>(s.boxMin.x) - 1.0) * sx);
  const std::int32_t y = truncD((static_cast<double>(s.boxMin.y) - 1.0) * sy);
  // The difference of two 32-bit edges may not fit into 32 bits, so it is formed in 64 and clamped
  // on return.
  const std::int64_t w = std::int64_t{truncD((static_cast<double>(s.boxMax.x) + 1.0) * sx)} - x;
  const std::int64_t h = std::int64_t{truncD((static_cast<double>(s.boxMax.y) + 1.0) * sy)} - y;
  return Rect{x, y, display::clamp32(w), display::clamp32(h)};
}

void DisplayVCD::updateObjectTagsGdi() {
  // Adds a margin of 2 pixels on every side, hence 4 on width and height: an area at 18 with width
  // 24 is marked from 16 with width 28.
  const auto mark = [this](const Rect& r) {
    addDirtyRect(display::clamp32(std::int64_t{r.X} - 2), display::clamp32(std::int64_t{r.Y} - 2),
                 display::clamp32(std::int64_t{r.Width} + 4), display::clamp32(std::int64_t{r.Height} + 4));
  };
  // The areas of the previous frame are marked too, so that what was drawn there is repainted
  // after an object has moved or gone.
  FrameSlot& previous = previousSlot();
  for (std::uint32_t i = 0; i < previous.total(); ++i) {
    const DisplayObjectRecord& r = *previous.recordAt(i);
    if (r.hasShape && r.currentShape.isValid()) mark(tagArea(r, false));
  }
  FrameSlot& slot = currentSlot();
  for (std::uint32_t i = 0; i < slot.total(); ++i) {
    const DisplayObjectRecord& r = *slot.recordAt(i);
    if (!r.hasShape || !r.currentShape.isValid()) continue;
    const Rect area = tagArea(r, false);
    const std::uint8_t f = r.objectFlags;
    const std::uint32_t colour = (f & kObjectAlarm) != 0 ? m_colours.alarm : m_colours.text;
    if ((f & kObjectTagX) != 0) {
      // S wins over T, and X is used when neither is set or letters are switched off.
      const char16_t* letter = !m_tagLetters ? u"X" : (f & kObjectTagS) != 0 ? u"S" : (f & kObjectTagT) != 0 ? u"T" : u"X";
      m_tags.emplace_back(area, colour, letter);
    }
    // Tested independently of the tag above, so one object can receive two tags for the same area.
    if ((f & kObjectAuxiliary) != 0) m_tags.emplace_back(area, colour, m_tagLetters && (f & kObjectTagT) != 0 ? u"P" : u"I");
    mark(area);
    // The id text can be larger than a small object's box, so its room is marked separately.
    if (m_showObjectId) addDirtyRect(area.X, area.Y, 15, 8);
  }
  invalidateObjectFlags();
}

void DisplayVCD::updateObjectTagsBuilder() {
  FrameSlot& slot = currentSlot();
  for (std::uint32_t i = 0; i < slot.total(); ++i) {
    const DisplayObjectRecord& r = *slot.recordAt(i);
    if (!r.currentShape.isValid()) continue;
    // This path uses the rounded scales, so its areas can differ from those of the GDI+ path at
    // fractional scales.
    const Rect area = tagArea(r, true);
    const std::uint8_t f = r.objectFlags;
    const bool alarm = (f & kObjectAlarm) != 0;
    const std::uint32_t objectColour = alarm ? m_colours.alarm : m_colours.object;
    const std::uint32_t textColour = alarm ? m_colours.alarm : m_colours.text;
    if ((f & kObjectTagX) != 0) {
      if (!m_tagLetters) {
        m_tags.emplace_back(area, objectColour, u"X", m_frameTime);
      } else if ((f & kObjectTagS) != 0) {
        // This tag takes the text colour and no start time; the other tags made here take the
        // object colour and the time of the frame.
        m_tags.emplace_back(area, textColour, u"S");
      } else if ((f & kObjectTagT) != 0) {
        m_tags.emplace_back(area, objectColour, u"T", m_frameTime);
      }
    }
    if ((f & kObjectAuxiliary) != 0)
      m_tags.emplace_back(area, objectColour, m_tagLetters && (f & kObjectTagT) != 0 ? u"P" : u"I", m_frameTime);
  }
}

void DisplayVCD::drawTags(const Rect*) {
  if (!option(kOptionOutlines) && !option(kOptionBoxes)) return;
  // The lowest bit of the countdown selects the colour: 5 shows the tag's own, 4 the dark one, so
  // the tag blinks as the countdown steps. All tags are drawn, whatever the dirty rectangle.
  for (const TagItem& tag : m_tags)
    drawTagItem(tag.rect, (tag.countdown & 1) != 0 ? tag.colour : m_colours.tagDark, tag.text);
}

// ---- Faces, crowd levels, line items ----

void DisplayVCD::drawFaces() {
  for (const FaceEntry& entry : m_faces) drawFaceBox(entry);
}

void DisplayVCD::buildFaces() {
  for (const FaceEntry& entry : m_faces) buildFace(entry);
}

void DisplayVCD::buildFace(const FaceEntry& entry) {
  if (m_builder == nullptr) return;
  const float x1 = static_cast<float>(truncF(static_cast<float>(entry.x1) * m_scaleX));
  const float y1 = static_cast<float>(truncF(static_cast<float>(entry.y1) * m_scaleY));
  const float x2 = static_cast<float>(truncF(static_cast<float>(entry.x2) * m_scaleX));
  const float y2 = static_cast<float>(truncF(static_cast<float>(entry.y2) * m_scaleY));
  if (x1 == x2 || y1 == y2) return;
  // The two numbers stand 8 and 16 below the top of the box, one under the other. An id of 0
  // suppresses both, and unlike object ids they are shown in full.
  if (m_showObjectId && entry.objectId != 0) {
    buildText(x1, y1 + 8.0f, m_colours.face, decimal(entry.objectId).at);
    buildText(x1, y1 + 16.0f, m_colours.face, decimal(entry.value).at);
  }
  const SG::PointF box[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  buildPolyline(m_colours.face, kNodeWidth, box, 5);
}

void DisplayVCD::drawCrowdLevels() {
  if (!m_showCrowdLevel) return;
  // The count comes with the data, so it is limited to the maximum number of entries before it is
  // used to index the levels.
  const std::uint32_t count = std::min<std::uint32_t>(m_crowd.count, kVcdMaxCrowdDensityEntries);
  for (std::uint32_t i = 0; i < count; ++i) {
    char text[kTextRoom];
    std::snprintf(text, sizeof text, "Crowd level %u: %u%%", i + 1, static_cast<unsigned>(m_crowd.levels[i]));
    // Lines are 10 apart and numbered from 1: the third entry, i = 2, reads "Crowd level 3" and
    // stands at y = 45.
    drawText(4, static_cast<std::int32_t>(25 + 10 * i), m_colours.text, Text16(text).at);
  }
}

void DisplayVCD::buildCrowdLevels() {
  if (!m_showCrowdLevel) return;
  const std::uint32_t count = std::min<std::uint32_t>(m_crowd.count, kVcdMaxCrowdDensityEntries);
  for (std::uint32_t i = 0; i < count; ++i) {
    char text[kTextRoom];
    std::snprintf(text, sizeof text, "Crowd level %u: %u%%", i + 1, static_cast<unsigned>(m_crowd.levels[i]));
    buildText(4.0f, static_cast<float>(25 + 10 * i), m_colours.text, Text16(text).at);
  }
}

void DisplayVCD::buildLineItems() {
  if (m_builder == nullptr) return;
  SG::Builder4& b = *m_builder;
  for (std::uint32_t i = 0; i < m_lineItemCount; ++i) {
    const LineItem& item = m_lineItems[i];
    // The label may fill its array without a terminator, so the search for its end stops at the
    // array's size.
    const std::size_t length = strnlen(item.text, kLineItemTextSize);
    std::u16string text = platform::utf8ToUtf16(std::string_view(item.text, length));
    text += u' ';
    // The value is looked up by the item's key at each build, so the label shows the number as it
    // stands for this frame.
    text += decimal(m_lineValues[item.key]).at;
    const SG::NodeRef node = b.text(text.c_str(), b.fontSize(kLineItemFont, SG::NodeRef()));
    // The text node carries no position, so the translation places it. The item's coordinates are
    // used as they are, without m_scaleX and m_scaleY.
    b.addNode(b.translate(SG::PointF{static_cast<float>(item.x), static_cast<float>(item.y)}, node));
  }
}
