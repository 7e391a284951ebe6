// The read side of the world state for the event engine, the wrappers, forensic search and the
// plug-in: times, configuration ids, task records, objects, counters, image size and maps.
#pragma once

#include <cstdint>

#include "common/rule_engine/world_state/VCDObjectState.h"

struct MotionMapRecord;
struct BlockTrackingMapPolar;

// One task of the compiled rule script (numbers 1..16).
struct C_VCDTaskRecord {
  char name[64];       // zero-terminated when shorter
  std::uint32_t type;  // the "T:" number of the task header
  std::uint32_t kind;  // 1 external event, 2 external state
};
constexpr std::uint32_t kWorldStateTaskCount = 16;
constexpr std::uint32_t kTaskNameSize = 64;

class I_VCDReadWorldState {
 public:
  virtual ~I_VCDReadWorldState() = default;

  // Synchronisation UTC (Time64) and the RTP time that belongs to it.
  virtual std::int64_t getSyncUtc() = 0;
  virtual std::uint32_t getSyncRtpTime() = 0;
  virtual std::uint32_t getCurrentFrameTime() = 0;
  // Synchronisation UTC + (current frame time - synchronisation RTP time), the difference taken
  // as a signed 32-bit number.
  virtual std::int64_t getCurrentUtc() = 0;
  // First u32 of the last ZAMConfig tag; the profile id of the last ZAMConfigInfo (255 none).
  virtual std::uint32_t getTorvexConfig() = 0;
  virtual std::uint8_t getProfileId() = 0;
  // Task records 1..16: the name (an empty text for other numbers), the type (0), the whole
  // record (null for other numbers).
  virtual const char* getTaskName(std::uint32_t n) = 0;
  virtual std::uint32_t getTaskType(std::uint32_t n) = 0;
  virtual const C_VCDTaskRecord* getTaskRecord(std::uint32_t n) = 0;
  // The object map's active list.
  virtual C_VCDObjectState* firstObject() = 0;
  virtual C_VCDObjectState* nextObject(const C_VCDObjectState* object) = 0;
  // 0 <= current frame time - the object's newest trajectory time < 500.
  virtual bool isObjectCurrent(const C_VCDObjectState* object) = 0;
  // The reported counters: needs a buffer and a room of at least 2028 bytes; then per counter
  // u8 id, u8 0, 64-byte name, u32 value (big-endian), as many as fit in 2028 bytes after the
  // count byte 0, which holds the number of entries written. `size` is the room on entry and the
  // bytes written on return.
  virtual bool readCounterValues(std::uint8_t* buffer, std::uint32_t& size) = 0;
  virtual std::uint32_t getImageWidth() = 0;
  virtual std::uint32_t getImageHeight() = 0;
  // Null when absent.
  virtual C_VCDObjectState* findObject(std::uint32_t id) = 0;
  // The maps of the current frame.
  virtual const MotionMapRecord* readMotionMap() = 0;
  virtual const BlockTrackingMapPolar* readBlockTrackingMap() = 0;
  virtual bool getRulesConfigured() = 0;
};
