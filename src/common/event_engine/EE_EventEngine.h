// The event engine: turns what the rule engine and the world state produce in one frame into
// typed events (EE_SimpleEvents.h) and hands them to subscribers.
//
// Direct subscribers (mode 1) get the engine's own embedded events before the engine returns
// and must not keep them. Queued subscribers (mode 2) get events from two fixed pools, limited
// by their masks of event types and by the analytics profile; one that keeps an event owns it
// until it calls the event's release. Nothing is allocated after init.
#pragma once

#include <cstdint>

#include "common/event_engine/EE_SimpleEvents.h"
#include "common/evtmgr/ZamTypes.h"
#include "common/util/Time64.h"
#include "common/util/VCDStaticListAllocator2.h"
#include "common/util/VCDTrackedObject.h"

class C_Event;
class I_VCDReadWorldState;

// Event types by which a subscriber selects queued events.
enum E_EventType_EE : std::uint16_t {
  kEventTypeEnd = 0,            // ends a list of types
  kEventTypeProcessedAll = 1,   // "EVENT_PROCESSED_ALL": one at the end of every frame
  kEventTypeZam = 2,            // "EVENT_ZAM": every rule event
  kEventTypeObjectPresent = 3,  // "EVENT_OBJECT_PRESENT": one per object present in the frame
  kEventTypeFour = 4,           // stored in its own mask, sent by nothing
};

// Delivery modes of a subscription.
constexpr std::uint32_t kSubscribeDirect = 1;
constexpr std::uint32_t kSubscribeQueued = 2;

// Fixed sizes of the engine.
constexpr std::uint32_t kEventEngineMaxSubscribers = 20;
constexpr std::uint32_t kEventEngineZamPoolItems = 64;
constexpr std::uint32_t kEventEngineSmallPoolItems = 128;
constexpr std::uint32_t kEventEngineReturnedEvents = kEventEngineZamPoolItems + kEventEngineSmallPoolItems;
constexpr std::uint32_t kEventEngineMaxProfile = 10;
// Records of subscribeToEvents: u16 type and u32 payload, big-endian; at most four.
constexpr std::int32_t kSubscribeRecordSize = 6;
constexpr std::int32_t kSubscribeMaxRecords = 4;
// Types of unsubscribeFromEvents: u16 each; 1 to 5 of them.
constexpr std::int32_t kUnsubscribeMinLength = 2;
constexpr std::int32_t kUnsubscribeMaxLength = 10;
// The mask bit by which a subscriber asks for events whatever the profile, while no rule
// engine is set.
constexpr std::uint32_t kEventMaskAnyProfile = 0x80000000u;

class I_Receiver_EE {
 public:
  virtual ~I_Receiver_EE() = default;
  // True keeps a queued event (the receiver releases it later); false hands it straight back.
  virtual bool receive(I_Event_EE* event) = 0;
};

class I_Subscription_EE {
 public:
  virtual ~I_Subscription_EE() = default;
  // The new subscriber id (1 to 20), or 0 when refused.
  virtual std::uint32_t subscribeToEventEngine(I_Receiver_EE* receiver, std::uint32_t mode) = 0;
  virtual bool unsubscribeFromEventEngine(std::uint32_t id) = 0;
  // records: 6, 12, 18 or 24 bytes of {u16 type, u32 payload}.
  virtual bool subscribeToEvents(std::uint32_t id, const std::uint8_t* records, std::int32_t length) = 0;
  // types: 2 to 10 bytes of u16 types.
  virtual bool unsubscribeFromEvents(std::uint32_t id, const std::uint8_t* types, std::int32_t length) = 0;
};

class C_EventEngine_EE;

// Frees the returned events into the engine's pools.
class C_EventVisitor_EE final : public I_EventVisitor_EE {
 public:
  using Release = void (C_EventEngine_EE::*)(I_Event_EE* event, int pool);
  C_EventVisitor_EE(C_EventEngine_EE* engine, Release release) : m_engine(engine), m_release(release) {}
  // Rule events go back to pool 0, processed-all and object-present events to pool 1.
  void visitZamEvent(E_zamEvent_EE* event) override;
  void visitProcessedAll(E_processedAllEvents_EE* event) override;
  void visitObjectPresent(E_objectPresent_EE* event) override;

 private:
  C_EventEngine_EE* m_engine;
  Release m_release;
};

inline constexpr char kEventEngineSource[] = "EE_EventEngine";

class C_EventEngine_EE final : public I_Subscription_EE,
                               public I_ReturnEvent_EE,
                               public C_VCDTrackedObject<kEventEngineSource> {
 public:
  // Tables, flags and statistics zero; the pools are made by init. Neither pointer is owned.
  C_EventEngine_EE(I_VCDReadWorldState* worldState, const I_ZamTypes* types, std::uint32_t line);
  ~C_EventEngine_EE() override;
  C_EventEngine_EE(const C_EventEngine_EE&) = delete;
  C_EventEngine_EE& operator=(const C_EventEngine_EE&) = delete;

  // Creates the two pools; false when one cannot be had.
  bool init();

  std::uint32_t subscribeToEventEngine(I_Receiver_EE* receiver, std::uint32_t mode) override;
  bool unsubscribeFromEventEngine(std::uint32_t id) override;
  bool subscribeToEvents(std::uint32_t id, const std::uint8_t* records, std::int32_t length) override;
  bool unsubscribeFromEvents(std::uint32_t id, const std::uint8_t* types, std::int32_t length) override;
  // Queues a returned event for the end of the frame; false when the list is full.
  bool returnEvent(I_Event_EE* event) override;

  // One rule-engine event of the frame: to the direct subscribers, then (rule events) queued.
  void pushEvent(const C_Event* event);
  // The commands of the frame.
  void sendProcessedAll();
  void readCounterValues();
  void eventNewConfig();
  void updateTime();
  void sendUtcTimeStamp();
  // Appends the text dump through the trace formatter; returns the characters written.
  std::int32_t print(char* buffer, std::uint32_t size) const;

  // State, for the owner and tests.
  std::uint32_t getSubscriberCount() const { return m_subscriberCount; }
  std::uint32_t getMaxIndex() const { return m_maxIndex; }
  std::uint8_t getProfileId() const { return m_profileId; }
  bool isQueuing() const { return m_queueEvents; }
  bool sendsProcessedAll() const { return m_sendProcessedAll; }
  bool sendsRuleEvents() const { return m_sendRuleEvents; }
  bool sendsObjectPresent() const { return m_sendObjectPresent; }
  std::uint32_t getSentEvents() const { return m_sentEvents; }
  std::uint32_t getReturnedWaiting() const { return m_returnedCount; }
  std::uint32_t getZamPoolFree() const { return m_zamPool.getFreeCount(); }
  std::uint32_t getSmallPoolFree() const { return m_smallPool.getFreeCount(); }
  std::uint32_t getZamPoolLowest() const { return m_zamPoolLowest; }
  std::uint32_t getSmallPoolLowest() const { return m_smallPoolLowest; }
  const E_counterValues_EE& counterValues() const { return m_counterValues; }

 private:
  struct Subscriber {
    std::uint32_t mode = 0;
    I_Receiver_EE* receiver = nullptr;  // null: a free entry
    std::uint32_t reserved = 0;
    std::uint32_t processedAllMask = 0;
    std::uint32_t ruleEventMask = 0;
    std::uint32_t objectPresentMask = 0;
    std::uint32_t typeFourMask = 0;
  };

  bool isValidId(std::uint32_t id) const {
    return id >= 1 && id <= kEventEngineMaxSubscribers && m_subscribers[id - 1].receiver != nullptr;
  }
  std::uint32_t* maskOf(Subscriber& s, std::uint32_t type);
  void updateGeneralFilter();
  void updateMaxIndex();
  void deliverDirect(I_Event_EE* event);
  // Fills the embedded event of the rule-engine event's kind; null for other kinds.
  I_Event_EE* fillDirect(const C_Event& event);
  void sendEventQueued(const C_Event& event);
  void sendObjectPresent();
  void sendQueuedProcessedAll();
  bool wantsObjectPresent(const Subscriber& s, std::uint8_t recordFlags) const;
  // Records pool n's free count before an allocation; false (traced) when it is empty.
  bool poolHasRoom(int pool, const char* message);
  void releaseToPool(I_Event_EE* event, int pool);
  void drainReturnedEvents();
  // What the engine hands to its event log (nothing beyond a trace in this system).
  void logEvent(const char* what, const std::uint8_t* data, std::uint32_t length) const;

  std::uint32_t m_line;
  bool m_queueEvents = false;
  Subscriber m_subscribers[kEventEngineMaxSubscribers];
  std::uint32_t m_subscriberCount = 0;
  std::uint32_t m_maxIndex = 0;
  bool m_hasDirect = false;
  bool m_hasQueued = false;

  E_zamEvent_EE m_zamEvent;
  E_systemEvent_EE m_systemEvent;
  E_alarmState_EE m_alarmState;
  E_eventState_EE m_eventState;
  E_utcTimeStamp_EE m_utcTimeStamp;
  E_processedAllEvents_EE m_processedAll;
  E_counterValues_EE m_counterValues;
  E_configEvent_EE m_configEvent;

  C_VCDStaticListAllocator2 m_zamPool;
  C_VCDStaticListAllocator2 m_smallPool;
  C_EventVisitor_EE m_releaser;
  I_Event_EE* m_returned[kEventEngineReturnedEvents] = {};
  std::uint32_t m_returnedCount = 0;

  I_VCDReadWorldState* m_worldState;
  const I_ZamTypes* m_types;

  std::uint32_t m_currentTime = 0;
  std::uint32_t m_referenceStreamTime = 0;
  Time64 m_referenceTime = 0;
  Time64 m_lastUtc = 0;

  std::uint32_t m_sentEvents = 0;
  std::uint32_t m_zamPoolLast = kEventEngineZamPoolItems;
  std::uint32_t m_zamPoolLowest = kEventEngineZamPoolItems;
  std::uint32_t m_smallPoolLast = kEventEngineSmallPoolItems;
  std::uint32_t m_smallPoolLowest = kEventEngineSmallPoolItems;

  std::uint8_t m_profileId = 0;
  bool m_ruleEngineSet = false;
  bool m_sendProcessedAll = false;
  bool m_sendRuleEvents = false;
  bool m_sendObjectPresent = false;
};
