// The plug-in object's metadata sink: every packet that the pipeline passes on (or that bypasses
// it) is decoded a second time with the object's own layer decoder, and each tag of layer 0
// becomes display, editor, alarm, counter and effect state. A packet with the marker bit closes
// the frame.
#include <sstream>

#include "common/pipeline/RTPPacket.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/stream/VCDDetectionInfo.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "plugin_ryl/Plugin.h"

namespace Ryl {

namespace {

constexpr std::uint8_t kSinkLayer = 0;

// Tags that only write their trace line.
const char* traceOnlyName(std::uint16_t tag) {
  switch (tag) {
    case VCD_LayerInfoTag: return "packet VCD_LayerInfoTag";
    case VCD_TrajectoryTag: return "packet VCD_TrajectoryTag";
    case VCD_TransparentDataTag: return "packet VCD_TransparentDataTag";
    case VCD_IgnoreTag: return "packet VCD_IgnoreTag";
    case VCD_AlarmChangesTag: return "packet VCD_AlarmChangesTag";
    case VCD_MergeListTag: return "packet VCD_MergeListTag";
    case VCD_SplitListTag: return "packet VCD_SplitListTag";
    case VCD_SystemEventTag: return "packet VCD_SystemEventTag";
    case VCD_ZAMConfigInfoTag: return "packet VCD_ZAMConfigInfoTag";
    case VCD_BlockTrackingMapTag: return "packet VCD_BlockTrackingMapTag";
    case VCD_AlarmEventTag: return "packet VCD_AlarmEventTag";
    case VCD_ZAMConfigNameTag: return "packet VCD_ZAMConfigNameTag";
    case VCD_ConfigHashTag: return "packet VCD_ConfigHashTag";
    // Null tells dispatchTag that the tag is none of these, and such a tag passes without any
    // trace line.
    default: return nullptr;
  }
}

}  // namespace

void Plugin::traceTag(const char* name) { RYL_TRACE(m_log, "%s start", name); }

// Takes over the caller's hold on the packet: release() runs once for every non-null packet, also
// for one that is not RTP and is skipped.
void Plugin::processVCDPacket(C_VCDPacket* packet) {
  RYL_TRACE(m_log, "processVCDPacket start");
  // The history goes to the log before this packet is decoded, so it shows the effects as earlier
  // packets left them. The enabled test keeps the text from being built when nothing would be
  // written.
  if (m_alarmStateCallback == nullptr && m_log.enabled(kLogKindEvent, kLogTopicEffects)) {
    std::ostringstream history;
    m_effectHistory.print(history);
    m_log.write(kLogKindEvent, kLogTopicEffects, history.str());
    m_log.write(kLogKindEvent, kLogTopicEffects, "");
  }
  // static_cast checks nothing itself, so the class test has to stand before it.
  if (packet != nullptr && packet->isKindOf(&C_RTPPacket::s_class)) {
    auto* rtp = static_cast<C_RTPPacket*>(packet);
    m_layerDecoder.decodePacket(rtp->data(), rtp->length());
    // The handlers read the decoder's current tag, so each tag is dispatched before nextTag moves
    // on. Tags of other layers are stepped over the same way.
    while (m_layerDecoder.isTagComplete()) {
      if (m_layerDecoder.getLayer() == kSinkLayer) dispatchTag(m_layerDecoder);
      m_layerDecoder.nextTag();
    }
    // The length test keeps getMarker from reading a header that is not there. The closing steps
    // follow the tag loop because the last packet's own tags still belong to the frame.
    if (rtp->length() >= kVcdRtpHeaderSize && rtp->getMarker()) {
      // onFrameInfo zeroes the bits, so a frame with no event-state tag after it closes with mask
      // 0.
      updateAlarmMask(static_cast<std::uint16_t>(m_eventStateBits & 0xFFFF));
      updateColorAlarms(false);
      updateTaskAlarms(false);
      showCountersFromHistory();
    }
  }
  if (packet != nullptr) packet->release();
  RYL_TRACE(m_log, "processVCDPacket end");
}

void Plugin::dispatchTag(C_VCDLayerDecoder& decoder) {
  const std::uint16_t tag = decoder.getTagId();
  const bool withoutCallback = m_alarmStateCallback == nullptr;
  switch (tag) {
    case VCD_FrameInfoTag: onFrameInfo(decoder); return;
    case VCD_AlarmFlagsTag: {
      traceTag("packet VCD_AlarmFlagsTag");
      std::uint32_t mask = 0;
      if (decoder.getAlarmFlags(mask)) m_display->setAlarmFlags(mask);
      return;
    }
    case VCD_MotionMapTag: {
      traceTag("packet VCD_MotionMapTag");
      *m_motionMap = MotionMapRecord{};
      // The record is reused from frame to frame, and the reset above keeps values of the last map
      // out of this one. When decoding fails the display is not called.
      if (decoder.getMotionMap(*m_motionMap)) m_display->setMotionMap(*m_motionMap);
      return;
    }
    case VCD_ObjectPropTag:
      updateObjectProperties(decoder.getTagPayload());
      // The display gets this tag here only when no host callback is set; updateObjectProperties
      // runs in both cases.
      if (withoutCallback) m_display->processVcdPacket(decoder.getTagPayload());
      return;
    case VCD_EventStateTag: onEventState(decoder); return;
    case VCD_SyncInfoTag: onSyncInfo(decoder); return;
    case VCD_ObjectExtensionTag:
      updateObjectExtension(decoder.getTagPayload());
      if (withoutCallback) m_display->processObjectExtension(decoder.getTagPayload());
      return;
    case VCD_StdEvent1Tag: onStdEvent1(decoder); return;
    case VCD_StdEvent2Tag: onStdEvent2(decoder); return;
    case VCD_ObjectStateTag: onObjectState(decoder); return;
    case VCD_CounterTag: onCounter(decoder); return;
    case VCD_BlockTrackingMapPolarTag: {
      *m_cellMap = BlockTrackingMapPolar{};
      if (decoder.getBlockTrackingMapPolar(*m_cellMap)) m_display->setCellMap(*m_cellMap);
      return;
    }
    case VCD_CrowdDensityTag: onCrowdDensity(decoder); return;
    case VCD_DomeInfoTag: onDomeInfo(decoder); return;
    case VCD_FaceObjectPropertiesTag: m_display->processFaceObject(decoder.getTagPayload()); return;
    case VCD_FlameDetectionInfoTag:
    case VCD_SmokeDetectionInfoTag:
    case VCD_FlameDetectionInfo2Tag:
    case VCD_SmokeDetectionInfo2Tag: onDetectionInfo(decoder, tag); return;
    case VCD_ZAMConfigTag: onConfigTag(decoder); return;
    default:
      if (const char* name = traceOnlyName(tag)) traceTag(name);
      return;
  }
}

void Plugin::onDetectionInfo(const C_VCDLayerDecoder& decoder, std::uint16_t tag) {
  // The record frees its overflow boxes when it goes, decoded or not.
  C_VCDDetectionInfo boxes;
  // Smoke tags go to the slot list and flame tags to the plain list. The two tags ending in 2Tag
  // share getDetectionInfo2, so only this flag still tells them apart.
  const bool slot = tag == VCD_SmokeDetectionInfoTag || tag == VCD_SmokeDetectionInfo2Tag;
  bool decoded = false;
  if (tag == VCD_FlameDetectionInfoTag) {
    decoded = decoder.getFlameDetectionInfo(boxes);
  } else if (tag == VCD_SmokeDetectionInfoTag) {
    decoded = decoder.getSmokeDetectionInfo(boxes);
  } else {
    decoded = decoder.getDetectionInfo2(boxes);
  }
  if (!decoded) return;
  if (slot) {
    m_display->setSlotBoxList(boxes);
  } else {
    m_display->setBoxList(boxes);
  }
}

void Plugin::onConfigTag(const C_VCDLayerDecoder& decoder) {
  traceTag("packet VCD_ZAMConfigTag");
  C_ZAMConfigDecoder configuration;
  bool more = configuration.setBuffer(decoder.getTagPayload());
  // setBuffer and nextTag report whether there is more to read, and an invalid element ends the
  // walk even then.
  while (more && configuration.isTagValid()) {
    if (configuration.getTagId() == zamtag::ConfigInfo) {
      ZamConfigInfo element;
      // An element that fails to decode is passed over, and the walk goes on with the next one.
      if (configuration.decodeTag54(element)) m_display->setConfigInfo(element);
    }
    more = configuration.nextTag();
  }
}

}  // namespace Ryl
