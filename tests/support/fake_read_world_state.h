// A world state seen only through its read interface, with every answer set by the test:
// times, profile, task records, a list of objects and which of them are current, counters.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "common/rule_engine/world_state/VCDReadWorldState.h"

// Answers the read interface from public fields that a test fills in, and gives fixed answers for
// the image size, the task type and the two maps. Objects live in a deque and are chained through
// next in the order they were added, so a walk from firstObject() through nextObject() and the
// search in findObject() see the same sequence. Whether an object is current is kept apart from
// it, in currentFlags at the object's slotIndex.
class C_FakeReadWorldState : public I_VCDReadWorldState {
 public:
  C_FakeReadWorldState() { std::memset(m_tasks, 0, sizeof m_tasks); }

  // Adds an object (current unless said otherwise) at barycentre (x, y) with a box.
  C_VCDObjectState& addObject(std::uint32_t id, std::uint8_t recordFlags = 0, bool current = true) {
    C_VCDObjectState o;
    // Zeroing also clears next, so the newest object ends the list until another is added.
    std::memset(static_cast<void*>(&o), 0, sizeof o);
    o.objectId = id;
    o.recordFlags = recordFlags;
    o.slotIndex = static_cast<std::uint32_t>(objects.size());
    objects.push_back(o);
    currentFlags.push_back(current);
    // The former last object now points at the new one; push_back on a deque leaves references to
    // its elements valid.
    if (objects.size() > 1) objects[objects.size() - 2].next = &objects.back();
    return objects.back();
  }
  void setTaskName(std::uint32_t n, const char* name) {
    // Task numbers start at 1; 0 and numbers above kWorldStateTaskCount are ignored.
    if (n < 1 || n > kWorldStateTaskCount) return;
    // The records start zeroed and one byte less than kTaskNameSize is copied, so a long name is
    // cut and stays terminated.
    std::strncpy(m_tasks[n - 1].name, name, kTaskNameSize - 1);
    m_hasTask[n - 1] = true;
  }

  std::int64_t getSyncUtc() override { return syncUtc; }
  std::uint32_t getSyncRtpTime() override { return syncRtp; }
  std::uint32_t getCurrentFrameTime() override { return frameTime; }
  std::int64_t getCurrentUtc() override {
    // The signed difference lets the frame lie before the sync point and survives a wrap of the
    // 32-bit counter: syncRtp 0xFFFFFFFB and frameTime 5 give +10.
    return syncUtc + static_cast<std::int32_t>(frameTime - syncRtp);
  }
  std::uint32_t getTorvexConfig() override { return 0; }
  std::uint8_t getProfileId() override { return profileId; }
  const char* getTaskName(std::uint32_t n) override {
    const C_VCDTaskRecord* r = getTaskRecord(n);
    return r != nullptr ? r->name : "";
  }
  std::uint32_t getTaskType(std::uint32_t) override { return 0; }
  const C_VCDTaskRecord* getTaskRecord(std::uint32_t n) override {
    return n >= 1 && n <= kWorldStateTaskCount && m_hasTask[n - 1] ? &m_tasks[n - 1] : nullptr;
  }
  C_VCDObjectState* firstObject() override { return objects.empty() ? nullptr : &objects.front(); }
  C_VCDObjectState* nextObject(const C_VCDObjectState* object) override { return object->next; }
  bool isObjectCurrent(const C_VCDObjectState* object) override {
    return object->slotIndex < currentFlags.size() && currentFlags[object->slotIndex];
  }
  bool readCounterValues(std::uint8_t* buffer, std::uint32_t& size) override {
    // Failed reads are counted too.
    ++counterReads;
    // The capacity must be at least 2028 even though only counters.size() bytes are copied; on
    // success size becomes that number, on failure it is left as it was.
    if (buffer == nullptr || size < 2028) return false;
    std::memcpy(buffer, counters.data(), counters.size());
    size = static_cast<std::uint32_t>(counters.size());
    return true;
  }
  std::uint32_t getImageWidth() override { return 352; }
  std::uint32_t getImageHeight() override { return 288; }
  C_VCDObjectState* findObject(std::uint32_t id) override {
    // With duplicate ids the one added first is found.
    for (C_VCDObjectState& o : objects)
      if (o.objectId == id) return &o;
    return nullptr;
  }
  const MotionMapRecord* readMotionMap() override { return nullptr; }
  const BlockTrackingMapPolar* readBlockTrackingMap() override { return nullptr; }
  bool getRulesConfigured() override { return rulesConfigured; }

  std::int64_t syncUtc = 0;
  std::uint32_t syncRtp = 0;
  std::uint32_t frameTime = 0;
  std::uint8_t profileId = 0;
  bool rulesConfigured = false;
  std::deque<C_VCDObjectState> objects;  // stable addresses, linked through next
  std::vector<bool> currentFlags;
  std::vector<std::uint8_t> counters = {1, 7, 0};
  int counterReads = 0;

 private:
  C_VCDTaskRecord m_tasks[kWorldStateTaskCount];
  bool m_hasTask[kWorldStateTaskCount] = {};
};
