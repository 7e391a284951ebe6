// The packet road of the world state: one RTP packet at a time through the layer decoder, each
// complete tag into the records and maps, the frame closed by the RTP marker.
#include <cstring>

#include "common/pipeline/EventConfig.h"
#include "common/pipeline/RTPPacket.h"
#include "common/pipeline/VCDPacket.h"
#include "common/rule_engine/world_state/VCDWorldState.h"
#include "common/util/VCDAlloc.h"

// Feeds each RTP packet to the layer decoder and hands every tag it completes to handleTag, which
// stores the content in members that the rest of the world state reads. A new timestamp first
// moves the frame clock and the counters on. Frame info on layer 0 opens a frame through
// startFrame, and the RTP marker closes it through endStreamFrame, which evaluates what the tags
// left behind. Any non-null packet is counted and released here, decoded or not, so the caller
// must not rely on its reference afterwards.
void C_VCDWorldState::processVCDPacket(C_VCDPacket* packet) {
  if (packet == nullptr) return;
  ++m_framePackets;
  if (packet->isKindOf(&C_RTPPacket::s_class) && m_reassembly != nullptr) {
    C_RTPPacket* rtp = static_cast<C_RTPPacket*>(packet);
    if (rtp->length() >= C_RTPPacket::kHeaderSize) {
      const std::uint32_t time = rtp->getTimeStamp();
      // Packets of one frame share a timestamp, so the clock, the counters and the engine's time
      // command move once per frame, before any tag of that frame is handled.
      if (time != m_frameTime) {
        m_previousFrameTime = m_frameTime;
        m_frameTime = time;
        m_counters.updateTime(time);
        command(kEventEngineTime);
      }
      m_layerDecoder.decodePacket(rtp->data(), rtp->length());
      // One packet may complete several tags or none. All are handled before the marker test,
      // because endStreamFrame evaluates their results.
      for (; m_layerDecoder.isTagComplete(); m_layerDecoder.nextTag()) handleTag();
      if (rtp->getMarker()) endStreamFrame();
    }
  }
  packet->release();
}

void C_VCDWorldState::handleTag() {
  const std::uint16_t tag = m_layerDecoder.getTagId();
  // Gates only frame info, alarm flags and the motion map; the other tags are taken from any
  // layer.
  const bool layer0 = m_layerDecoder.getLayer() == 0;
  const C_VCDBitStreamReader payload = m_layerDecoder.getTagPayload();
  switch (tag) {
    case VCD_FrameInfoTag:
      if (layer0) handleFrameInfo();
      break;
    case VCD_AlarmFlagsTag:
      if (layer0) {
        std::uint32_t mask = 0;
        // Stored even when the flags do not parse: a non-zero length keeps endStreamFrame from
        // applying an empty mask.
        m_alarmFlagsLength = m_layerDecoder.getTagLength();
        if (m_layerDecoder.getAlarmFlags(mask)) applyAlarmFlags(mask);
      }
      break;
    case VCD_MotionMapTag:
      if (layer0) {
        m_motionMapPresent = 1;
        // An unreadable map counts as present but empty, so cells of an earlier frame are not
        // evaluated again.
        if (!m_layerDecoder.getMotionMap(m_motionMap)) std::memset(m_motionMap.cells, 0, sizeof m_motionMap.cells);
      }
      break;
    case VCD_ObjectPropTag:
      ++m_frameObjects;
      processObjectProperties(false);
      break;
    case VCD_EventStateTag:
      m_eventStateLength = m_layerDecoder.getTagLength();
      break;
    case VCD_SyncInfoTag:
      handleSyncInfo();
      break;
    case VCD_ObjectExtensionTag:
      processObjectProperties(true);
      break;
    case VCD_ZAMConfigInfoTag:
      handleConfigInfo();
      break;
    case VCD_BlockTrackingMapPolarTag:
      m_blockMapPresent = 1;
      if (!m_layerDecoder.getBlockTrackingMapPolar(m_blockMap)) m_blockMap.clearCells();
      break;
    case VCD_CrowdDensityTag: {
      // Decoded into a local, so a failed read leaves the last good m_crowd in place.
      C_VCDCrowdDensity crowd;
      if (m_layerDecoder.getCrowdDensity(crowd)) m_crowd = crowd;
      break;
    }
    case VCD_FaceObjectPropertiesTag:
      ++m_frameFaces;
      processFaceProperties();
      break;
    case VCD_DeletedObjectListTag:
      handleDeletedRecords(payload, false);
      break;
    case VCD_DeletedFaceListTag:
      handleDeletedRecords(payload, true);
      break;
    case VCD_ZAMConfigTag:
      handleZamConfig(payload);
      break;
    default:
      break;
  }
}

void C_VCDWorldState::handleFrameInfo() {
  std::uint16_t skip = 0, width = 0, height = 0;
  // A zero or unreadable size keeps the current one, yet the frame is started all the same.
  if (m_layerDecoder.getFrameInfo(skip, width, height) && width != 0 && height != 0 &&
      (width != m_width || height != m_height)) {
    tracePrintf("WARNING: width (%u != %u) or height (%u != %u)\n ", unsigned{width},
                unsigned{m_width}, unsigned{height}, unsigned{m_height});
    setImageSize(width, height);
    m_sizeFromStream = 1;
  }
  startFrame();
}

void C_VCDWorldState::handleSyncInfo() {
  std::uint32_t rtpTime = 0;
  Time64 utc = 0;
  if (m_layerDecoder.getSyncInfo(rtpTime, utc))
    setSyncInfo(m_layerDecoder.getTimestamp(), rtpTime, static_cast<std::int64_t>(utc));
}

void C_VCDWorldState::handleConfigInfo() {
  std::uint8_t id = 0;
  std::uint8_t hash[kVcdConfigHashSize] = {};
  // The stream may repeat the profile; only a different id stores it and sends the command.
  if (!m_layerDecoder.getConfigInfo(id, hash) || id == m_profileId) return;
  m_profileId = id;
  command(kEventEngineNewConfig);
  tracePrintf("m_torvexConfigProfileId %d \n", static_cast<int>(id));
}

void C_VCDWorldState::handleZamConfig(const C_VCDBitStreamReader& payload) {
  C_VCDBitStreamReader reader = payload;
  std::uint32_t word = 0;
  // An unreadable word acts as 0: auto tracker off, and the event is still pushed.
  if (!reader.readU32(word)) word = 0;
  m_torvexConfig = word;
  // The whole upper half must equal 0xB: 0x000B0001 gives 1, 0x001B0000 gives 0.
  m_autoTracker = (word >> 16) == 0xB ? 1 : 0;
  if (m_eventEngine != nullptr) {
    C_EventConfig event(word, m_width, m_height);
    m_eventEngine->pushEvent(&event);
  }
  tracePrintf("WS::torvexConfig: %08x \n", word);
}

// A list of u32 ids whose records the stream has deleted; objects raise their disappearance.
void C_VCDWorldState::handleDeletedRecords(const C_VCDBitStreamReader& payload, bool faces) {
  C_VCDMapDynamic<C_VCDObjectState>& map = faces ? m_faces : m_objects;
  C_VCDBitStreamReader reader = payload;
  std::uint32_t id = 0;
  // Trailing bytes short of a full id are ignored: 10 bytes give two ids.
  while (reader.getRemainingBytes() >= 4 && reader.readU32(id)) {
    C_VCDObjectState* r = map.record(map.find(id));
    // Ids without a record are skipped, which also covers an id listed twice.
    if (r == nullptr) continue;
    tracePrintf(faces ? "Deleting face %u\n" : "Deleting object %u\n", id);
    if (!faces)
      raiseObjectEvent(newestEntry(*r).time, kWorldStateDisappearedEvent, id, 0, r->left, r->top,
                       r->right, r->bottom);
    // Must come last, as the event above takes its time and box from the record.
    removeRecord(map, *r);
  }
}

void C_VCDWorldState::endStreamFrame() {
  if (m_framePackets > m_maxPackets) m_maxPackets = m_framePackets;
  if (m_frameObjects > m_maxObjects) m_maxObjects = m_frameObjects;
  if (m_frameFaces > m_maxFaces) m_maxFaces = m_frameFaces;
  // Cleared only after the maxima above have taken the finished frame's counts.
  m_framePackets = m_frameObjects = m_frameFaces = 0;
  evaluateFramePrimitives();
  if (m_alarmFlagsLength == 0) applyAlarmFlags(0);
  timeoutObjects();
  timeoutFaces();
}
