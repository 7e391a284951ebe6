// The flag beside a picked, classified or head-carrying object: a pennant on a pole standing at
// the record's shown anchor, with the class pictogram, a head marker and the pick marker in its
// cells, with GDI+ and from the prebuilt scene-graph nodes.
#include <algorithm>

#include "common/graphics/SceneChain.h"
#include "platform/gdiplus/gdiplus.h"
#include "plugin_ryl/display/DisplayVCD.h"

namespace {

constexpr std::int32_t kPennantTop = 22;     // above the foot
constexpr std::int32_t kPennantMiddle = 16;
constexpr std::int32_t kPennantBottom = 11;
constexpr std::int32_t kPoleTop = 1;
constexpr std::int32_t kCell = 10;
// The prebuilt pennant is 10 wide, so a step of 9.8 makes neighbouring cells overlap by 0.2, less
// than the line width, and their borders merge into one line.
constexpr float kNodeCell = 9.8f;
constexpr float kNodeLineWidth = 0.4f;
// Measured from the right edge of the cell and from the foot. For a flag at (50, 100) the first
// cell ends at 60, so the picture's origin is (50.75, 80): 0.75 inside the cell's left edge and 2
// below the pennant's top at 78.
constexpr float kPictogramOffsetX = 9.25f;
constexpr float kPictogramOffsetY = 20.0f;

// Guards the node table in buildObjectFlag, which is indexed with the class and dereferenced
// without another check. A class may pass here only if its entry in that table is not null.
bool hasNodePictogram(std::uint8_t objectClass) {
  return objectClass == kClassPerson || objectClass == kClassCar || objectClass == kClassGroup ||
         objectClass == kClassBike || objectClass == kClassTruck;
}

}  // namespace

// The common opening of both back ends: the pick test, the anchor borrowed from the previous
// frame and the smoothing step.
void DisplayVCD::beginFlag(DisplayObjectRecord& record, bool snap, bool& picked, bool& draws) {
  picked = isPickedNow(record);
  draws = true;
  if (picked) {
    // Set here but not cleared when the pick ends: the object pass in the frame code restarts the
    // pick countdown for records that still carry it.
    record.picked = true;
  } else if (!record.head && !record.faceShape && record.objectClass == 0) {
    // With no pick, head, face shape or class there is nothing to show, and the record's anchor is
    // left untouched.
    draws = false;
    return;
  }
  // This has to come before updateFlagAnchor, so that the step starts from where the object's flag
  // stood in the previous frame. A record that already has an anchor keeps it.
  if (!record.hasShownAnchor()) {
    const DisplayObjectRecord* before = previousSlot().findRecord(record.objectId);
    if (before != nullptr && before->hasShownAnchor()) record.copyShownAnchor(*before);
  }
  updateFlagAnchor(record, snap);
}

// Elements are painted in table order, so a later one in the background colour can cut a shape out
// of an earlier one in the icon colour.
void DisplayVCD::drawPicture(const pictogram::Picture& picture, float ox, float oy) {
  for (int i = 0; i < picture.count; ++i) {
    const pictogram::Element& e = picture.elements[i];
    GpSolidFill* brush = e.paint == pictogram::Paint::Icon ? m_iconForeBrush : m_iconBackBrush;
    if (brush == nullptr) continue;
    switch (e.kind) {
      case pictogram::Kind::Polygon: {
        PointF points[32];
        // The local array limits a polygon to 32 points; further points are dropped.
        const int n = std::min(e.count, 32);
        for (int p = 0; p < n; ++p) points[p] = PointF{e.points[p].X + ox, e.points[p].Y + oy};
        GdipFillPolygon(m_graphics, brush, points, n, FillModeAlternate);
        break;
      }
      case pictogram::Kind::Disc: GdipFillEllipse(m_graphics, brush, e.x + ox, e.y + oy, e.w, e.h); break;
      case pictogram::Kind::Rectangle: GdipFillRectangle(m_graphics, brush, e.x + ox, e.y + oy, e.w, e.h); break;
      case pictogram::Kind::Sector:
        GdipFillPie(m_graphics, brush, e.x + ox, e.y + oy, e.w, e.h, e.start, e.sweep);
        break;
      case pictogram::Kind::Wheel:
        if (m_flagPen != nullptr) GdipDrawArc(m_graphics, m_flagPen, e.x + ox, e.y + oy, e.w, e.h, e.start, e.sweep);
        break;
    }
  }
}

void DisplayVCD::drawObjectFlag(DisplayObjectRecord& record, bool snap) {
  bool picked = false;
  bool draws = false;
  beginFlag(record, snap, picked, draws);
  if (!draws || m_graphics == nullptr) return;
  const bool showClass = option(kOptionClass);
  const bool headFlag = option(kOptionHeadFlag);
  const INT ax = record.shownX;
  const INT ay = record.shownY;
  // p[0], p[4] and p[5] lie on the pole and stay: for a flag at (50, 100) they are (50, 78), (50,
  // 89) and (50, 99). p[1] to p[3] form the right edge and move with every cell. The first five
  // points bound the pennant; the sixth is the foot, so closing the six-point polygon back to p[0]
  // also draws the pole.
  GpPoint p[6] = {{ax, ay - kPennantTop}, {0, 0}, {0, 0}, {0, 0}, {ax, ay - kPennantBottom}, {ax, ay - kPoleTop}};
  INT right = ax;
  bool outline = false;
  // Moves the right edge one cell on. The outline is only noted here and drawn once at the end,
  // when the final right edge is known.
  const auto pennant = [&] {
    right += kCell;
    p[1] = GpPoint{right, ay - kPennantTop};
    p[2] = GpPoint{right, ay - kPennantMiddle};
    p[3] = GpPoint{right, ay - kPennantBottom};
    if (m_iconBackBrush != nullptr) GdipFillPolygonI(m_graphics, m_iconBackBrush, p, 5, FillModeAlternate);
    outline = true;
  };
  if ((showClass || headFlag) && record.objectClass != 0) pennant();
  if (showClass) {
    drawPicture(pictogram::gdiPictogram(record.objectClass), static_cast<float>(right) - kPictogramOffsetX,
                static_cast<float>(ay) - kPictogramOffsetY);
  }
  if (headFlag && (record.head || record.faceShape)) {
    pennant();
    if (m_iconForeBrush != nullptr) {
      // The head is 4 wide and 5 high. The shoulders are the upper half of an 8 x 6 ellipse, from
      // 14 to 11 above the foot, so they end exactly on the pennant's lower edge.
      GdipFillEllipseI(m_graphics, m_iconForeBrush, right - 7, ay - 19, 4, 5);
      GdipFillPieI(m_graphics, m_iconForeBrush, right - 9, ay - 14, 8, 6, 180.0f, 180.0f);
    }
  }
  // The marker is a triangle attached to the current right edge, or directly to the pole when no
  // cell was added. Its tip becomes p[2], so the final outline runs around the pennant and the
  // triangle together.
  if (picked) {
    p[1] = GpPoint{right, ay - kPennantTop};
    p[2] = GpPoint{right + kCell, ay - kPennantMiddle};
    p[3] = GpPoint{right, ay - kPennantBottom};
    if (m_pickBrush != nullptr) GdipFillPolygonI(m_graphics, m_pickBrush, p + 1, 3, FillModeAlternate);
    if (m_iconPen != nullptr) GdipDrawPolygonI(m_graphics, m_iconPen, p + 1, 3);
    outline = true;
  }
  // If no cell and no marker was added, the pole is not drawn either.
  if (outline && m_iconPen != nullptr) GdipDrawPolygonI(m_graphics, m_iconPen, p, 6);
}

// The prebuilt nodes have the flag's foot at (0, 0) and extend upwards into negative y. One shared
// node therefore serves every flag, and only the translation is new.
void DisplayVCD::addTranslated(const SG::NodeRef& node, float x, float y) {
  m_builder->addNode(m_builder->translate(SG::PointF{x, y}, node));
}

void DisplayVCD::buildObjectFlag(DisplayObjectRecord& record, bool snap) {
  if (m_builder == nullptr) return;
  bool picked = false;
  bool draws = false;
  beginFlag(record, snap, picked, draws);
  if (!draws) return;
  SG::Builder4& b = *m_builder;
  const bool showClass = option(kOptionClass);
  const bool headFlag = option(kOptionHeadFlag);
  float x = static_cast<float>(record.shownX);
  float y = static_cast<float>(record.shownY);
  if ((showClass && record.objectClass != 0) || (headFlag && record.faceShape)) {
    // Near the top of the view the pennant stays inside it, on a shorter pole or none.
    if (y >= static_cast<float>(kPennantTop)) {
      addTranslated(m_poleNode, x, y);
    } else if (y > 12.0f) {
      // A foot at 15 gets a pole from 14 up to 11, and y then becomes 22 so that the pennant nodes
      // fill rows 0 to 11. At 12 or less the line from y - 1 to 11 would have no length left, so
      // the pole is omitted.
      b.addNode(b.line({x, y - 1.0f}, {x, static_cast<float>(kPennantBottom)},
                       scene::lineStyle(b, m_colours.iconPen, kNodeLineWidth)));
      y = static_cast<float>(kPennantTop);
    } else {
      y = static_cast<float>(kPennantTop);
    }
  }
  if (showClass && hasNodePictogram(record.objectClass)) {
    const SG::NodeRef* nodes[7] = {nullptr, &m_personNode, nullptr, &m_carNode, &m_groupNode, &m_bikeNode, &m_truckNode};
    addTranslated(*nodes[record.objectClass], x, y);
    x += kNodeCell;
  }
  if (headFlag && (record.head || record.faceShape)) {
    // A head takes precedence over a face shape and gets the node with eyes, nose and mouth; a
    // face shape alone gets the one with head and shoulders. The GDI+ flag uses one marker for
    // both.
    addTranslated(record.head ? m_faceNode : m_headNode, x, y);
    x += kNodeCell;
  }
  if (picked) {
    // With both options off no pole has been added above, so the marker brings its own.
    if (!showClass && !headFlag) addTranslated(m_poleNode, x, y);
    addTranslated(m_pickNode, x, y);
  }
}

// ---- Prebuilt nodes of the flag ----

void DisplayVCD::addDisc(std::uint32_t colour, float x1, float y1, float x2, float y2) {
  SG::Builder4& b = *m_builder;
  b.addNode(b.filledArc({x1, y1}, {x2, y2}, 0.0f, 0.0f, 360.0f, scene::fillStyle(b, colour)));
}

// Scene-graph counterpart of drawPicture. The arcs take two opposite corners instead of a corner
// and a size, and the nodes go into the group that the caller has opened.
void DisplayVCD::buildPicture(const pictogram::Picture& picture, float ox, float oy) {
  SG::Builder4& b = *m_builder;
  for (int i = 0; i < picture.count; ++i) {
    const pictogram::Element& e = picture.elements[i];
    const std::uint32_t colour = e.paint == pictogram::Paint::Icon ? m_colours.iconForeground : m_colours.iconBackground;
    const SG::PointF corner{e.x + ox, e.y + oy};
    const SG::PointF opposite{e.x + ox + e.w, e.y + oy + e.h};
    switch (e.kind) {
      case pictogram::Kind::Polygon: {
        SG::PointF points[32];
        const int n = std::min(e.count, 32);
        for (int p = 0; p < n; ++p) points[p] = SG::PointF{e.points[p].X + ox, e.points[p].Y + oy};
        b.addNode(b.fillPolygon(points, points + n, scene::fillStyle(b, colour)));
        break;
      }
      case pictogram::Kind::Disc: addDisc(colour, corner.X, corner.Y, opposite.X, opposite.Y); break;
      case pictogram::Kind::Rectangle: {
        // The corners go round the rectangle in order; with opposite corners next to each other
        // the polygon would cross itself.
        const SG::PointF points[4] = {corner, {opposite.X, corner.Y}, opposite, {corner.X, opposite.Y}};
        b.addNode(b.fillPolygon(points, points + 4, scene::fillStyle(b, colour)));
        break;
      }
      case pictogram::Kind::Sector:
        b.addNode(b.filledArc(corner, opposite, 0.0f, e.start, e.sweep, scene::fillStyle(b, colour)));
        break;
      case pictogram::Kind::Wheel:
        b.addNode(b.arc(corner, opposite, 0.0f, e.start, e.sweep,
                        scene::lineStyle(b, m_colours.iconForeground, pictogram::kWheelPenWidth)));
        break;
    }
  }
}

void DisplayVCD::prebuildFlagPole() {
  SG::Builder4& b = *m_builder;
  b.beginGroup();
  // The ends match kPoleTop and kPennantBottom, so the pole stops where the pennant's lower edge
  // begins.
  b.addNode(b.line({0.0f, -1.0f}, {0.0f, -11.0f}, scene::lineStyle(b, m_colours.iconPen, kNodeLineWidth)));
  m_poleNode = b.endGroup();
}

void DisplayVCD::prebuildFlagBody() {
  SG::Builder4& b = *m_builder;
  // The first corner is repeated at the end: the fill takes four points, the polyline all five to
  // close the border.
  const SG::PointF corners[5] = {{0.0f, -11.0f}, {0.0f, -22.0f}, {10.0f, -22.0f}, {10.0f, -11.0f}, {0.0f, -11.0f}};
  b.beginGroup();
  b.addNode(b.fillPolygon(corners, corners + 4, scene::fillStyle(b, m_colours.iconBackground)));
  b.addNode(b.polyline(corners, corners + 5, scene::lineStyle(b, m_colours.iconPen, kNodeLineWidth)));
  // The head, face and class nodes all include this node, so it must be built before them.
  m_pennantNode = b.endGroup();
}

void DisplayVCD::prebuildHeadPictogram() {
  SG::Builder4& b = *m_builder;
  b.beginGroup();
  b.addNode(m_pennantNode);
  addDisc(m_colours.iconForeground, 2.8f, -21.0f, 6.8f, -16.0f);
  addDisc(m_colours.iconForeground, 0.8f, -16.0f, 8.8f, -10.0f);
  m_headNode = b.endGroup();
}

void DisplayVCD::prebuildFacePictogram() {
  SG::Builder4& b = *m_builder;
  const SG::PointF nose[3] = {{5.0f, -18.0f}, {5.7f, -15.6f}, {4.3f, -15.6f}};
  b.beginGroup();
  b.addNode(m_pennantNode);
  addDisc(m_colours.iconForeground, 9.0f, -20.6f, 6.0f, -18.4f);
  addDisc(m_colours.iconForeground, 4.0f, -20.6f, 1.0f, -18.4f);
  b.addNode(b.fillPolygon(nose, nose + 3, scene::fillStyle(b, m_colours.iconForeground)));
  b.addNode(b.arc({2.5f, -14.8f}, {7.5f, -11.8f}, 0.0f, 200.0f, 140.0f,
                  scene::lineStyle(b, m_colours.iconForeground, 0.7f)));
  m_faceNode = b.endGroup();
}

SG::NodeRef DisplayVCD::buildPictogramNode(std::uint8_t objectClass) {
  SG::Builder4& b = *m_builder;
  const pictogram::PlacedPicture placed = pictogram::nodePictogram(objectClass);
  b.beginGroup();
  // The pennant is added first so that the picture is painted on top of it.
  b.addNode(m_pennantNode);
  buildPicture(placed.picture, placed.originX, placed.originY);
  return b.endGroup();
}

void DisplayVCD::prebuildPersonPictogram() { m_personNode = buildPictogramNode(kClassPerson); }
void DisplayVCD::prebuildCarPictogram() { m_carNode = buildPictogramNode(kClassCar); }
void DisplayVCD::prebuildGroupPictogram() { m_groupNode = buildPictogramNode(kClassGroup); }
void DisplayVCD::prebuildBikePictogram() { m_bikeNode = buildPictogramNode(kClassBike); }
void DisplayVCD::prebuildTruckPictogram() { m_truckNode = buildPictogramNode(kClassTruck); }

void DisplayVCD::prebuildPickMarker() {
  SG::Builder4& b = *m_builder;
  // The left edge lies on x = 0 and has the pennant's height. Placed at the x behind the last
  // cell, the triangle continues the pennant; with no cell it stands at the pole.
  const SG::PointF triangle[4] = {{0.0f, -11.0f}, {0.0f, -22.0f}, {10.0f, -16.0f}, {0.0f, -11.0f}};
  b.beginGroup();
  b.addNode(b.fillPolygon(triangle, triangle + 3, scene::fillStyle(b, m_colours.pickMarker)));
  b.addNode(b.polyline(triangle, triangle + 4, scene::lineStyle(b, m_colours.iconPen, kNodeLineWidth)));
  m_pickNode = b.endGroup();
}
