// The receivers between forensic search and its callback: the hit collector, a direct
// subscriber of a world-state operator's event engine that turns rule events, per-object alarm
// states and the frame's alarm-state word into hits with begin and end times; and the receiver
// of the text search over recorded text records.
#pragma once

#include <cstdint>

#include "common/event_engine/EE_EventEngine.h"
#include "common/util/Time64.h"
#include "common/util/VCDTrackedObject.h"
#include "common/forensic_search/ForensicSearchCb.h"

class I_VCDReadWorldState;

constexpr std::uint32_t kSearchTaskCount = 16;
constexpr std::uint32_t kSearchObjectHits = 64;
constexpr std::uint16_t kSearchDefaultWidth = 176;
constexpr std::uint16_t kSearchDefaultHeight = 144;

// One open hit of an object and a task.
struct C_SearchHitRecord {
  std::uint32_t objectId = 0;
  std::uint8_t taskId = 0;
  Time64 begin = 0;
  Time64 end = 0;
  std::int32_t box[4] = {};  // left, top, right, bottom in the world state's pixels
  std::uint8_t active = 0;
};

// Reports hits to the callback, with boxes scaled to the image size.
class C_SearchEventsFS {
 public:
  explicit C_SearchEventsFS(C_ForensicSearchCbIfc* callback) : m_callback(callback) {}
  // A size of 0 keeps the present one (traced).
  void setImageSize(std::uint32_t width, std::uint32_t height);
  std::uint16_t getImageWidth() const { return m_width; }
  std::uint16_t getImageHeight() const { return m_height; }
  // The report of a hit record, as the callback receives it.
  HitReport makeHitReport(const C_SearchHitRecord& hit) const;

 protected:
  void reportHit(const C_SearchHitRecord& hit);

  C_ForensicSearchCbIfc* m_callback;
  std::uint16_t m_width = kSearchDefaultWidth;
  std::uint16_t m_height = kSearchDefaultHeight;
};

inline constexpr char kSearchVCDEventsSource[] = "SearchVCDEvents";

class C_SearchVCDEventsFS final : public C_SearchEventsFS,
                                  public I_Receiver_EE,
                                  public I_EventVisitor_EE,
                                  public C_VCDTrackedObject<kSearchVCDEventsSource> {
 public:
  C_SearchVCDEventsFS(C_ForensicSearchCbIfc* callback, I_Subscription_EE* subscription,
                      I_VCDReadWorldState* worldState);  // the hits carry all they report; not kept
  // Unsubscribes.
  ~C_SearchVCDEventsFS() override;
  C_SearchVCDEventsFS(const C_SearchVCDEventsFS&) = delete;
  C_SearchVCDEventsFS& operator=(const C_SearchVCDEventsFS&) = delete;

  // Subscribes for direct delivery; false (traced) without subscription or callback, or when
  // the event engine refuses.
  bool subscribe();
  bool receive(I_Event_EE* event) override;
  // Reports every open hit: the objects' first, then the tasks'.
  void flushAll();

  void visitZamEvent(E_zamEvent_EE* event) override;
  void visitAlarmState(E_alarmState_EE* event) override;
  void visitEventState(E_eventState_EE* event) override;
  void visitUtcTimeStamp(E_utcTimeStamp_EE* event) override;
  void visitProcessedAll(E_processedAllEvents_EE* event) override;

  std::uint32_t openObjectHits() const { return m_hitCount; }

 private:
  struct TaskState {
    Time64 begin = 0;
    Time64 end = 0;
    std::uint8_t on = 0;
    std::uint8_t ended = 0;
  };
  // Reports and removes object hit i (later ones move up); its task's marks are cleared.
  void reportObjectHit(std::uint32_t i);
  void reportTaskHit(std::uint32_t task);

  Time64 m_utcTime = 0;
  std::uint32_t m_referenceStreamTime = 0;
  Time64 m_referenceTime = 0;
  TaskState m_tasks[kSearchTaskCount];
  C_SearchHitRecord m_hits[kSearchObjectHits];
  std::uint32_t m_hitCount = 0;
  I_Subscription_EE* m_subscription;
  std::uint32_t m_subscriberId = 0;
  std::uint32_t m_lastProgress = 0xFFFFFFFFu;
};

// The text search: the pattern, the time reference of the recording's text layer, and the
// test of one frame's collected text.
constexpr std::uint32_t kSearchPatternSize = 100;

class FSTextSearchReceiver {
 public:
  explicit FSTextSearchReceiver(C_ForensicSearchCbIfc* callback) : m_callback(callback) {}
  // Copies the text up to its zero, at most 99 characters.
  void setPattern(const char* text, std::uint32_t length);
  const char* getPattern() const { return m_pattern; }
  // The RTP time and the Time64 that belong together (no reference while both are 0).
  void setTime(std::uint32_t referenceStreamTime, Time64 referenceTime);
  // Reports the text of the frame at `streamTime` when it contains the pattern and a time
  // reference exists. The text is read up to `length` bytes or its first zero.
  bool matchText(std::uint32_t streamTime, const char* text, std::uint32_t length);

 private:
  C_ForensicSearchCbIfc* m_callback;
  char m_pattern[kSearchPatternSize] = {};
  std::uint32_t m_referenceStreamTime = 0;
  Time64 m_referenceTime = 0;
};
