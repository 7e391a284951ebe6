// The display's intake: what the metadata sink hands over for each kind of record, where it is
// stored, what is marked dirty, and the rules that give an object its colour and state.
#include <algorithm>
#include <cstring>

#include "common/graphics/GraphicCanvas.h"
#include "common/vcd/stream/VCDFaceObjectDecoder.h"
#include "common/vcd/stream/VCDObjectDecoder.h"
#include "common/vcd/stream/VCDObjectExtensionDecoder.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "plugin_ryl/display/DisplayVCD.h"

namespace {

// Colour mode 1: a colour per object, by its id.
constexpr std::uint32_t kIdColours[10] = {0xFFFF0000, 0xFF00FF00, 0xFF7F00FF, 0xFFFFFF00, 0xFFFF00FF,
                                          0xFF00FFFF, 0xFF7FFF00, 0xFF007FFF, 0xFFFF007F, 0xFFFF7F00};
constexpr std::uint8_t kDomeFlagBit = 0x20;
constexpr std::uint8_t kLineItemLimit = 32;

// The shape of the current attribute into `shape`; the shape counts (valid) only when it decoded.
bool readShape(const C_VCDObjectDecoder& decoder, C_VCDObjectShape& shape) {
  // The result also overwrites the valid mark of an earlier shape, so a failed decode leaves
  // `shape` marked unusable instead of stale but valid.
  const bool decoded = decoder.getCurrentShape(shape);
  shape.valid = decoded ? 1 : 0;
  return decoded;
}

}  // namespace

// A colour of 0 means the caller leaves the choice to the display, and the object colour is used.
// The alarm flag raises only state 0 to 2, so a state the caller set itself is kept.
void DisplayVCD::processObjectPacket(C_VCDBitStreamReader payload, std::uint32_t colour, std::uint8_t state) {
  if (m_canvas == nullptr) return;
  C_VCDObjectDecoder decoder;
  if (!decoder.setObject(payload)) return;
  if (colour == 0) colour = m_colours.object;
  const std::uint8_t flags = decoder.getObjectFlags();
  if (state == 0 && (flags & kObjectAlarm) != 0) {
    state = 2;
    colour &= m_colours.objectSelected | m_colours.alarm;
  }
  // This comes after the alarm rule and replaces its colour too, so in this mode an alarm shows
  // only through the state. Id 23 takes entry 3, 0xFFFFFF00, and ids ten apart share a colour.
  if (m_colourMode == 1) colour = kIdColours[decoder.getObjectId() % 10];
  // With no record to fill, the attributes are left undecoded, but the repaint request below still
  // goes out.
  if (DisplayObjectRecord* r = currentSlot().addRecord(decoder.getObjectId(), flags, state)) {
    r->colour = colour;
    r->auxiliaryId = decoder.getAuxiliaryId();
    decodeObjectAttributes(decoder, *r);
  }
  if (displayActive()) dataChanged();
}

void DisplayVCD::decodeObjectAttributes(C_VCDObjectDecoder& decoder, DisplayObjectRecord& record) {
  for (bool more = decoder.hasAttribute(); more; more = decoder.nextAttribute()) {
    switch (decoder.getAttributeType()) {
      case VCD_ObjectMotionTag: {
        std::uint16_t m1 = 0;
        std::uint16_t m2 = 0;
        std::uint32_t m3 = 0;
        decoder.getObjectMotion(m1, m2, m3);
        break;
      }
      case VCD_ObjectCurrentShapeTag:
      case VCD_ObjectCurrentPolygonShapeTag:
        // A failed decode does not clear hasShape; it only resets the shape's own valid mark, so
        // the two can differ after a second shape attribute.
        if (readShape(decoder, record.currentShape)) record.hasShape = true;
        break;
      case VCD_ObjectClassTag: {
        // The class index comes first, then its value, as the stream's attribute body has them.
        std::uint8_t index = 0;
        std::uint8_t detail = 0;
        // This break leaves the switch, not the loop: a class that cannot be read keeps the
        // record's earlier values, and the next attribute is still visited.
        if (!decoder.getObjectClass(index, detail)) break;
        record.objectClass = index;
        record.classDetail = detail;
        if (index == kClassHead) record.setHead(true);
        break;
      }
      default:
        break;
    }
  }
}

// An extension adds to a record that processObjectPacket has already put in the current slot under
// the same id. One that arrives before its object finds nothing and is dropped.
void DisplayVCD::processObjectExtension(C_VCDBitStreamReader payload) {
  C_VCDObjectExtensionDecoder decoder;
  if (!decoder.setObject(payload) || currentSlot().total() == 0) return;
  DisplayObjectRecord* r = currentSlot().findRecord(decoder.getObjectId());
  if (r == nullptr) return;
  // Ageing comes before the attributes, so a head found in this extension is set after it and not
  // aged by its own packet.
  r->ageHead();
  // Holds the class last read in this packet. A shape is judged by it, so the class attribute has
  // to precede its shape in the stream.
  std::uint8_t extensionClass = 0;
  for (bool more = decoder.hasAttribute(); more; more = decoder.nextAttribute()) {
    const std::uint8_t type = decoder.getAttributeType();
    if (type == VCD_ObjectClassTag) {
      std::uint8_t index = 0;
      std::uint8_t detail = 0;
      if (!decoder.getObjectClass(index, detail)) continue;
      r->objectClass = index;
      r->classDetail = detail;
      extensionClass = index;
    } else if (type == VCD_ObjectCurrentShapeTag || type == VCD_ObjectCurrentPolygonShapeTag) {
      if (extensionClass == kClassHead) {
        // Head and face shapes share extensionShape, so when a packet carries both, the later one
        // stays.
        if (readShape(decoder, r->extensionShape)) r->setHead(true);
      } else if (extensionClass == kClassFace) {
        if (readShape(decoder, r->extensionShape)) r->faceShape = true;
      }
    }
  }
}

void DisplayVCD::processFaceObject(C_VCDBitStreamReader payload) {
  C_VCDFaceObjectDecoder decoder;
  if (!decoder.setObject(payload)) return;
  const std::uint32_t id = decoder.getObjectId();
  // m_faces stays sorted by objectId with one entry per id, which the binary search relies on.
  // With ids 3 and 9 stored, 5 is inserted before 9, and a second 5 overwrites that entry.
  auto at = std::lower_bound(m_faces.begin(), m_faces.end(), id,
                             [](const FaceEntry& e, std::uint32_t key) { return e.objectId < key; });
  if (at == m_faces.end() || at->objectId != id) at = m_faces.insert(at, FaceEntry{});
  const std::uint16_t* box = decoder.getFaceBox();
  // A newly inserted entry holds its place in the order only once it has its id, so this must be
  // set before the next search.
  at->objectId = id;
  at->value = decoder.getAssociatedObjectId();
  at->first = decoder.getQuality();
  at->third = decoder.getScore();
  // The decoder's unsigned words are taken as signed coordinates: 0xFFFF becomes -1.
  at->x1 = static_cast<std::int16_t>(box[0]);
  at->y1 = static_cast<std::int16_t>(box[1]);
  at->x2 = static_cast<std::int16_t>(box[2]);
  at->y2 = static_cast<std::int16_t>(box[3]);
}

void DisplayVCD::setMotionMap(const MotionMapRecord& map) {
  m_motionPending = map.byteCells == 0;
  // A map with byte cells only clears the pending mark; the grid and its cells keep their last
  // content.
  if (map.byteCells != 0) return;
  m_cellGrid.setValueGradient(false);
  m_cellGrid.setGeometry(static_cast<std::uint16_t>(map.header.offsetX), static_cast<std::uint16_t>(map.header.offsetY),
                         static_cast<std::uint16_t>(map.header.cellWidth),
                         static_cast<std::uint16_t>(map.header.cellHeight));
  // The grid is given the member's cells, not the caller's, so the copy has to be made before
  // setCells.
  std::memcpy(m_motionCells, map.cells, sizeof m_motionCells);
  // The cells are planes of 128 x 128: a larger header cannot reach beyond them.
  const auto columns = static_cast<std::uint16_t>(std::min(map.header.columns, kVcdMapMaxColumns));
  const auto rows = static_cast<std::uint16_t>(std::min(map.header.rows, kVcdMapMaxRows));
  m_cellGrid.setCells(columns, rows, kVcdMapStride, m_motionCells);
  if (!builderMode()) m_cellGrid.invalidate();
  dataChanged();
}

void DisplayVCD::setCellMap(const BlockTrackingMapPolar& map) {
  if (builderMode()) {
    copyCellMap(map);
  } else {
    storeCellMap(map);
  }
}

void DisplayVCD::copyCellMap(const BlockTrackingMapPolar& map) { m_trackingMap = map; }

void DisplayVCD::storeCellMap(const BlockTrackingMapPolar& map) {
  addDirtyRect(0, 0, 1000, 1000);
  m_trackingMap = map;
  dataChanged();
}

void DisplayVCD::setAlarmFlags(std::uint32_t flags) {
  if (!option(kOptionAlarmBars)) return;
  // The order matters: updateAlarmState derives its bars from m_alarmFlags, which this call
  // stores.
  setAlarmFlagBits(flags);
  updateAlarmState();
  dataChanged();
}

void DisplayVCD::setCrowdLevels(const C_VCDCrowdDensity& record) { m_crowd = record; }

void DisplayVCD::setBoxList(const C_VCDDetectionInfo& boxes) {
  m_boxListTime = m_frameTime;
  m_boxList = boxes;
}

void DisplayVCD::setSlotBoxList(const C_VCDDetectionInfo& boxes) { m_slotBoxLists[m_currentSlot] = boxes; }

void DisplayVCD::setConfigInfo(const ZamConfigInfo& element) { m_configInfo = element; }

void DisplayVCD::setDomeInfo(const C_VCDDomeInfo& record) {
  const std::uint32_t mode = record.mode;
  // Compared before m_domeMode is overwritten; invalidateDomeIcon repaints only when this mark is
  // set.
  if (mode != m_domeMode) m_domeChanged = true;
  m_domeMode = mode;
  m_domeTime = m_frameTime;
  if (record.values[2] != 0) {
    // A dome position in the stream: the view shows a dome camera, whose state icon, repaints
    // of it and marked objects the display shows from now on.
    m_domeMarking = true;
    reprojectTracks(record);
    // m_domeRecord must still hold the previous record here, or the comparison would find no
    // difference and the icon would not be repainted.
    if (!builderMode() && !m_domeRecord.equals(record)) invalidateDomeIcon();
    m_domeRecord = record;
    // The reset clears m_domeFlag as well, so the flag is taken from the record after it.
    if (mode == kDomeNone) resetDomeState();
    m_domeFlag = (record.flags & kDomeFlagBit) != 0;
  } else if (mode != kDomeNone) {
    // Without a position no icon is drawn or built, whichever mode the record names.
    m_domeMode = kDomeNoPosition;
  }
}

void DisplayVCD::resetDomeState() {
  m_domeMode = kDomeNone;
  m_domeFlag = false;
  m_domeTime = 0;
  m_animationAnchor = 0;
  m_anchorSlow = m_anchorFast = false;
}

void DisplayVCD::setLineItems(const std::vector<LineItem>& items) {
  // Items beyond the first 32 are dropped, which keeps the copy inside m_lineItems; the count
  // tells which entries are current.
  const std::size_t n = std::min<std::size_t>(items.size(), kLineItemLimit);
  std::copy_n(items.begin(), n, m_lineItems);
  m_lineItemCount = static_cast<std::uint32_t>(n);
}
