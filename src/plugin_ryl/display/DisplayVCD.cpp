// The display's model and frame lifecycle: construction with its colours and GDI+ objects, the
// options, the resolution, frame start and end, the clear, the refresh tick, the dirty-area
// bookkeeping, the flags' redraw and anchors, the letter tags' aging and the picking rule.
#include "plugin_ryl/display/DisplayVCD.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "common/controls/ColorScheme.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/util/MessageIds.h"
#include "platform/color.h"
#include "platform/gdiplus/gdiplus.h"
#include "plugin_ryl/display/DisplayMath.h"

using display::clamp32;
using display::truncD;

namespace {

// Colours are 32-bit ARGB with alpha in the top byte: 0xFF is opaque, and the dome icon's 0x80
// lets the picture show through by half.
constexpr std::uint32_t kFaceColour = 0xFF408040;
constexpr std::uint32_t kTagDark = 0xFF101010;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kDomeIconFill = 0x80808080;
constexpr std::uint32_t kMotionGridSmall = 0xFF484848;
constexpr float kIconPenWidth = 1.0f;
constexpr float kFlowPenWidth = 0.5f;
constexpr float kFlagPenWidth = 0.6125f;
constexpr float kDomePenWidth = 0.7f;
constexpr float kFontSize = 6.0f;
// The dome icon stands at the top centre of the frame, turned a little.
constexpr float kDomeIconY = 5.0f;
constexpr float kDomeIconTurn = -15.0f;
// Ticks between two agings of the tags, and between two clears of the crowd levels.
constexpr std::uint32_t kTagAgingTicks = 8;
// Must stay a multiple of kTagAgingTicks, because tick() tests it only inside the aging branch; a
// value of 20 would clear the levels every 40 ticks instead.
constexpr std::uint32_t kCrowdClearTicks = 32;
// The anchor follows its target over this time (seconds).
constexpr float kAnchorGlide = 0.2f;
// The flag area of one pennant cell with its pole, and the width of each further cell.
constexpr std::int32_t kFlagAreaWidth = 14;
constexpr std::int32_t kFlagAreaHeight = 23;
constexpr std::int32_t kFlagCellWidth = 10;

// The scheme holds COLORREF values, with red in the lowest byte, while GDI+ wants ARGB, so each
// slot is converted on reading.
std::uint32_t schemeColour(int slot) { return colorrefToArgb(ColorScheme::instance(-1)->getColor(slot)); }

// The empty state of the dirty rectangle. Its X doubles as the emptiness mark that
// invalidateDirtyRect() and flushRepaint() test, and its extent is chosen so that the first merge
// takes over the new rectangle without a special case.
const Rect kEmptyRect{kEmptyDirtyX, kEmptyDirtyX, static_cast<INT>(0x80000001u), static_cast<INT>(0x80000001u)};

// One axis of the dirty merge: the accumulated (origin, extent) grown to cover (start, size)
// with a margin of 2 before and 3 after, held inside the logical size.
void mergeAxis(std::int32_t& origin, std::int32_t& extent, std::int32_t start, std::int32_t size,
               std::int32_t logical) {
  // An empty rectangle's origin plus extent is 0 (0x7FFFFFFF + 0x80000001 as 32-bit values).
  const std::int64_t oldEnd = static_cast<std::int32_t>(static_cast<std::uint32_t>(origin) + static_cast<std::uint32_t>(extent));
  // The sums run in 64 bits so that coordinates near the 32-bit limits cannot overflow before
  // clamp32 narrows the result.
  const std::int64_t m = std::min<std::int64_t>(start, origin);
  const std::int64_t end = std::max<std::int64_t>(oldEnd, std::int64_t{start} + size);
  const std::int64_t o = m > 2 ? m - 2 : 0;
  // The 3 added to the extent makes up for the origin moved back by 2 and leaves one unit beyond
  // the end. Merging start 10, size 5 into an empty axis of logical size 176 gives m 10, end 15,
  // origin 8, extent 8, which covers 8 to 15. The margin is added again on each merge, so the area
  // grows even for a rectangle already inside it.
  const std::int64_t e = o - m + end + 3 >= logical ? logical - o : end - m + 3;
  origin = clamp32(o);
  extent = clamp32(e);
}

}  // namespace

// The added 1 keeps a horizontal or vertical segment from yielding an empty rectangle: (10, 20) to
// (14, 20) gives X 10, Y 20, width 5, height 1.
Rect segmentRect(const PointF& a, const PointF& b) {
  return Rect{display::truncF(std::min(a.X, b.X)), display::truncF(std::min(a.Y, b.Y)),
              display::truncF(std::fabs(a.X - b.X) + 1.0f), display::truncF(std::fabs(a.Y - b.Y) + 1.0f)};
}

// ---- Construction ----

DisplayVCD::DisplayVCD() : m_cellGrid(0xFFFF0000u, 0, 0xFFFF0000u) {
  // The colours come first, since the cell grid, the brushes and the pens below take their values
  // from m_colours.
  readColours();
  m_cellGrid.setColors(kCellStyleFilled, m_colours.motion, 0, kMotionGridSmall);
  m_dirty = kEmptyRect;
  createGdiObjects();
  createDomeIcon();
}

DisplayVCD::~DisplayVCD() {
  // Each of the three releases leaves its pointers or references empty, so none depends on the
  // others having run.
  releasePrebuilt();
  deleteDomeIcon();
  deleteGdiObjects();
}

void DisplayVCD::readColours() {
  DisplayColours& c = m_colours;
  c.motion = schemeColour(kForeGraphicMotion);
  c.alarm = schemeColour(kPenGraphicAlarm);
  c.flow = schemeColour(kForeGraphicFlow);
  c.flowPen = schemeColour(kPenGraphicFlow);
  c.trajectory = schemeColour(kPenGraphicTrajectory);
  c.object = schemeColour(kPenGraphicObject);
  c.text = schemeColour(kPenGraphicText);
  c.objectSelected = schemeColour(kPenGraphicObjectSelected);
  // The face, tag, white, black and green entries are fixed constants and do not follow the colour
  // scheme.
  c.face = kFaceColour;
  c.iconForeground = schemeColour(kForeGraphicIcon);
  c.iconBackground = schemeColour(kBackGraphicIcon);
  c.iconPen = schemeColour(kPenGraphicIcon);
  c.pickMarker = schemeColour(kForeDisplay);
  c.tagDark = kTagDark;
  c.white = kWhite;
  c.black = kBlack;
  c.green = kGreen;
  c.flame = schemeColour(kPenGraphicFlame);
  c.smoke = schemeColour(kPenGraphicSmoke);
}

void DisplayVCD::createGdiObjects() {
  // A failed creation is turned into null explicitly, because deleteGdiObjects() decides by the
  // pointer alone whether there is something to release.
  if (GdipCreateSolidFill(m_colours.pickMarker, &m_pickBrush) != Ok) m_pickBrush = nullptr;
  if (GdipCreateSolidFill(m_colours.iconBackground, &m_iconBackBrush) != Ok) m_iconBackBrush = nullptr;
  if (GdipCreateSolidFill(m_colours.iconForeground, &m_iconForeBrush) != Ok) m_iconForeBrush = nullptr;
  if (GdipCreatePen1(m_colours.iconPen, kIconPenWidth, UnitWorld, &m_iconPen) != Ok) m_iconPen = nullptr;
  if (GdipCreateSolidFill(m_colours.flow, &m_flowBrush) != Ok) m_flowBrush = nullptr;
  if (GdipCreatePen1(m_colours.flowPen, kFlowPenWidth, UnitWorld, &m_flowPen) != Ok) m_flowPen = nullptr;
  if (GdipCreatePen1(m_colours.iconForeground, kFlagPenWidth, UnitWorld, &m_flagPen) != Ok) m_flagPen = nullptr;
  GpFontFamily* family = nullptr;
  if (GdipCreateFontFamilyFromName(u"Arial", nullptr, &family) == Ok) {
    if (GdipCreateFont(family, kFontSize, FontStyleRegular, UnitPixel, &m_font) != Ok) m_font = nullptr;
    // The family is needed only to create the font and is released whether or not that succeeded;
    // if the family itself is missing, m_font keeps its null.
    GdipDeleteFontFamily(family);
  }
}

void DisplayVCD::deleteGdiObjects() {
  for (GpSolidFill* brush : {m_pickBrush, m_iconBackBrush, m_iconForeBrush, m_flowBrush}) {
    if (brush != nullptr) GdipDeleteBrush(brush);
  }
  for (GpPen* pen : {m_iconPen, m_flowPen, m_flagPen}) {
    if (pen != nullptr) GdipDeletePen(pen);
  }
  if (m_font != nullptr) GdipDeleteFont(m_font);
  // Clearing the pointers makes a second call harmless and keeps a released object from being used
  // again.
  m_pickBrush = m_iconBackBrush = m_iconForeBrush = m_flowBrush = nullptr;
  m_iconPen = m_flowPen = m_flagPen = nullptr;
  m_font = nullptr;
}

void DisplayVCD::createDomeIcon() {
  // Index 0 is the white pen and 1 the black one. A rebuild starts at white, which is why
  // setResolution() saves the index around it.
  m_domePenIndex = 0;
  if (GdipCreateSolidFill(kDomeIconFill, &m_domeBrush) != Ok) m_domeBrush = nullptr;
  if (GdipCreatePen1(kWhite, kDomePenWidth, UnitWorld, &m_domePens[0]) != Ok) m_domePens[0] = nullptr;
  if (GdipCreatePen1(kBlack, kDomePenWidth, UnitWorld, &m_domePens[1]) != Ok) m_domePens[1] = nullptr;
  // Alternate filling makes the ellipse added last a hole in the body instead of a second filled
  // area. If the path cannot be created, the brush and pens stay valid and only m_domePath is
  // null.
  if (GdipCreatePath(FillModeAlternate, &m_domePath) != Ok) {
    m_domePath = nullptr;
    return;
  }
  // The outline is drawn around the origin and runs clockwise on the screen: up the left side, the
  // upper arc from 230 to 300 degrees, down the right side, then the lower arc from 60 to 130
  // degrees. GDI+ joins consecutive pieces with straight lines, so their order matters.
  const PointF left[3] = {{-2.7f, 2.7f}, {-5.0f, 0.0f}, {-2.7f, -2.7f}};
  const PointF right[4] = {{2.45f, -2.7f}, {5.0f, -0.5f}, {5.0f, 0.5f}, {2.45f, 2.7f}};
  GdipAddPathLine2(m_domePath, left, 3);
  GdipAddPathArc(m_domePath, -5.0f, -3.0f, 10.0f, 6.0f, 230.0f, 70.0f);
  GdipAddPathLine2(m_domePath, right, 4);
  GdipAddPathArc(m_domePath, -5.0f, -3.0f, 10.0f, 6.0f, 60.0f, 70.0f);
  GdipClosePathFigure(m_domePath);
  GdipAddPathEllipse(m_domePath, -2.0f, -2.0f, 4.0f, 4.0f);
  GpMatrix* matrix = nullptr;
  if (GdipCreateMatrix(&matrix) == Ok) {
    const float half = m_frameWidth != 0 ? static_cast<float>(m_frameWidth) / 2.0f : 88.0f;
    // With prepended operations the one added last acts on the points first: the icon turns about
    // its own centre and is then moved to the top of the frame. Swapping the two calls would swing
    // it around the frame's corner.
    GdipTranslateMatrix(matrix, half, kDomeIconY, MatrixOrderPrepend);
    GdipRotateMatrix(matrix, kDomeIconTurn, MatrixOrderPrepend);
    GdipTransformPath(m_domePath, matrix);
    GdipDeleteMatrix(matrix);
  }
}

void DisplayVCD::deleteDomeIcon() {
  // The brush, both pens and the path are replaced together, so setResolution() can call this and
  // createDomeIcon() in turn without leaking.
  if (m_domeBrush != nullptr) GdipDeleteBrush(m_domeBrush);
  for (GpPen*& pen : m_domePens) {
    if (pen != nullptr) GdipDeletePen(pen);
    pen = nullptr;
  }
  if (m_domePath != nullptr) GdipDeletePath(m_domePath);
  m_domeBrush = nullptr;
  m_domePath = nullptr;
}

void DisplayVCD::setBuilderMode(SG::Builder4* builder) {
  // Nodes built for the former builder are dropped before the pointer changes. With null the
  // method ends there, and builderMode() is false from then on.
  releasePrebuilt();
  m_builder = builder;
  if (builder == nullptr) return;
  prebuildTrackingArrows();
  prebuildDomeIcons();
  prebuildFlagPole();
  prebuildFlagBody();
  prebuildHeadPictogram();
  prebuildFacePictogram();
  prebuildPersonPictogram();
  prebuildCarPictogram();
  prebuildGroupPictogram();
  prebuildBikePictogram();
  prebuildTruckPictogram();
  prebuildPickMarker();
  prebuildTagLetters();
}

void DisplayVCD::releasePrebuilt() {
  for (SG::NodeRef& node : m_arrowNodes) node.reset();
  for (SG::NodeRef& node : m_domeNodes) node.reset();
  for (SG::NodeRef& node : m_domeFrames) node.reset();
  for (SG::NodeRef* node : {&m_poleNode, &m_pennantNode, &m_headNode, &m_faceNode, &m_personNode, &m_carNode,
                            &m_groupNode, &m_bikeNode, &m_truckNode, &m_pickNode})
    node->reset();
  for (SG::NodeRef& node : m_letterNodes) node.reset();
}

// ---- Options ----

bool DisplayVCD::option(std::uint32_t bit) const { return m_canvas != nullptr && (m_canvas->mode() & bit) != 0; }

// True when at least one of the low eight bits of the mode word is set, whichever option that is.
bool DisplayVCD::displayActive() const { return m_canvas != nullptr && (m_canvas->mode() & 0xFFu) != 0; }

bool DisplayVCD::isOptionSet(std::uint32_t command) const {
  const std::uint32_t bit = showOptionBit(command);
  // A command for which showOptionBit gives 0 reads as not set, and setOptionFlag() ignores it.
  return bit != 0 && option(bit);
}

void DisplayVCD::setOptionFlag(std::uint32_t command, bool on) {
  const std::uint32_t bit = showOptionBit(command);
  if (m_canvas == nullptr || bit == 0) return;
  const std::uint32_t mode = m_canvas->mode();
  // The new mode is formed from the current word, so the other options and the bits above them
  // keep their state.
  m_canvas->setMode(on ? (mode | bit) : (mode & ~bit));
}

void DisplayVCD::setResolution(std::uint32_t, std::uint16_t width, std::uint16_t height) {
  if (m_canvas == nullptr) return;
  // Kept to tell whether the width changed, since the icon's horizontal place depends on it; a
  // change of height alone needs no rebuild.
  const std::uint32_t oldWidth = m_frameWidth;
  if (width != 0 && height != 0) {
    // A repeated resolution ends here, before the logical size and the scale are set again.
    if (width == m_frameWidth && height == m_frameHeight) return;
    m_frameWidth = width;
    m_frameHeight = height;
    m_canvas->setLogicalSize(width, height);
    m_scaleX = m_scaleY = 1.0f;
  } else {
    m_frameWidth = kDefaultFrameWidth;
    m_frameHeight = kDefaultFrameHeight;
    // For the default size the canvas is told only in builder mode; in GDI+ mode its logical size
    // stays as it was, and the scale factors are left alone in both.
    if (builderMode()) m_canvas->setLogicalSize(static_cast<int>(kDefaultFrameWidth), static_cast<int>(kDefaultFrameHeight));
  }
  // The icon stands at the top centre of the frame, where its area is invalidated.
  if (m_frameWidth != oldWidth) {
    // createDomeIcon() sets the pen index back to 0; restoring it keeps the icon in the blink
    // phase it had.
    const std::uint32_t pen = m_domePenIndex;
    deleteDomeIcon();
    createDomeIcon();
    m_domePenIndex = pen;
  }
}

// ---- Frame lifecycle ----

void DisplayVCD::startFrame() {
  if (builderMode()) {
    // Builder mode skips flushRepaint() and with it the renewal of the stream timeout, which only
    // tick() counts down and tick() does not run in that mode.
    m_motionPending = false;
  } else {
    flushRepaint();
  }
  // The frame just finished becomes the previous slot and stays readable there, while the older
  // one is emptied for the new records. The switch has to come before the clear, or the last frame
  // would be lost.
  m_currentSlot = 1 - m_currentSlot;
  m_slots[m_currentSlot].clear();
  m_outliner.reset();
  m_trackingMap.clearCells();
  m_faces.clear();
  // m_frameTime still holds the time of the last finishFrame() here, so the age of the box list is
  // measured up to the previous frame. Restarting m_boxListTime begins a new period with the empty
  // list.
  if (m_frameTime - m_boxListTime > kBoxListLifetime) {
    m_boxList.setCount(0);
    m_boxListTime = m_frameTime;
  }
  m_slotBoxLists[m_currentSlot].setCount(0);
}

void DisplayVCD::finishFrame() {
  if (m_canvas == nullptr) return;
  // Taken before the updates below, so that they and the next startFrame() work with this frame's
  // time.
  m_frameTime = m_canvas->currentTime();
  if (builderMode()) {
    builderFrameUpdate();
  } else {
    refresh();
  }
  if (displayActive()) updateObjectTags();
}

void DisplayVCD::builderFrameUpdate() {
  if (option(kOptionTrails)) updateTracks(false);
  m_canvas->invalidate();
}

void DisplayVCD::refresh() {
  if (m_canvas == nullptr) return;
  if (option(kOptionTrails)) updateTracks(true);
  if (displayActive()) m_canvas->redraw(true);
}

void DisplayVCD::clearOverlays() {
  if (m_canvas == nullptr) return;
  // The trails get their last update while they still exist, with invalidation in GDI+ mode only;
  // m_tracks is emptied at the end.
  if (option(kOptionTrails)) updateTracks(!builderMode());
  dropMotionMap();
  m_lineItemCount = 0;
  m_outliner.reset();
  m_lineValues.fill(0);
  m_tracks.clear();
}

void DisplayVCD::dropMotionMap() {
  m_motionPending = false;
  if (!builderMode()) m_cellGrid.invalidate();
}

// ---- Messages and the tick ----

void DisplayVCD::handleMessage(std::uint32_t message, WPARAM, LPARAM, const PointF*) {
  if (m_canvas == nullptr) return;
  if (message == kPlanePlacedMessage) {
    // Both plane messages hand the canvas to the cell grid, which the constructor creates without
    // one.
    m_cellGrid.setCanvas(m_canvas);
  } else if (message == kPlaneImageMessage) {
    m_cellGrid.setCanvas(m_canvas);
  } else if (message == kCanvasTickMessage && !builderMode()) {
    tick();
  }
}

void DisplayVCD::tick() {
  if (option(kOptionTrails)) updateTracks(true);
  // The icon is drawn with the count before its increment, so the first tick passes 0.
  drawDomeIcon(m_tickCount);
  invalidateDomeIcon();
  redrawObjectFlags(false);
  ++m_tickCount;
  if (m_tickCount % kTagAgingTicks == 0) {
    ageTags();
    // Reached at ticks 32, 64 and so on. The levels are replaced by an empty record whether or not
    // new ones arrived in between.
    if (m_tickCount % kCrowdClearTicks == 0) m_crowd = C_VCDCrowdDensity{};
  }
  // startFrame() sets the counter to 20 in GDI+ mode, so the 21st tick without a frame makes it
  // negative. The alarm indicators and the motion map are then dropped and the accumulated area is
  // marked for repainting. The long restart value keeps this from repeating on each further tick;
  // it comes round again after 2001.
  if (--m_streamTimeout < 0) {
    m_alarmState = 0;
    m_alarmFlags = 0;
    dropMotionMap();
    invalidateDirtyRect();
    m_streamTimeout = kStreamStoppedTicks;
  }
}

void DisplayVCD::afterDraw() {}
void DisplayVCD::dataChanged() {}

// ---- Dirty area ----

void DisplayVCD::addDirtyRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (m_canvas == nullptr) return;
  // The canvas gets the exact rectangle at once; only the accumulated copy, which is marked again
  // later, carries the margin.
  m_canvas->invalidateRect(x, y, width, height);
  mergeAxis(m_dirty.X, m_dirty.Width, x, width, m_canvas->logicalWidth());
  mergeAxis(m_dirty.Y, m_dirty.Height, y, height, m_canvas->logicalHeight());
}

void DisplayVCD::invalidateDirtyRect() {
  if (m_canvas == nullptr || m_dirty.X == kEmptyDirtyX) return;
  m_canvas->invalidateRect(m_dirty.X, m_dirty.Y, m_dirty.Width, m_dirty.Height);
}

void DisplayVCD::flushRepaint() {
  m_streamTimeout = kStreamTimeoutTicks;
  if (m_canvas != nullptr && m_dirty.X != kEmptyDirtyX)
    m_canvas->invalidateRect(m_dirty.X, m_dirty.Y, m_dirty.Width, m_dirty.Height);
  // Emptied only after it was marked, so the last frame's areas are repainted once more and the
  // new frame starts collecting from nothing.
  m_dirty = kEmptyRect;
  if (m_motionPending) {
    m_motionPending = false;
    m_cellGrid.invalidate();
  }
}

void DisplayVCD::setCellRegions(const CellMapOutliner& outliner) {
  const auto mark = [this](const CellRun& box) {
    // A row of -1 means that the outliner has no regions and its box holds no usable corners.
    if (box.row == -1) return;
    addDirtyRect(display::truncF(box.topLeft.x), display::truncF(box.topLeft.y),
                 display::truncF(box.bottomRight.x - box.topLeft.x), display::truncF(box.bottomRight.y - box.topLeft.y));
  };
  // The old box has to be marked before the assignment replaces it; otherwise regions that vanish
  // would stay on the screen.
  mark(m_outliner.boundingBox());
  m_outliner = outliner;
  mark(m_outliner.boundingBox());
}

void DisplayVCD::invalidateObjectFlags() {
  FrameSlot& slot = currentSlot();
  for (std::uint32_t i = 0; i < slot.total(); ++i) {
    DisplayObjectRecord& r = *slot.recordAt(i);
    // The mark stays on the record, so an object picked once keeps its flag for the rest of its
    // frame, even after the countdown has run out.
    if (isPickedNow(r)) r.picked = true;
    if (!r.picked && !r.head && !r.faceShape && r.objectClass == 0) continue;
    // The area ends at the anchor's row: shown anchor (50, 60) with a head and a pick gives X 49,
    // Y 38, width 14 + 2 * 10 = 34 and height 23, thus rows 38 to 60. A flag whose area would
    // begin left of or above the frame is not marked.
    const std::int64_t x = std::int64_t{r.shownX} - 1;
    const std::int64_t y = std::int64_t{r.shownY} - 22;
    if (x < 0 || y < 0) continue;
    // One pennant cell with its pole, and a further cell for each of the head marker and the
    // pick marker that the flag may carry beside it.
    const int cells = (r.head || r.faceShape ? 1 : 0) + (r.picked ? 1 : 0);
    addDirtyRect(clamp32(x), clamp32(y), kFlagAreaWidth + cells * kFlagCellWidth, kFlagAreaHeight);
  }
}

// ---- Flags ----

bool DisplayVCD::isFlagged(DisplayObjectRecord& record) {
  // Not a pure query: a running pick is noted on the record, which the width of its flag area
  // depends on.
  if (isPickedNow(record)) {
    record.picked = true;
    return true;
  }
  return record.head || record.faceShape || record.objectClass != 0;
}

void DisplayVCD::redrawObjectFlags(bool snap) {
  // Marked both before and after the drawing, because the shown anchor can glide in between and
  // the old place has to be repainted as well as the new one.
  invalidateObjectFlags();
  // Stops at -1, the value that means no pick; 0 still counts as picked, so a fresh count of 10
  // lasts for 11 decrements.
  if (m_pickCountdown >= 0) --m_pickCountdown;
  FrameSlot& slot = currentSlot();
  for (std::uint32_t i = 0; i < slot.total(); ++i) {
    DisplayObjectRecord& r = *slot.recordAt(i);
    if (isFlagged(r)) drawObjectFlag(r, snap);
  }
  invalidateObjectFlags();
}

void DisplayVCD::computeFlagAnchor(DisplayObjectRecord& record) {
  const C_VCDObjectShape& shape = record.currentShape;
  std::int64_t x = shape.startPoint.x;
  std::int64_t y = shape.startPoint.y;
  std::int64_t bestX = x;
  std::int64_t bestY = y;
  const auto consider = [&](std::int64_t px, std::int64_t py) {
    // Searches for the outline's upper right by the largest x - y, with y growing downwards. A
    // candidate may lie at most 5 left of or 5 below the best so far, which keeps the anchor from
    // jumping to a distant lower part: a point 20 to the right but 6 lower is refused.
    if (px >= bestX - 5 && py <= bestY + 5 && px - py > bestX - bestY) {
      bestX = px;
      bestY = py;
    }
  };
  const std::uint32_t codes = std::min(shape.cellCount, kMaxChainCodes);
  if (codes > 0) {
    // Chain codes 0 to 7 go anticlockwise on the screen from east in steps of 45 degrees: 1 is up
    // and right, 2 is up. From (10, 10), code 1 leads to (11, 9), whose difference 2 beats 0 and
    // makes it the new best.
    static constexpr int kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int kStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    for (std::uint32_t i = 0; i < codes; ++i) {
      const std::uint8_t code = shape.getCellCode(i);
      if (code < 8) {
        x += kStepX[code];
        y += kStepY[code];
      }
      consider(x, y);
    }
  } else if (shape.pointCount > 0) {
    // The polygon serves only when there are no chain codes; the count is limited to what a shape
    // can store.
    const std::uint32_t points = std::min(shape.pointCount, kVcdShapeMaxPoints);
    for (std::uint32_t i = 0; i < points; ++i) {
      const VCDPoint p = shape.getPolygonPoint(i);
      consider(p.x, p.y);
    }
  } else {
    // With neither codes nor points, x is put four fifths of the way across the box while y stays
    // at the start point: edges 10 and 60 give (10 + 240) * 0.2 = 50.
    bestX = truncD((static_cast<double>(shape.boxMin.x) + 4.0 * static_cast<double>(shape.boxMax.x)) * 0.2);
  }
  // The lower limits 4 and 10 also mean that a computed anchor is never (0, 0), the pair
  // updateFlagAnchor() takes as not yet computed.
  record.anchorX = clamp32(std::max<std::int64_t>(bestX - 1, 4));
  record.anchorY = clamp32(std::max<std::int64_t>(bestY + 2, 10));
}

void DisplayVCD::updateFlagAnchor(DisplayObjectRecord& record, bool snap) {
  if (record.anchorX == 0 && record.anchorY == 0) computeFlagAnchor(record);
  // Without an earlier shown place there is nothing to glide from, so the flag stands at its
  // target at once, as it does when the caller asks to snap.
  if (!record.hasShownAnchor() || snap) {
    record.anchorTimer.reset();
    record.shownX = record.anchorX;
    record.shownY = record.anchorY;
    return;
  }
  const float t = static_cast<float>(static_cast<std::uint32_t>(record.anchorTimer.elapsedMs())) * 0.001f;
  float f = 1.0f;
  if (t <= kAnchorGlide) {
    // The timer keeps running during the glide, so the fraction of the remaining way grows from
    // call to call. With 50 shown, target 60 and 100 ms elapsed, f is 0.5 and the flag moves to
    // 55. Once the time is over, f stays 1 and the flag lands on the target.
    f = t / kAnchorGlide;
  } else {
    record.anchorTimer.reset();
  }
  // Truncation drops partial steps: with one unit left, the flag stays put until f reaches 1.
  record.shownX = clamp32(record.shownX + truncD(f * static_cast<double>(std::int64_t{record.anchorX} - record.shownX)));
  record.shownY = clamp32(record.shownY + truncD(f * static_cast<double>(std::int64_t{record.anchorY} - record.shownY)));
}

// ---- Tags ----

void DisplayVCD::ageTags() {
  for (TagItem& tag : m_tags) {
    // The area is marked before the countdown and the removal, so an expiring tag is still wiped
    // from the screen.
    addDirtyRect(tag.rect.X, tag.rect.Y, tag.rect.Width, tag.rect.Height);
    --tag.countdown;
  }
  // A tag at 0 survives until the next aging: a countdown of 3 is removed at the fourth pass.
  m_tags.erase(std::remove_if(m_tags.begin(), m_tags.end(), [](const TagItem& t) { return t.countdown < 0; }),
               m_tags.end());
}

// ---- Picking ----

std::int32_t DisplayVCD::distanceToBox(const DisplayObjectRecord& record, std::int32_t x, std::int32_t y,
                                       std::int32_t* insideCount) const {
  // A record without a shape of its own is drawn nowhere; its box may be an earlier object's.
  if (!record.hasDrawnShape()) return std::numeric_limits<std::int32_t>::max();
  const C_VCDObjectShape& s = record.currentShape;
  // The largest of the four signed overshoots: positive outside the box, zero on its edge and
  // negative inside. For a box from 10 to 20 on both axes, the point (23, 15) gives 3 and (15, 18)
  // gives -2.
  const std::int64_t d = std::max({std::int64_t{x} - s.boxMax.x, std::int64_t{s.boxMin.x} - x,
                                   std::int64_t{y} - s.boxMax.y, std::int64_t{s.boxMin.y} - y});
  if (d > 0) return clamp32(d);
  if (insideCount != nullptr) ++*insideCount;
  return clamp32(std::min<std::int64_t>(d, 4));
}

DisplayObjectRecord* DisplayVCD::findObjectAt(FrameSlot& slot, std::int32_t x, std::int32_t y) {
  std::int32_t inside = 0;
  // With 2 as the starting limit and a strict comparison, a point outside every box still picks an
  // object 1 unit away, but none farther off. Between equal distances the earlier record wins.
  std::int32_t best = 2;
  DisplayObjectRecord* closest = nullptr;
  DisplayObjectRecord* containing = nullptr;
  for (std::uint32_t i = 0; i < slot.total(); ++i) {
    DisplayObjectRecord* r = slot.recordAt(i);
    const std::int32_t before = inside;
    const std::int32_t d = distanceToBox(*r, x, y, &inside);
    // The counter moves only when the point lies in this record's box, which distinguishes a hit
    // from mere nearness.
    if (inside != before) containing = r;
    if (d < best) {
      best = d;
      closest = r;
    }
  }
  // A single containing box decides the pick. When several contain the point, the most negative
  // distance wins, that is the box whose nearest edge is farthest away: -6 beats -2. Null is
  // returned when no box is near enough.
  return inside == 1 ? containing : closest;
}
