/*
 * Decides per frame whether enough of a field is moving, and for long enough. configure turns the
 * payload into percentage, size and hold limits. evaluateFrame copies the moving cells inside the
 * field into m_labels, tests their share, then their region size, then how long both have held.
 * Region limits are kept in cells, so they depend on the configuration, the image size and the
 * grid.
 */
#include "common/rule_engine/world_state/VCDMotionDetector.h"

#include <cstring>

#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/rule_engine/image_geometry/RegionLabelling.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

namespace {
constexpr std::uint64_t kSizeUnits = 25600;  // 1/256 percent of the image area
}  // namespace

C_VCDMotionDetector::C_VCDMotionDetector(C_VCDGeometryComponentIfc* geometry,
                                         MotionMapRecord* motionMap)
    : m_motionMap(motionMap), m_labels(), m_config(), m_geometry(geometry) {}

bool C_VCDMotionDetector::configure(const std::uint8_t* payload, std::uint32_t length) {
  C_VCDBitStreamReader reader(payload, length);
  if (payload == nullptr || !decodeZAMConfigMotionDetector(reader, m_config)) return false;
  m_minPercentage = m_config.minPercentage;
  // A maximum not above the minimum means no upper limit: 40 and 40 become 40 to 100.
  m_maxPercentage = m_config.maxPercentage > m_config.minPercentage ? m_config.maxPercentage : 100;
  m_minSize = m_config.minSize;
  m_maxSize = m_config.maxSize;
  std::uint32_t hold = 0;
  // Without a hold value for the field the hold is 0, so the first matching frame already detects.
  if (m_geometry == nullptr || !m_geometry->getAreaValue(m_config.fieldId, &hold)) hold = 0;
  m_holdTime = hold < kDetectorMaxHoldTime ? hold : kDetectorMaxHoldTime;
  m_detected = 0;
  updateLimits();
  return true;
}

void C_VCDMotionDetector::updateLimits() {
  const VCDMapHeader& grid = m_labels.header;
  const std::uint64_t cell = std::uint64_t{grid.cellWidth} * grid.cellHeight;
  // Before the first frame the header is still zero; the limits then wait for a grid.
  if (cell == 0) return;
  const std::uint64_t image = std::uint64_t{m_width} * m_height;
  // The minimum rounds down and the maximum up: for 176x144 pixels, 8x8 cells and both sizes 256,
  // 253.44 pixels give limits of 3 and 4 cells.
  const std::uint64_t low = ((m_minSize * image + kSizeUnits / 2) / kSizeUnits) / cell;
  const std::uint64_t high = ((m_maxSize * image + kSizeUnits - 1) / kSizeUnits + cell - 1) / cell;
  m_minCells = static_cast<std::uint32_t>(low > 0xFFFFFFFFu ? 0xFFFFFFFFu : low);
  m_maxCells = static_cast<std::uint32_t>(high > 0xFFFFFFFFu ? 0xFFFFFFFFu : high);
}

void C_VCDMotionDetector::reset(std::uint16_t width, std::uint16_t height) {
  if (width == m_width && height == m_height) return;
  m_width = width;
  m_height = height;
  updateLimits();
}

bool C_VCDMotionDetector::sizeTest() {
  if (m_minSize == 0 && m_maxSize == kMotionMaxSize) return markAllSetCells(m_labels, m_motionMap);
  return findBlockRegionsInSizeRange(m_labels, m_minCells, m_maxCells, m_motionMap);
}

void C_VCDMotionDetector::evaluateFrame() {
  if (m_motionMap == nullptr || m_geometry == nullptr || m_motionMap->header.columns == 0) return;
  // Must precede the mask update, because updateLimits takes the cell size from this header.
  m_labels.header = m_motionMap->header;
  if (m_mask.update(m_motionMap->header, m_config.fieldId, *m_geometry)) updateLimits();
  std::memset(m_labels.cells, 0, sizeof m_labels.cells);
  m_count = 0;
  for (std::uint32_t r = 0; r < m_mask.rows(); ++r) {
    for (std::uint32_t c = 0; c < m_mask.columns(); ++c) {
      if (m_motionMap->cell(c, r) == 0 || !m_mask.contains(c, r)) continue;
      m_labels.cell(c, r) = 1;
      ++m_count;
    }
  }
  const std::uint64_t cells = m_mask.cellCount();
  const std::uint64_t count = m_count;
  const bool share = cells != 0 && m_minPercentage * cells <= count * 100 &&
                     count * 100 <= m_maxPercentage * cells;
  // The size test also marks the motion map, so it runs only once the share fits.
  const bool condition = share && sizeTest();
  const std::uint32_t now = m_geometry->getCurrentTime();
  if (!condition) {
    m_condition = 0;
    m_detected = 0;
    return;
  }
  if (m_condition == 0) m_startTime = now;
  m_condition = 1;
  const std::uint32_t held = now - m_startTime;
  if (held >= m_holdTime) m_detected = 1;
  // Moves the start along so that held stays bounded: with a hold of 100, a held time of 201 drops
  // back to 100.
  if (held > 2 * m_holdTime) m_startTime = now - m_holdTime;
}
