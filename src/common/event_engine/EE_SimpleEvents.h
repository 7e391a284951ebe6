// The typed events of the event engine and the visitor through which a subscriber looks at
// them. Each event class wraps a plain record of its fields.
//
// Events delivered directly belong to the engine and must not be kept. Queued events come from
// the engine's pools: a subscriber that keeps one calls its release when done, which gives it
// back to its owner (the engine) for the end of the frame.
#pragma once

#include <cstdint>

#include "common/util/Time64.h"

class I_EventVisitor_EE;
class I_Event_EE;

constexpr std::uint32_t kEventTaskNameSize = 64;
constexpr std::uint32_t kEventCounterBufferSize = 2028;

// Takes back the queued events it handed out.
class I_ReturnEvent_EE {
 public:
  virtual ~I_ReturnEvent_EE() = default;
  // False when the event cannot be taken back.
  virtual bool returnEvent(I_Event_EE* event) = 0;
};

class I_Event_EE {
 public:
  virtual ~I_Event_EE() = default;
  // Calls the visit of the event's own class with the event.
  virtual void accept(I_EventVisitor_EE& visitor) = 0;
  // Gives a queued event back to its owner; nothing for other events.
  virtual void release() {}

 protected:
  I_Event_EE() = default;
  I_Event_EE(const I_Event_EE&) = default;
  I_Event_EE& operator=(const I_Event_EE&) = default;
};

// A rule event. The event id's low byte selects a task of the world state.
struct S_ZamEventRecord {
  std::uint32_t eventId = 0;
  std::uint32_t streamTime = 0;  // the event's end time, 90 kHz
  std::uint32_t value = 0;       // the event's kind-dependent value
  std::uint32_t objectId = 0;
  std::uint8_t profileId = 0;
  char taskName[kEventTaskNameSize] = {};  // NUL-padded
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::uint32_t flags = 0;  // bit 0: report the event as a hit
};

struct S_SystemEventRecord {
  std::uint32_t values[4] = {};
};

struct S_AlarmStateRecord {
  std::uint32_t alarmBits = 0;  // bit n - 1: task n
  std::uint32_t objectId = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct S_EventStateRecord {
  std::uint32_t state = 0;  // the frame's alarm-state word
};

struct S_UtcTimeStampRecord {
  Time64 utcTime = 0;  // UTC of the frame
  std::uint32_t referenceStreamTime = 0;
  Time64 referenceTime = 0;
};

struct S_ObjectPresentRecord {
  std::uint32_t profileId = 0;
  std::uint32_t streamTime = 0;  // of the frame
  std::uint32_t objectId = 0;
  std::uint16_t x = 0;  // current position
  std::uint16_t y = 0;
  std::uint16_t left = 0;
  std::uint16_t top = 0;
  std::uint16_t right = 0;
  std::uint16_t bottom = 0;
};

struct S_CounterValuesRecord {
  std::uint8_t buffer[kEventCounterBufferSize] = {};
  std::uint32_t length = 0;  // bytes of the buffer in use
};

struct S_ConfigEventRecord {
  std::uint32_t value = 0;   // configuration version id
  std::uint16_t first = 0;   // image width
  std::uint16_t second = 0;  // image height
};

// An event over its record.
template <typename Record>
class E_RecordEvent_EE : public I_Event_EE {
 public:
  const Record& record() const { return m_record; }
  Record& record() { return m_record; }

 private:
  Record m_record;
};

// An event that may come from one of the engine's pools: its owner takes it back on release.
template <typename Record>
class E_PooledEvent_EE : public E_RecordEvent_EE<Record> {
 public:
  // A null owner is the engine's own embedded event, which release leaves alone.
  explicit E_PooledEvent_EE(I_ReturnEvent_EE* owner) : m_owner(owner) {}
  void release() override {
    if (m_owner != nullptr) m_owner->returnEvent(this);
  }
  I_ReturnEvent_EE* getOwner() const { return m_owner; }

 private:
  I_ReturnEvent_EE* m_owner;
};

struct S_NoRecord {};

class E_zamEvent_EE final : public E_PooledEvent_EE<S_ZamEventRecord> {
 public:
  explicit E_zamEvent_EE(I_ReturnEvent_EE* owner = nullptr) : E_PooledEvent_EE(owner) {}
  void accept(I_EventVisitor_EE& visitor) override;
};
class E_systemEvent_EE final : public E_RecordEvent_EE<S_SystemEventRecord> {
 public:
  void accept(I_EventVisitor_EE& visitor) override;
};
class E_alarmState_EE final : public E_RecordEvent_EE<S_AlarmStateRecord> {
 public:
  void accept(I_EventVisitor_EE& visitor) override;
};
class E_eventState_EE final : public E_RecordEvent_EE<S_EventStateRecord> {
 public:
  void accept(I_EventVisitor_EE& visitor) override;
};
class E_utcTimeStamp_EE final : public E_RecordEvent_EE<S_UtcTimeStampRecord> {
 public:
  void accept(I_EventVisitor_EE& visitor) override;
};
class E_processedAllEvents_EE final : public E_PooledEvent_EE<S_NoRecord> {
 public:
  explicit E_processedAllEvents_EE(I_ReturnEvent_EE* owner = nullptr) : E_PooledEvent_EE(owner) {}
  void accept(I_EventVisitor_EE& visitor) override;
};
class E_objectPresent_EE final : public E_PooledEvent_EE<S_ObjectPresentRecord> {
 public:
  explicit E_objectPresent_EE(I_ReturnEvent_EE* owner = nullptr) : E_PooledEvent_EE(owner) {}
  void accept(I_EventVisitor_EE& visitor) override;
};
class E_counterValues_EE final : public E_RecordEvent_EE<S_CounterValuesRecord> {
 public:
  void accept(I_EventVisitor_EE& visitor) override;
};
class E_configEvent_EE final : public E_RecordEvent_EE<S_ConfigEventRecord> {
 public:
  void accept(I_EventVisitor_EE& visitor) override;
};

// One visit per event class; each does nothing unless overridden.
class I_EventVisitor_EE {
 public:
  virtual ~I_EventVisitor_EE() = default;
  virtual void visitZamEvent(E_zamEvent_EE*) {}
  virtual void visitSystemEvent(E_systemEvent_EE*) {}
  virtual void visitAlarmState(E_alarmState_EE*) {}
  virtual void visitEventState(E_eventState_EE*) {}
  virtual void visitUtcTimeStamp(E_utcTimeStamp_EE*) {}
  virtual void visitProcessedAll(E_processedAllEvents_EE*) {}
  virtual void visitObjectPresent(E_objectPresent_EE*) {}
  virtual void visitCounterValues(E_counterValues_EE*) {}
  virtual void visitConfigEvent(E_configEvent_EE*) {}
};

inline void E_zamEvent_EE::accept(I_EventVisitor_EE& v) { v.visitZamEvent(this); }
inline void E_systemEvent_EE::accept(I_EventVisitor_EE& v) { v.visitSystemEvent(this); }
inline void E_alarmState_EE::accept(I_EventVisitor_EE& v) { v.visitAlarmState(this); }
inline void E_eventState_EE::accept(I_EventVisitor_EE& v) { v.visitEventState(this); }
inline void E_utcTimeStamp_EE::accept(I_EventVisitor_EE& v) { v.visitUtcTimeStamp(this); }
inline void E_processedAllEvents_EE::accept(I_EventVisitor_EE& v) { v.visitProcessedAll(this); }
inline void E_objectPresent_EE::accept(I_EventVisitor_EE& v) { v.visitObjectPresent(this); }
inline void E_counterValues_EE::accept(I_EventVisitor_EE& v) { v.visitCounterValues(this); }
inline void E_configEvent_EE::accept(I_EventVisitor_EE& v) { v.visitConfigEvent(this); }
