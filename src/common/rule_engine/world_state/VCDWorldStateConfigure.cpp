// Configuration of the world state from the geometry part of a configuration block: image size
// and calibration, the geometric primitives, counters and the colour and crowd settings.
//
// A tag that is refused changes nothing: each is read into a record of its own (or a primitive
// that is not yet in the store) and taken over only when everything about it checked out.
#include <cstring>

#include "common/rule_engine/image_geometry/PlaneHomography.h"
#include "common/rule_engine/colour/HSVHistogramConversion.h"
#include "common/rule_engine/world_state/VCDBestFaceDetector.h"
#include "common/rule_engine/world_state/VCDCrowdDensityEstimator.h"
#include "common/rule_engine/world_state/VCDFlowDetector.h"
#include "common/rule_engine/world_state/VCDHSVDetector.h"
#include "common/rule_engine/world_state/VCDLineCrossing.h"
#include "common/rule_engine/world_state/VCDLoiteringDetector.h"
#include "common/rule_engine/world_state/VCDMotionDetector.h"
#include "common/rule_engine/world_state/VCDRegionDetector.h"
#include "common/rule_engine/world_state/VCDTrackDetector.h"
#include "common/rule_engine/world_state/VCDWorldState.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/config/ZAMConfigTags.h"

namespace {

constexpr std::uint32_t kGeometryTagHeader = 4;  // u16 tag, u16 length
// Angles arrive as a 32-bit fraction of a full turn: 0x40000000 is 90 degrees.
constexpr double kBinaryAngleToDegrees = 360.0 / 4294967296.0;
// Factors for 16.16 and 8.24 fixed point: 0x00018000 * kFixed16 is 1.5, and 0x02000000 * kFixed24
// is 2.0.
constexpr double kFixed16 = 1.0 / 65536.0;
constexpr double kFixed24 = 1.0 / 16777216.0;

// A payload as the decoder's tag stream gives it.
const std::uint8_t* payloadData(const C_VCDBitStreamReader& payload) {
  // Pointer and remaining length count from the reader's position and do not move it. They cover
  // the whole payload only while nothing has been read from it; the decoding methods below keep it
  // that way by reading from a copy.
  return payload.getCurrentPointer();
}
std::uint32_t payloadLength(const C_VCDBitStreamReader& payload) {
  return payload.getRemainingBytes();
}

}  // namespace

// Hands each tag of the block to configureTag and stops at the first refusal; tags taken over
// before that stay in effect. True means that no tag was refused, not that one was found: if the
// decoder yields no valid tag, the loop body does not run and the result is still true.
bool C_VCDWorldState::configure(const std::uint8_t* data, std::uint32_t length) {
  if (m_configDecoder == nullptr) {
    tracePuts("missing instance of worldState::configDecoder\n");
    return false;
  }
  // Cleared before the null test, so a call without data also leaves it 0. A script record or a
  // successfully added primitive raises it again.
  m_geometryConfigured = 0;
  if (data == nullptr) return false;
  C_ZAMConfigDecoder& decoder = *m_configDecoder;
  for (bool more = decoder.setBuffer(data, length); more && decoder.isTagValid();
       more = decoder.nextTag()) {
    C_VCDBitStreamReader payload;
    decoder.getTagStream(payload);
    if (!configureTag(decoder.getTagId(), payload)) return false;
  }
  return true;
}

// Sorts the tags into groups that share a reader. A false result ends the whole configure call, so
// what a reader returns decides whether the later tags are still looked at.
bool C_VCDWorldState::configureTag(std::uint16_t tag, const C_VCDBitStreamReader& payload) {
  switch (tag) {
    case zamtag::CameraParametersV1:
    case zamtag::CameraParameters:
      return configureCamera(tag, payload);
    case zamtag::SettingsBlockBasedVMD:
    case zamtag::SettingsCrowdAnalysis:
    case zamtag::SettingsObjectBasedZAM:
      return configureImageSize(tag, payload);
    case zamtag::ScriptRecord:
      // The payload is not read here; the presence of the tag alone counts as configured geometry.
      m_geometryConfigured = 1;
      return true;
    case zamtag::HSVHistogramSettings:
      return configureColourConversion(payload);
    case zamtag::CrowdDensityEstimatorSettings:
      return configureCrowdSettings(tag, payload);
    case zamtag::CounterSettings:
      return configureCounter(payload);
    case zamtag::ImageArea:
    case zamtag::LoiteringSettings:
    case zamtag::LineSettings:
    case zamtag::TrackSettings:
    case zamtag::ColorSettings:
    case zamtag::FlowDetector:
    case zamtag::CrowdDensityEstimator:
    case zamtag::MotionDetectorSettings:
    case zamtag::BestFaceDetector:
      return configurePrimitive(tag, payload);
    default:
      tracePrintf("warning: world state - unknown configuration tag %x\n", unsigned{tag});
      return true;
  }
}

// Decodes one of two payload layouts into a local record, then applies it in order: image size,
// focal length, height and angles.
bool C_VCDWorldState::configureCamera(std::uint16_t tag, const C_VCDBitStreamReader& payload) {
  ZamCameraParameters camera;
  C_VCDBitStreamReader reader = payload;
  const bool read = tag == zamtag::CameraParameters ? decodeZamCameraParameters36(reader, camera)
                                                    : decodeZamCameraParametersV1(reader, camera);
  if (!read) {
    tracePuts("error in tag: SettingsObjectBasedZAM\n");
    return false;
  }
  // The size has to be set before the focal length, which is worked out from m_width and m_height.
  setImageSize(camera.imageWidth, camera.imageHeight);
  // The scales are image size / focal length in 8.24; without one the focal length stays.
  if (camera.horizontalScale != 0 && camera.verticalScale != 0) {
    // With m_width 640 and a horizontalScale of 0x02000000, which is 2.0, the focal length is 640
    // / 2.0 = 320. The test above also keeps a zero scale from becoming a divisor.
    m_homography->setFocalLength(
        static_cast<float>(m_width / (camera.horizontalScale * kFixed24)),
        static_cast<float>(m_height / (camera.verticalScale * kFixed24)));
  } else {
    tracePuts("warning: camera parameters without focal length, focal length kept\n");
  }
  // The cast to signed comes before the scaling, so the upper half of the range gives negative
  // angles: 0xE0000000 becomes -45 degrees instead of 315.
  const double tilt = static_cast<std::int32_t>(camera.tilt) * kBinaryAngleToDegrees;
  const double roll = static_cast<std::int32_t>(camera.roll) * kBinaryAngleToDegrees;
  m_homography->configure(static_cast<float>(camera.cameraHeight * kFixed16),
                          static_cast<float>(tilt), static_cast<float>(roll));
  return true;
}

// Three settings tags carry an image size in different records. Each branch decodes its own
// record, copies width and height into the shared locals and picks the trace text; the size is
// applied once at the end.
bool C_VCDWorldState::configureImageSize(std::uint16_t tag, const C_VCDBitStreamReader& payload) {
  C_VCDBitStreamReader reader = payload;
  std::uint16_t width = 0, height = 0;
  bool read = false;
  const char* failure = "error in tag: SettingsObjectBasedZAM\n";
  if (tag == zamtag::SettingsBlockBasedVMD) {
    SettingsBlockBasedVMD settings;
    read = decodeZamSettingsBlockBasedVMD(reader, settings);
    width = settings.imageWidth, height = settings.imageHeight;
    failure = "error in tag: SettingsBlockBasedVMD\n";
  } else if (tag == zamtag::SettingsCrowdAnalysis) {
    SettingsCrowdAnalysis settings;
    read = decodeZamSettingsCrowdAnalysis(reader, settings);
    width = settings.imageWidth, height = settings.imageHeight;
    failure = "error in tag: SettingsCrowdAnalysis\n";
  } else {
    SettingsObjectBasedZAM settings;
    read = decodeZamSettingsObjectBasedZAM(reader, settings);
    width = settings.imageWidth, height = settings.imageHeight;
  }
  if (!read) {
    tracePuts(failure);
    return false;
  }
  setImageSize(width, height);
  return true;
}

// The raw bytes go straight to the conversion object, the same one that configurePrimitive hands
// to each colour detector. A refusal here ends the configuration, unlike a refused ColorSettings
// payload.
bool C_VCDWorldState::configureColourConversion(const C_VCDBitStreamReader& payload) {
  if (!m_colourConversion->configure(payloadData(payload), payloadLength(payload))) {
    tracePuts("configuration of HSVHistogramSettings failed\n");
    return false;
  }
  return true;
}

// Replaces m_crowdSettings as a whole, so a later tag overrides an earlier one completely.
// configureTag comes here for one tag only, so the last decoder argument is true on that path.
bool C_VCDWorldState::configureCrowdSettings(std::uint16_t tag, const C_VCDBitStreamReader& payload) {
  ZamCrowdDensityEstimatorSettings settings;
  C_VCDBitStreamReader reader = payload;
  if (!decodeZAMConfigCrowdDensityEstimatorSettings(reader, settings, tag == zamtag::CrowdDensityEstimatorSettings)) {
    tracePuts("error in decodeZAMConfigCrowdDensityEstimatorSettings\n");
    return false;
  }
  m_crowdSettings = settings;
  return true;
}

// addCounter also refuses an id that is already in use, so a repeated counter id ends the
// configuration.
bool C_VCDWorldState::configureCounter(const C_VCDBitStreamReader& payload) {
  if (!m_counters.addCounter(payloadData(payload), payloadLength(payload))) {
    tracePuts("error in tag: ZAMConfig_CounterSettingsTag\n");
    return false;
  }
  return true;
}

// Chooses the class, the id limit, the trace texts and the lookup table for a tag. The arguments
// after the table are passed on to the constructor, so they have to match the class being built.
bool C_VCDWorldState::configurePrimitive(std::uint16_t tag, const C_VCDBitStreamReader& payload) {
  switch (tag) {
    case zamtag::ImageArea:
      // A region is built with the image size as it stands when this tag is reached, so a tag that
      // sets the size has to come earlier in the block to count here.
      return addPrimitive<C_VCDRegionDetector>(
          tag, payload, kWorldStateMaxAreaId, "warning: area id %d exceeds limit %d\n",
          "adding of geometric primitive area failed\n", "error in tag: ImageArea\n", m_areas,
          m_width, m_height);
    case zamtag::LoiteringSettings:
      return addPrimitive<C_VCDLoiteringDetector>(
          tag, payload, kWorldStateMaxLoiteringId, "warning: loitering id %d exceeds limit %d\n",
          "adding of geometric primitive loitering failed\n", "error in tag: LoiterintSettings\n",
          m_loitering, m_homography.get());
    // Lines and tracks have no lookup table. The null table switches off the id check in
    // addPrimitive, so the limit 0 and the null warning text are not used.
    case zamtag::LineSettings:
      return addPrimitive<C_VCDLineCrossing>(
          tag, payload, 0, nullptr, "adding of geometric primitive line failed\n",
          "error in tag: LineSettings\n", static_cast<Slot<C_VCDLineCrossing>*>(nullptr), m_width,
          m_height);
    case zamtag::TrackSettings:
      return addPrimitive<C_VCDTrackDetector>(
          tag, payload, 0, nullptr, "adding of geometric primitive track failed\n",
          "error in tag: TrackSettings\n", static_cast<Slot<C_VCDTrackDetector>*>(nullptr),
          m_width, m_height);
    case zamtag::ColorSettings:
      return addPrimitive<C_VCDHSVDetector>(
          tag, payload, kWorldStateMaxColourId, "warning: color id %d exceeds limit %d\n",
          "adding of geometric primitive color failed\n", nullptr, m_colours, m_emd.get(),
          m_colourConversion.get());
    case zamtag::FlowDetector:
      return addPrimitive<C_VCDFlowDetector>(
          tag, payload, kWorldStateMaxFlowId, "warning: flow detector id %d exceeds limit %d\n",
          "adding of geometric primitive flow detector failed\n", "error in tag: FlowDetector\n",
          m_flows, &m_blockMap, &m_blockMapPresent, static_cast<C_VCDGeometryComponentIfc*>(this));
    case zamtag::CrowdDensityEstimator:
      return addPrimitive<C_VCDCrowdDensityEstimator>(
          tag, payload, kWorldStateMaxCrowdId,
          "warning: crown density estimator id %d exceeds limit %d\n",
          "adding of geometric primitive CrowdDensityEstimator failed\n",
          "error in tag: CrowdDensityEstimator\n", m_crowds, &m_crowd,
          static_cast<C_VCDGeometryComponentIfc*>(this));
    // The missing text for a refused payload works differently here than for colours: addPrimitive
    // returns false, without a trace of its own.
    case zamtag::MotionDetectorSettings:
      return addPrimitive<C_VCDMotionDetector>(
          tag, payload, kWorldStateMaxMotionId, "warning: motion detector id %d exceeds limit %d\n",
          "adding of geometric primitive motion detector failed\n", nullptr, m_motions,
          static_cast<C_VCDGeometryComponentIfc*>(this), &m_motionMap);
    // configureTag passes on only the tags it lists, which leaves BestFaceDetector for this
    // branch. A new primitive tag added there needs its own case here, or it would be built as a
    // best face detector.
    default:  // zamtag::BestFaceDetector
      return addPrimitive<C_VCDBestFaceDetector>(
          tag, payload, kWorldStateMaxBestFaceId,
          "warning: best face detector id %d exceeds limit %d\n",
          "adding of geometric primitive best face detector failed\n",
          "error in tag: BestFaceDetector\n", m_bestFaces,
          static_cast<C_VCDGeometryComponentIfc*>(this), static_cast<C_EventSink*>(this));
  }
}

// Takes a primitive from construction to use: build, configure, check the id and the room, add,
// enter it in the table, initialise existing records, store the tag. The checks come before add,
// so a refusal can still be undone with discard and leaves m_stateBytes, the table and the stored
// geometry unchanged.
template <class P, class... Args>
bool C_VCDWorldState::addPrimitive(std::uint16_t tag, const C_VCDBitStreamReader& payload,
                                   std::uint32_t maxId, const char* idWarning,
                                   const char* addFailure, const char* tagFailure, Slot<P>* table,
                                   Args&&... args) {
  P* primitive = m_store.build<P>(std::forward<Args>(args)...);
  if (primitive == nullptr) {
    tracePuts(addFailure);
    return false;
  }
  if (!primitive->configure(payloadData(payload), payloadLength(payload))) {
    m_store.discard();
    if (tagFailure == nullptr) return tag == zamtag::ColorSettings;  // a colour is skipped
    tracePuts(tagFailure);
    return false;
  }
  std::uint32_t id = 0;
  // A class without id() compiles too and keeps id 0, which passes the next test only with a null
  // table.
  if constexpr (requires { primitive->id(); }) id = primitive->id();
  // Ids run from 1 to maxId. The id is used directly as the table index below, so this test is
  // what bounds that index.
  if (table != nullptr && (id == 0 || id > maxId)) {
    tracePrintf(idWarning, static_cast<int>(id), static_cast<int>(maxId));
    tracePuts(addFailure);
    m_store.discard();
    return false;
  }
  const std::uint32_t stateSize = primitive->objectStateSize();
  const std::uint32_t stored = kGeometryTagHeader + payloadLength(payload);
  // Three limits are tested before anything is committed: the state block, the store and the
  // stored geometry. A payload of 20 bytes needs 24 in the stored geometry because of its header.
  if (m_stateBytes + stateSize > kWorldStateStateBlockSize ||
      !m_store.hasRoomFor(primitive->objectSize()) ||
      m_geometryWriter.getRemainingBytes() < stored) {
    if (m_geometryWriter.getRemainingBytes() < stored)
      tracePrintf("stored geometry full: tag %u of %u bytes refused\n", unsigned{tag}, stored);
    tracePuts(addFailure);
    m_store.discard();
    return false;
  }
  // The new state begins where the state in use so far ends: with m_stateBytes at 48 and a state
  // size of 16, this primitive gets offset 48 and the next one 64. The total moves only after add
  // succeeded.
  const std::uint32_t offset = m_stateBytes;
  if (!m_store.add(offset)) {
    tracePuts(addFailure);
    return false;
  }
  m_stateBytes += stateSize;
  // The offset -1 marks a primitive without state, since 0 is a real offset, that of the first
  // state.
  if (table != nullptr) table[id] = Slot<P>{stateSize != 0 ? static_cast<std::int32_t>(offset) : -1, primitive};
  // Records that already exist get the new primitive's state as new ones would.
  for (C_VCDObjectState* r = m_objects.first(); r != nullptr; r = r->next)
    primitive->initObjectState(stateBlock(r) + offset);
  for (C_VCDObjectState* r = m_faces.first(); r != nullptr; r = r->next)
    primitive->initObjectState(stateBlock(r) + offset);
  // The result can be ignored because the room for header and payload was checked above.
  storeGeometry(tag, payload);
  m_geometryConfigured = 1;
  return true;
}

// Appends tag, length and payload. The chain stops at the first write that fails, so the caller
// has to check the room beforehand to avoid a partial record.
bool C_VCDWorldState::storeGeometry(std::uint16_t tag, const C_VCDBitStreamReader& payload) {
  const std::uint32_t length = payloadLength(payload);
  return m_geometryWriter.writeU16(tag) && m_geometryWriter.writeU16(static_cast<std::uint16_t>(length)) &&
         m_geometryWriter.writeBytes(payloadData(payload), length);
}

// Hands out the world state's own buffer, not a copy, with the number of bytes written so far.
// Each primitive added later extends it, so the length has to be fetched again after that.
const std::uint8_t* C_VCDWorldState::getStoredGeometry(std::uint32_t& length) const {
  length = m_geometryWriter.getLength();
  return m_storedGeometry;
}
