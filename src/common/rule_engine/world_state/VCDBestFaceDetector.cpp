/*
 * Keeps one candidate view per face in a state block passed in by the caller, and raises it as an
 * event when the face ends. Size limits in percent and the image size combine into pixel areas, so
 * a change of either recomputes them. A block must go through initObjectState before
 * evaluateObject2 or finishObject reads it, because both rely on what it holds.
 */
#include "common/rule_engine/world_state/VCDBestFaceDetector.h"

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/rule_engine/world_state/VCDObjectState.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

namespace {
constexpr std::uint64_t kSizeUnits = 25600;  // 1/256 percent of the image area
}  // namespace

C_VCDBestFaceDetector::C_VCDBestFaceDetector(C_VCDGeometryComponentIfc* geometry, C_EventSink* sink)
    : m_config(), m_geometry(geometry), m_sink(sink) {}

bool C_VCDBestFaceDetector::configure(const std::uint8_t* payload, std::uint32_t length) {
  C_VCDBitStreamReader reader(payload, length);
  if (payload == nullptr || !decodeZAMConfigBestFaceDetector(reader, m_config)) return false;
  updateLimits();
  return true;
}

void C_VCDBestFaceDetector::updateLimits() {
  const std::uint64_t image = std::uint64_t{m_width} * m_height;
  // The minimum rounds down and the maximum rounds up because evaluateObject2 compares strictly.
  // At 176 x 144 a size of 256 (1 percent) is 253.44 pixels: as a minimum it becomes 253 and
  // admits 254, as a maximum it becomes 254 and admits 253.
  m_minArea = static_cast<std::uint32_t>(m_config.minFaceSize * image / kSizeUnits);
  m_maxArea = static_cast<std::uint32_t>((m_config.maxFaceSize * image + kSizeUnits - 1) / kSizeUnits);
}

void C_VCDBestFaceDetector::reset(std::uint16_t width, std::uint16_t height) {
  if (width == m_width && height == m_height) return;
  m_width = width;
  m_height = height;
  updateLimits();
}

void C_VCDBestFaceDetector::initObjectState(std::uint8_t* state) {
  if (state == nullptr) return;
  State* s = stateOf<State>(state);
  s->time = 0;
  s->faceId = 0;
  s->box[0] = s->box[1] = s->box[2] = s->box[3] = 0;
  s->area = 0;
  s->quality = 0;
  s->score = 0;
}

void C_VCDBestFaceDetector::evaluateObject2(const C_VCDObjectState& face, std::uint8_t* state,
                                            C_EventSink& sink) {
  (void)sink;
  if (state == nullptr || m_geometry == nullptr) return;
  const C_VCDObjectState* known = m_geometry->getFace(face.objectId);
  if (known == nullptr) return;
  if (m_config.fieldId != 0 && !m_geometry->isFaceInArea(m_config.fieldId, known)) return;
  const std::uint16_t quality = static_cast<std::uint16_t>(face.faceQuality);
  if (quality <= m_config.firstThreshold || face.faceScore <= m_config.secondThreshold) return;
  // A maximum size of 0 switches off both limits, the minimum included.
  if (m_config.maxFaceSize != 0 && !(m_minArea < face.boxArea && face.boxArea < m_maxArea)) return;
  State* s = stateOf<State>(state);
  // A new view must not be worse in either score or area: after score 50 with area 400, score 60
  // with area 390 is refused. Equal values replace the candidate, so the later view wins a tie.
  if (s->score > face.faceScore || s->area > face.boxArea) return;
  s->faceId = face.objectId;
  s->time = newestEntry(face).time;
  s->quality = quality;
  s->score = face.faceScore;
  s->box[0] = static_cast<std::uint32_t>(face.left);
  s->box[1] = static_cast<std::uint32_t>(face.top);
  s->box[2] = static_cast<std::uint32_t>(face.right);
  s->box[3] = static_cast<std::uint32_t>(face.bottom);
  s->area = face.boxArea;
}

void C_VCDBestFaceDetector::finishObject(std::uint8_t* state) {
  if (state == nullptr || m_sink == nullptr) return;
  State* s = stateOf<State>(state);
  if (s->faceId == 0) return;
  raise(*m_sink, makeEventId(kEventKindBestFace, m_config.id), s->time, s->time, 0, s->faceId,
        s->box[0], s->box[1], s->box[2], s->box[3]);
  // Emptying the slot keeps a second call from raising the same face again.
  s->faceId = 0;
}
