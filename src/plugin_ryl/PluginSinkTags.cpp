// The metadata sink's actions for frame, event, sync, crowd, standard-event, object-state,
// counter and dome tags.
#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "plugin_ryl/EventEffects.h"
#include "plugin_ryl/Plugin.h"

namespace Ryl {

namespace {

// Without a crowd record for this long, the crowd levels are cleared.
constexpr std::int64_t kCrowdTimeout = 3 * static_cast<std::int64_t>(kTime64TicksPerSecond);
constexpr std::uint32_t kAbsoluteTimeMask = 0x7FFFF;
constexpr std::uint32_t kStateBits = 16;

// A time counts as absolute when any of the low 19 bits of its high word is set. A high word of 0
// gives false, and so does 0x80000, whose only set bit lies above the mask.
bool hasAbsoluteTime(Time64 time) { return (time64High(time) & kAbsoluteTimeMask) != 0; }

}  // namespace

// ---- FrameInfo ----

void Plugin::onFrameInfo(const C_VCDLayerDecoder& decoder) {
  traceTag("packet VCD_FrameInfoTag");
  // The per-frame state is cleared before decoding, so a frame info that fails to decode still
  // starts a fresh frame. State tags have to follow this tag within a frame, or their bits are
  // lost here.
  m_eventStateBits = 0;
  m_objectStateBits = 0;
  m_crowdSeen = false;
  std::uint16_t skip = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  if (!decoder.getFrameInfo(skip, width, height)) return;
  m_resolutionChanged = false;
  C_ZamConfigModel& model = m_ui.model();
  ZamModelRecords& records = model.records();
  // Stores the size in the record it is given and raises m_resolutionChanged only for a real
  // difference, so repeated frame infos of one size cause no rebuild.
  const auto takeSize = [&](std::uint16_t& storedWidth, std::uint16_t& storedHeight) {
    if (storedWidth == width && storedHeight == height) return;
    storedWidth = width;
    storedHeight = height;
    m_resolutionChanged = true;
  };
  // One record takes the size: the camera parameters when they have been seen, else the
  // object-based settings. With both seen, only the camera record is updated.
  if (model.seen(zamtag::CameraParametersV1) != 0 || model.seen(zamtag::CameraParameters) != 0) {
    takeSize(records.camera.imageWidth, records.camera.imageHeight);
  } else if (model.seen(zamtag::SettingsObjectBasedZAM) != 0) {
    takeSize(records.imageSize.imageWidth, records.imageSize.imageHeight);
  } else {
    // With neither record seen, the size is compared with the model's image format. This branch
    // makes its updates itself and returns, so onFrameSizeChanged does not run.
    C_VCDImageFormat& format = model.imageFormat();
    if (format.getWidth() == width && format.getHeight() == height) return;
    format.setImageSize(width, height);
    m_display->setResolution(skip, width, height);
    model.applyNormalizedResolution();
    model.document().setResolution(width, height);
    m_graphicEditor->updateFromConfiguration();
    return;
  }
  if (m_resolutionChanged) onFrameSizeChanged(skip, width, height);
}

void Plugin::onFrameSizeChanged(std::uint16_t skip, std::uint16_t width, std::uint16_t height) {
  if (m_log.enabled(kLogKindTrace, kLogTopicApi | kLogTopicObjects))
    m_log.writef(kLogKindTrace, kLogTopicApi | kLogTopicObjects, "Fskip:%u Fwidth:%u Fheight:%u", skip, width, height);
  m_display->clearOverlays();
  // A zero size clears the overlays but leaves format, document and canvas as they were. The
  // record has taken the zero already, so in the sequence 640x480, 0x0, 640x480 the last frame
  // counts as a change again and sets everything up.
  if (width == 0 || height == 0) return;
  C_ZamConfigModel& model = m_ui.model();
  C_VCDImageFormat& format = model.imageFormat();
  format.setImageSize(width, height);
  model.document().setResolution(width, height);
  // The logical size is read back from the format, so setImageSize has to come first.
  m_canvas->setLogicalSize(static_cast<int>(format.getWidth()), static_cast<int>(format.getHeight()));
  m_display->setResolution(skip, width, height);
  m_graphicEditor->updateFromConfiguration();
}

// ---- EventState, SyncInfo, CrowdDensity ----

void Plugin::onEventState(const C_VCDLayerDecoder& decoder) {
  traceTag("packet VCD_EventStateTag");
  if (decoder.getEventState(m_eventStateBits)) {
    if (m_log.enabled(kLogKindEvent, kLogTopicEffects)) {
      char now[kTime64LocalTextSize];
      m_log.writef(kLogKindEvent, kLogTopicEffects, "%s Mask: 0x%x", formatTime64(m_packetTime, now, sizeof now),
                   m_eventStateBits);
    }
    // The alarms follow at once instead of waiting for the marker bit. Only the low 16 bits count:
    // 0x00020011 gives mask 0x0011.
    updateAlarmMask(static_cast<std::uint16_t>(m_eventStateBits & 0xFFFF));
  }
  RYL_TRACE(m_log, "packet VCD_EventStateTag end");
}

void Plugin::onSyncInfo(const C_VCDLayerDecoder& decoder) {
  traceTag("packet VCD_SyncInfoTag");
  // The reference is taken only while the packet time has no absolute part; after that it stays as
  // it is and is merely logged.
  if (!hasAbsoluteTime(m_packetTime)) {
    std::uint32_t rtp = 0;
    Time64 base = 0;
    if (decoder.getSyncInfo(rtp, base)) {
      m_rtpTimestampRef = rtp;
      m_timeRef[0] = time64High(base);
      m_timeRef[1] = time64Low(base);
      // The low word still holds the stream time, which the reference stored just above turns into
      // an absolute time.
      m_packetTime = streamTimeToTime64(time64Low(m_packetTime), m_rtpTimestampRef, m_timeRef);
      // The first sync point of a stream moves the clock of the canvas and the history from
      // the bare stream time to the effects' clock already for this packet.
      m_canvas->setCurrentTime(clockNow());
      m_effectHistory.setCurrentTime(clockNow());
    }
  } else if (m_log.enabled(kLogKindEvent, kLogTopicEffects)) {
    char now[kTime64LocalTextSize];
    m_log.writef(kLogKindEvent, kLogTopicEffects, "time %s, syncrtp %u, syncutc %u %u",
                 formatTime64(m_packetTime, now, sizeof now), m_rtpTimestampRef, m_timeRef[0], m_timeRef[1]);
  }
  // The timeout is checked when a sync tag arrives: the levels are cleared once more than 3
  // seconds have passed since the last crowd record, and at exactly 3 seconds they stay. A record
  // seen earlier in the same frame prevents the clearing.
  if (!m_crowdSeen && time64TickDifference(effectNow(), m_lastCrowdTime) > kCrowdTimeout) {
    const C_VCDCrowdDensity none{};
    m_display->setCrowdLevels(none);
    m_graphicEditor->setCrowdLevels(none);
  }
}

void Plugin::onCrowdDensity(const C_VCDLayerDecoder& decoder) {
  traceTag("packet VCD_CrowdDensityTag");
  C_VCDCrowdDensity record{};
  // A record that fails to decode counts as not seen and leaves m_lastCrowdTime alone, so the
  // timeout keeps running.
  m_crowdSeen = decoder.getCrowdDensity(record);
  if (!m_crowdSeen) return;
  m_lastCrowdTime = effectNow();
  m_display->setCrowdLevels(record);
  m_graphicEditor->setCrowdLevels(record);
}

// ---- Standard events ----

void Plugin::onStdEvent1(const C_VCDLayerDecoder& decoder) {
  traceTag("packet VCD_StdEvent1Tag");
  std::uint32_t timestamp = 0;
  std::uint32_t eventId = 0;
  std::uint32_t objectId = 0;
  if (!decoder.getStdEvent1(timestamp, eventId, objectId)) return;
  const std::uint32_t eid = eventId & 0xFFFF;
  const Time64 begin = streamTimeToTime64(timestamp, m_rtpTimestampRef, m_timeRef);
  const Time64 now = effectNow();
  char a[kTime64LocalTextSize];
  char b[kTime64LocalTextSize];
  // There may be no lead-in effect. When there is one, built from the event's begin and the
  // current time, it enters the history before the alarm itself.
  if (const std::optional<EffectObjColor> leadIn = makeLeadInEffect(begin, now, objectId, eid)) {
    m_effectHistory.addEffect(*leadIn);
    m_log.writef(kLogKindTrace, kLogTopicEffects, "%s - %s before alarm oid:%u eid:%u",
                 formatTime64(begin, a, sizeof a), formatTime64(now, b, sizeof b), objectId, eid);
    if (m_alarmStateCallback != nullptr) signalUpdateConfigTag(&*leadIn);
  }
  const EffectObjColor alarm = makeAlarmEffect(now, objectId, eid);
  m_log.writef(kLogKindTrace, kLogTopicEffects, "%s - %s alarm oid:%u eid:%u", formatTime64(now, a, sizeof a),
               formatTime64(time64AddTicks(now, 2 * kEventAlarmReach), b, sizeof b), objectId, eid);
  m_effectHistory.addEffect(alarm);
  if (m_alarmStateCallback == nullptr) return;
  signalUpdateConfigTag(&alarm);
  // The alarm line tells of an entry for the host: none for tasks whose alarms give none.
  if (!queueTaskAlarm(begin, now, static_cast<std::uint16_t>(eid))) return;
  m_log.writef(kLogKindTrace, kLogTopicEffects, "%s - %s alarm line oid:%u eid:%u",
               formatTime64(begin, a, sizeof a), formatTime64(now, b, sizeof b), objectId, eid);
}

void Plugin::onStdEvent2(const C_VCDLayerDecoder& decoder) {
  std::uint32_t timestamp = 0;
  std::uint32_t eventId = 0;
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  if (!decoder.getStdEvent2(timestamp, eventId, first, second)) return;
  const auto eid = static_cast<std::uint16_t>(eventId & 0xFFFF);
  // The detector is marked with or without a host callback, while the alarm entry is for the host
  // alone. Unlike onStdEvent1, this method adds no effect to the history.
  m_graphicEditor->setDetectorTriggered(eid, clockNow());
  if (m_alarmStateCallback == nullptr) return;
  queueTaskAlarm(streamTimeToTime64(timestamp, m_rtpTimestampRef, m_timeRef), effectNow(), eid);
}

bool Plugin::queueTaskAlarm(Time64 begin, Time64 now, std::uint16_t eventId) {
  // A task that the script does not hold counts as type 0, with an empty name.
  const TaskContent* task = findTask(eventId);
  if (task != nullptr && !isAlarmRecordType(*task)) return false;
  // The task was looked up with all 16 bits, but the entry carries the low byte alone: event
  // 0x0103 is queued as 3.
  queueAlarm(begin, now, static_cast<std::uint8_t>(eventId & 0xFF), taskNameOf(task));
  return true;
}

// ---- ObjectState, Counter, DomeInfo ----

void Plugin::onObjectState(const C_VCDLayerDecoder& decoder) {
  std::uint32_t objectId = 0;
  std::uint16_t state = 0;
  if (!decoder.getObjectState(objectId, state)) return;
  // The bits of all objects add up until the next frame info clears them, even when there is no
  // geometry world.
  m_objectStateBits |= state;
  m_log.writef(kLogKindTrace, kLogTopicEffects, " oid:%u objState: %u state : %u", objectId, state, state);
  C_VCDGeometryComponentIfc* world = m_engine.getGeometryComponents();
  if (world == nullptr) return;
  for (std::uint32_t i = 0; i < kStateBits; ++i) {
    if ((state & (1u << i)) == 0) continue;
    const C_VCDObjectState* object = world->findObject(objectId);
    if (object == nullptr) continue;
    // Alarm numbers start at 1: state 0x0005 has bits 0 and 2 set and marks alarms 1 and 3 of the
    // object.
    markObjectAlarm(ColorAlarmKey{objectId, static_cast<std::uint8_t>(i + 1)}, world->isObjectCurrent(object));
  }
}

void Plugin::onCounter(const C_VCDLayerDecoder& decoder) {
  traceTag("packet VCD_CounterTag");
  if (m_countersFromIntercom) return;
  // The payload is a count byte followed by pairs of a one-byte id and a four-byte value, so two
  // counters take 11 bytes.
  C_VCDBitStreamReader payload = decoder.getTagPayload();
  std::uint8_t count = 0;
  if (!payload.readU8(count)) return;
  for (std::uint8_t i = 0; i < count; ++i) {
    std::uint8_t id = 0;
    std::uint32_t value = 0;
    // A list cut short ends here; the counters read before the cut have taken effect already.
    if (!payload.readU8(id) || !payload.readU32(value)) return;
    m_graphicEditor->setCounterValue(id, value);
    if (m_alarmStateCallback != nullptr) {
      updateCounter(id, value);
    } else if (m_log.enabled(kLogKindFrame, kLogTopicEffects)) {
      char now[kTime64LocalTextSize];
      m_log.writef(kLogKindFrame, kLogTopicEffects, "time %s, Counter id %u, value %u",
                   formatTime64(m_packetTime, now, sizeof now), id, value);
    }
  }
}

void Plugin::onDomeInfo(const C_VCDLayerDecoder& decoder) {
  traceTag("packet VCD_DomeInfoTag");
  C_VCDDomeInfo record{};
  if (!decoder.getDomeInfo(record)) return;
  m_display->setDomeInfo(record);
  // The dome position at which the task geometry was drawn, and the editor's dome-to-dome
  // transform. The world state gets no transform from it: it maps image to image, not to ground.
  m_graphicEditor->setDomePosition(record);
}

}  // namespace Ryl
