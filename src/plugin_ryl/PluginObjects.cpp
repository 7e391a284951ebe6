// The plug-in object's object properties: the screen statistics of every decoded object, the
// picked object's refresh and the object log.
#include <algorithm>
#include <cstring>

#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/runtime/VCDRuleEngineWrapper.h"
#include "common/vcd/stream/VCDObjectShape.h"
#include "plugin_ryl/Plugin.h"

namespace Ryl {

namespace {

constexpr std::uint8_t kShapeAttribute = 4;
constexpr std::uint8_t kObjectFlagSubkey = 0x40;
constexpr std::uint32_t kStatisticsStates = 16;

}  // namespace

// Runs once per object payload, with the decoder as the shared state: it must hold the object
// before the id and flags are read and before the statistics and the picked object's refresh that
// use the id. endObject comes after all of them.
void Plugin::updateObjectProperties(C_VCDBitStreamReader payload) {
  RYL_TRACE(m_log, "updateObjectProperties start");
  const Time64 now = effectNow();
  // Object logging needs both the trace kind and the objects topic, so a level of 0x808 takes the
  // logging path while 0x800 alone decodes the payload directly.
  if (m_log.enabled(kLogKindTrace, kLogTopicObjects) && m_log.enabled(kLogKindTrace, kLogTopicObjects & m_log.level())) {
    logObject(payload, now);
  } else {
    m_objectDecoder.setObject(payload);
  }
  const std::uint32_t id = m_objectDecoder.getObjectId();
  // The subkey separates two series of statistics: flags of 0x41 give subkey 1, flags of 0x01 give
  // subkey 0.
  const std::uint32_t subkey = (m_objectDecoder.getObjectFlags() & kObjectFlagSubkey) != 0 ? 1 : 0;
  if (m_isLive) {
    RYL_TRACE(m_log, "updateObjectProperties::m_displayGraphics!=0 start");
    postObjectStatistics(id, subkey);
  }
  if (m_ui.isSelectedObject(id)) m_ui.updateSelectedObject(id, m_streamTime, false);
  m_objectDecoder.endObject();
  RYL_TRACE(m_log, "updateObjectProperties end");
}

// Decodes the object from a private copy and walks its attributes to the end, so that the shape is
// known when the single log line is written.
void Plugin::logObject(C_VCDBitStreamReader payload, Time64 now) {
  // The copy is capped at the size of m_objectCopy, so a longer payload cannot overrun it. The
  // decoder then gets the shortened length too.
  const std::uint32_t length = std::min<std::uint32_t>(payload.getRemainingBytes(), sizeof m_objectCopy);
  std::memcpy(m_objectCopy, payload.getCurrentPointer(), length);
  m_objectDecoder.setObject(m_objectCopy, length);
  C_VCDObjectShape shape;
  for (; m_objectDecoder.hasAttribute(); m_objectDecoder.nextAttribute()) {
    if (m_objectDecoder.getAttributeType() == kShapeAttribute) m_objectDecoder.getCurrentShape(shape);
  }
  m_objectDecoder.endObject();
  // Only the low 19 bits of the high word decide: a high word of 0x80000 masks to 0 and the low
  // word is printed as it stands. Any other remainder means the stamp is computed from the current
  // time and the two references.
  const std::uint32_t rtp = (time64High(m_packetTime) & 0x7FFFF) != 0
                                ? time64ToStreamTime(now, m_rtpTimestampRef, m_timeRef)
                                : time64Low(m_packetTime);
  char text[kTime64LocalTextSize];
  m_log.writef(kLogKindTrace, kLogTopicObjects, "%s rtp: %u object %u center %d,%d area:%d",
               formatTime64(now, text, sizeof text), rtp, m_objectDecoder.getObjectId(), shape.centre.x,
               shape.centre.y, shape.area);
}

// Posts area, speed and direction first under key 0 whatever the object's states, then again under
// key k for each state k the object is in. Nothing is posted when the engine has no geometry
// components or does not know the id.
void Plugin::postObjectStatistics(std::uint32_t id, std::uint32_t subkey) {
  C_VCDGeometryComponentIfc* world = m_engine.getGeometryComponents();
  const C_VCDObjectState* object = world != nullptr ? world->findObject(id) : nullptr;
  if (object == nullptr) return;
  const float area = world->getObjectSize(object);
  m_ui.postInfoValue(kInfoChannelStatistics, 0, subkey, kInfoKindArea, area);
  // A negative speed marks "no value" for the loop below as well; a speed of 0 is still posted.
  float speed = -1.0f;
  if (world->hasVelocity(object)) {
    speed = world->getVelocity(object);
    if (speed >= 0) m_ui.postInfoValue(kInfoChannelStatistics, 0, subkey, kInfoKindSpeed, speed);
  }
  const bool hasDirection = world->hasDirection(object);
  const float direction = hasDirection ? world->getDirection(object) : 0.0f;
  if (hasDirection) m_ui.postInfoValue(kInfoChannelStatistics, 0, subkey, kInfoKindDirection, direction);
  // Without a wrapper the mask is 0, and only the values under key 0 go out.
  const std::uint32_t defined = m_engine.wrapper() != nullptr
                                    ? m_engine.wrapper()->worldState().getObjectStateMask() |
                                          m_engine.wrapper()->worldState().getSimpleStateMask()
                                    : 0;
  for (std::uint32_t k = 1; k <= kStatisticsStates; ++k) {
    // State k sits in bit k - 1: a mask of 0x5 lets only states 1 and 3 through to the test on the
    // object itself.
    if ((defined & (1u << (k - 1))) == 0 || !world->getObjectState(object, k)) continue;
    m_ui.postInfoValue(kInfoChannelStatistics, k, subkey, kInfoKindArea, area);
    if (speed >= 0) m_ui.postInfoValue(kInfoChannelStatistics, k, subkey, kInfoKindSpeed, speed);
    if (hasDirection) m_ui.postInfoValue(kInfoChannelStatistics, k, subkey, kInfoKindDirection, direction);
  }
}

void Plugin::updateObjectExtension(C_VCDBitStreamReader) {
  RYL_TRACE(m_log, "updateObjectExtension start");
  RYL_TRACE(m_log, "updateObjectExtension end");
}

}  // namespace Ryl
