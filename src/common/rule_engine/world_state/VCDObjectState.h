// The world state's record of one tracked object or face (both kinds use the same record), its
// trajectory entries and the record operations that every writer of the world state shares.
//
// The record is plain data: the world state's maps hold it in preallocated arrays, the decoding
// road and the forensic unzipper fill it, and the rule engine, the detectors and the wrapper
// read it. The last three fields belong to the map that holds the record.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/vcd/stream/VCDObjectAttributes.h"

constexpr std::uint32_t kObjectTrajectoryRing = 16;      // entries in the trajectory ring
constexpr std::uint32_t kObjectTrajectoryMaxCount = 15;  // entries counted at most
constexpr std::uint32_t kObjectOutlinePoints = 100;
constexpr std::uint32_t kObjectHsvBins = 192;
constexpr std::uint32_t kObjectGreyBins = 16;
constexpr std::uint32_t kObjectMapFreeKey = 0xFFFFFFFFu;
// Class indexes of the stream run from 1 to this; 0 means unclassified.
constexpr std::uint32_t kObjectMaxClassIndex = 32;
// The class bit that every face record carries.
constexpr std::uint32_t kFaceClassBit = 8;

// Fill flags (set by the forensic fill road).
constexpr std::uint8_t kFillFlagSplit = 0x01;
constexpr std::uint8_t kFillFlagMerge = 0x02;
constexpr std::uint8_t kFillFlagEvaluate = 0x04;

// One position of an object's path.
struct C_VCDTrajectoryEntry {
  std::uint32_t time;      // 90 kHz frame time
  std::uint32_t duration;  // frame time minus the previous frame time
  std::int16_t baryX;      // barycentre (pixels)
  std::int16_t baryY;
  std::int16_t footX;      // foot point (pixels)
  std::int16_t footY;
  std::int16_t dx;         // motion in 1/16 pixel
  std::int16_t dy;
  std::uint8_t motionValid;  // dx, dy given and the record already had entries
};

struct C_VCDOutlinePoint {
  std::int32_t x;
  std::int32_t y;
};

// World position of an object: the stream's attribute 20 as the codec decodes it. flags bit 0:
// words[0] and words[1] hold metric x and y (signed, 16.16 metres); bit 1: wide[0] and wide[1]
// hold latitude and longitude (signed; the upper 32 bits count units of pi / 2^31 radians).
using C_VCDWorldPosition = C_VCDHeadProperties;
constexpr std::uint8_t kWorldPositionMetric = 0x01;
constexpr std::uint8_t kWorldPositionGeodetic = 0x02;

class C_VCDObjectState {
 public:
  // Owned by the map.
  C_VCDObjectState* next;  // next record of the map's active list
  std::uint32_t mapKey;    // the id; kObjectMapFreeKey while the slot is free
  std::uint32_t slotIndex;
  std::uint32_t objectId;      // face id for faces
  std::uint32_t associatedId;  // faces: the object the face belongs to; fill road: split/merge partner
  std::uint32_t objectStateBits;          // bit n - 1 for object state n of the rule script
  std::uint32_t previousObjectStateBits;  // those of the previous frame
  std::uint16_t eventStateBits;           // bit n - 1: rule alarm n concerned this object
  std::uint32_t trajectoryIndex;          // newest entry, 0..15
  std::uint32_t trajectoryCount;          // entries held, at most 15
  // Bit i set: the entry i steps before the newest carries motion (kept by pushTrajectoryEntry).
  std::uint16_t motionSteps;
  std::int32_t left;  // box (pixels)
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
  std::uint32_t boxArea;
  // Motion summary over the valid entries of the ring (see summariseTrajectoryMotion).
  std::int32_t sumDx;
  std::int32_t sumDy;
  std::uint32_t sumDuration;
  std::uint8_t moving;
  std::uint16_t metricVelocity;  // 1/64 units
  std::uint8_t metricVelocityPresent;
  std::uint16_t metricArea;      // hundredths
  std::uint8_t metricAreaPresent;
  std::int32_t faceWidth;        // filled by the forensic unzipper only
  std::int32_t maxFaceWidth;
  std::uint32_t classBit;        // 1 << (class index - 1), 0 when unclassified
  std::uint8_t classConfidence;  // 0..255
  std::uint8_t bestClassConfidence;
  std::uint32_t bestViewTime;    // faces: time of the best face
  std::uint32_t accumulatedClassBits;
  std::uint8_t recordFlags;  // flags byte of the object or face record
  std::uint8_t fillFlags;    // kFillFlag*
  C_VCDTrajectoryEntry trajectory[kObjectTrajectoryRing];
  std::uint8_t hsvStamp;  // 0 none; 3, 5, 7 ... advance on every update
  std::uint8_t hsvHistogram[kObjectHsvBins];
  std::uint8_t greyStamp;
  std::uint8_t greyHistogram[kObjectGreyBins];
  // Faces.
  std::int16_t faceQuality;  // the face's quality value (the control points' second face value)
  std::uint16_t faceScore;
  std::uint16_t bestScore;
  std::uint32_t bestObjectId;
  std::int32_t bestLeft;
  std::int32_t bestTop;
  std::int32_t bestRight;
  std::int32_t bestBottom;
  std::uint8_t bestFacePending;
  C_VCDWorldPosition globalPosition;
  // The outline, read by few; kept behind the fields that every frame touches.
  C_VCDOutlinePoint outline[kObjectOutlinePoints];
  std::uint32_t pointCount;
};

static_assert(std::is_trivially_copyable_v<C_VCDObjectState>);

// Every field zero, the map's own link, key and slot index excepted.
void clearObjectState(C_VCDObjectState& record);

// The newest trajectory entry and the one before it (index - 1 modulo 16).
inline const C_VCDTrajectoryEntry& newestEntry(const C_VCDObjectState& record) {
  return record.trajectory[record.trajectoryIndex % kObjectTrajectoryRing];
}
inline const C_VCDTrajectoryEntry& previousEntry(const C_VCDObjectState& record) {
  return record.trajectory[(record.trajectoryIndex + kObjectTrajectoryRing - 1) %
                           kObjectTrajectoryRing];
}

// Works out the motion summary of the ring: from the newest entry backwards over `count` entries
// the dx, dy and duration of the entries with valid motion are summed; after each such entry the
// walk stops once dx^2 + dy^2 exceeds a limit that starts at 9215 and falls by 1843 per valid
// entry (compared unsigned, so from the seventh valid entry on nothing exceeds it). moving := the
// summed duration is not 0.
void summariseTrajectoryMotion(C_VCDObjectState& record);
// The same from the motion steps that pushTrajectoryEntry keeps (bit i: the entry i steps
// before the newest carries motion).
void summariseTrajectoryMotion(C_VCDObjectState& record, std::uint32_t motionSteps);

// Appends an entry: the newest index moves on (modulo 16), the count grows up to 15, and the
// motion summary is worked out again. Inline, and copied field by field, so that the caller's
// entry goes from its registers straight into the slot: a whole-struct copy is built on the stack
// in pieces and read back wide, which stalls on every push.
inline void pushTrajectoryEntry(C_VCDObjectState& record, const C_VCDTrajectoryEntry& entry) {
  record.trajectoryIndex = (record.trajectoryIndex + 1) % kObjectTrajectoryRing;
  if (record.trajectoryCount < kObjectTrajectoryMaxCount) ++record.trajectoryCount;
  C_VCDTrajectoryEntry& slot = record.trajectory[record.trajectoryIndex];
  slot.time = entry.time;
  slot.duration = entry.duration;
  slot.baryX = entry.baryX;
  slot.baryY = entry.baryY;
  slot.footX = entry.footX;
  slot.footY = entry.footY;
  slot.dx = entry.dx;
  slot.dy = entry.dy;
  slot.motionValid = entry.motionValid;
  record.motionSteps = static_cast<std::uint16_t>((record.motionSteps << 1) | (entry.motionValid != 0 ? 1 : 0));
  summariseTrajectoryMotion(record, record.motionSteps);
}

// Sets the class from a class index of the stream: an index of 1..32 sets the confidence and the
// class bit 1 << (index - 1); index 0 and indexes above 32 leave class bit and confidence as they
// are. The accumulated class bits take the class bit in every case.
void setObjectClass(C_VCDObjectState& record, std::uint8_t classIndex, std::uint8_t confidence);

// Advances a histogram stamp: 0 becomes 3, every other value moves on by 2 (odd values only).
inline std::uint8_t nextHistogramStamp(std::uint8_t stamp) {
  return static_cast<std::uint8_t>((stamp | 1u) + 2u);
}
