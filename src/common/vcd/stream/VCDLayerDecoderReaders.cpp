// The typed tag-body readers of C_VCDLayerDecoder: each checks the current tag id and decodes
// the body with the matching body decoder.
#include "common/vcd/stream/VCDLayerDecoder.h"
#include "common/vcd/stream/VCDLayerTagBodies.h"

bool C_VCDLayerDecoder::getDomeInfo(C_VCDDomeInfo& record) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_DomeInfoTag, body) && decodeVCDDomeInfo(body, record);
}

// Shares its tag id with getLayerInfo64, so the id cannot tell a caller which of the two fits. The
// encoder's bodies differ in length: 2 + 4 + 4 = 10 bytes for this form and 2 + 8 + 8 = 18 for the
// 64-bit one, which getTagLength shows.
bool C_VCDLayerDecoder::getLayerInfo(std::uint16_t& counter, std::uint32_t& first,
                                     std::uint32_t& second) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_LayerInfoTag, body) && decodeVCDLayerInfo(body, counter, first, second);
}

bool C_VCDLayerDecoder::getLayerInfo64(std::uint16_t& counter, std::uint64_t& startTime,
                                       std::uint64_t& endTime) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_LayerInfoTag, body) &&
         decodeVCDLayerInfo64(body, counter, startTime, endTime);
}

// Reads the same body as getFrameInfoEx and drops the fourth value, so a change to the tag's
// layout needs care in one place only.
bool C_VCDLayerDecoder::getFrameInfo(std::uint16_t& skip, std::uint16_t& width,
                                     std::uint16_t& height) const {
  std::uint16_t fourth = 0;
  return getFrameInfoEx(skip, width, height, fourth);
}

// The encoder leaves the fourth value out when it is zero, so the body holds either 6 or 8 bytes.
bool C_VCDLayerDecoder::getFrameInfoEx(std::uint16_t& skip, std::uint16_t& width,
                                       std::uint16_t& height, std::uint16_t& fourth) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_FrameInfoTag, body) && decodeVCDFrameInfo(body, skip, width, height, fourth);
}

// Uses the same mask decoder as getEventState although the bodies differ in size: the encoder
// sends 16 bits here, and one to four bytes for event states.
bool C_VCDLayerDecoder::getAlarmFlags(std::uint32_t& mask) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_AlarmFlagsTag, body) && decodeVCDBitMask(body, mask);
}

bool C_VCDLayerDecoder::getEventState(std::uint32_t& mask) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_EventStateTag, body) && decodeVCDBitMask(body, mask);
}

bool C_VCDLayerDecoder::getSyncInfo(std::uint32_t& rtpTime, Time64& utcTime) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_SyncInfoTag, body) && decodeVCDSyncInfo(body, rtpTime, utcTime);
}

// The encoder writes no entry count: each entry is a 32-bit word and a code byte, so a 10-byte
// body holds two entries.
bool C_VCDLayerDecoder::getAlarmChanges(C_VCDAlarmChanges& record) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_AlarmChangesTag, body) && decodeVCDAlarmChanges(body, record);
}

// The body lies at the start of the reassembly buffer, which later tags reuse. Take what is needed
// from `rest` before calling nextTag or decoding another packet.
bool C_VCDLayerDecoder::getTransparentData(std::uint32_t& word, std::uint16_t& half,
                                           C_VCDBitStreamReader& rest) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_TransparentDataTag, body) && decodeVCDTransparentData(body, word, half, rest);
}

// The null last argument asks the shared decoder for three words; getStdEvent2 passes a fourth
// destination instead.
bool C_VCDLayerDecoder::getSystemEvent(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_SystemEventTag, body) && decodeVCDEventWords(body, a, b, c, nullptr);
}

bool C_VCDLayerDecoder::getStdEvent1(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_StdEvent1Tag, body) && decodeVCDEventWords(body, a, b, c, nullptr);
}

bool C_VCDLayerDecoder::getStdEvent2(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c,
                                     std::uint32_t& d) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_StdEvent2Tag, body) && decodeVCDEventWords(body, a, b, c, &d);
}

bool C_VCDLayerDecoder::getCrowdDensity(C_VCDCrowdDensity& record) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_CrowdDensityTag, body) && decodeVCDCrowdDensity(body, record);
}

bool C_VCDLayerDecoder::getAlarmEvent(C_VCDAlarmEvent& record) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_AlarmEventTag, body) && decodeVCDAlarmEvent(body, record);
}

bool C_VCDLayerDecoder::getAlarmEventExt(C_VCDAlarmEventExt& record) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_AlarmEventExtTag, body) && decodeVCDAlarmEventExt(body, record);
}

// A null `hash` goes through to the decoder and still gives the id, whereas getConfigHash refuses
// it.
bool C_VCDLayerDecoder::getConfigInfo(std::uint8_t& id, std::uint8_t* hash) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ZAMConfigInfoTag, body) && decodeVCDConfigHash(body, id, hash);
}

// The null test comes first, so `id` stays untouched when there is nowhere to put the hash.
bool C_VCDLayerDecoder::getConfigHash(std::uint8_t& id, std::uint8_t* hash) const {
  C_VCDBitStreamReader body;
  return hash != nullptr && payloadIf(VCD_ConfigHashTag, body) && decodeVCDConfigHash(body, id, hash);
}

// The encoder sends the name without a closing zero. The zero in `text` is therefore added on
// decoding and uses one of the `capacity` units.
bool C_VCDLayerDecoder::getConfigName(char16_t* text, std::uint32_t capacity) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ZAMConfigNameTag, body) && decodeVCDConfigName(body, text, capacity);
}

bool C_VCDLayerDecoder::getTag71Grid(C_VCDTag71Grid& record) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_Tag71GridTag, body) && decodeVCDTag71Grid(body, record);
}

bool C_VCDLayerDecoder::getTag72Grid(C_VCDTag72Grid& record) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_Tag72GridTag, body) && decodeVCDTag72Grid(body, record);
}

bool C_VCDLayerDecoder::getObjectState(std::uint32_t& objectId, std::uint16_t& flags) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ObjectStateTag, body) && decodeVCDObjectState(body, objectId, flags);
}

bool C_VCDLayerDecoder::getGOCStreamId(std::uint32_t& id) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_GOCStreamIdTag, body) && decodeVCDGOCStreamId(body, id);
}

// Two ids are accepted, which payloadIf cannot test in one call, so the id is compared here and
// the body taken with getTagPayload. The result does not say which id matched; a caller that needs
// to know must look at getTagId.
bool C_VCDLayerDecoder::getDetectionInfo2(C_VCDDetectionInfo& record) const {
  if (getTagId() != VCD_FlameDetectionInfo2Tag && getTagId() != VCD_SmokeDetectionInfo2Tag)
    return false;
  return decodeVCDDetectionInfo2(getTagPayload(), record);
}

// The tag id alone picks the decoder. Tag 73 returns its decoder's result directly, so a body that
// fails there is not tried in the tag 69 form. For tag 70 the first test fails, payloadIf fails
// too, and the result is false.
bool C_VCDLayerDecoder::getFlameDetectionInfo(C_VCDDetectionInfo& record) const {
  if (getTagId() == VCD_FlameDetectionInfo2Tag) return decodeVCDDetectionInfo2(getTagPayload(), record);
  C_VCDBitStreamReader body;
  return payloadIf(VCD_FlameDetectionInfoTag, body) && decodeVCDFlameDetectionInfo(body, record);
}

// Mirrors getFlameDetectionInfo for tags 74 and 70. Tag 73 gives false here although
// getDetectionInfo2 would read it.
bool C_VCDLayerDecoder::getSmokeDetectionInfo(C_VCDDetectionInfo& record) const {
  if (getTagId() == VCD_SmokeDetectionInfo2Tag) return decodeVCDDetectionInfo2(getTagPayload(), record);
  C_VCDBitStreamReader body;
  return payloadIf(VCD_SmokeDetectionInfoTag, body) && decodeVCDSmokeDetectionInfo(body, record);
}
