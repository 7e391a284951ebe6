/*
 * Passes each frame's events to a table of subscribers along two paths. pushEvent copies an event
 * into an embedded record for direct subscribers, then builds a separate pool event for each
 * queued subscriber whose mask has the current profile's bit. sendProcessedAll closes the frame:
 * it frees the events handed back since the last drain, then sends object-present and
 * processed-all events. The m_send flags summarise the masks of the queued subscribers and must be
 * recomputed whenever masks, profile or subscribers change. Object-present events carry the time
 * last stored by updateTime or sendUtcTimeStamp, so one of these has to run first.
 */
#include "common/event_engine/EE_EventEngine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/pipeline/Event.h"
#include "common/pipeline/EventAlarmState.h"
#include "common/pipeline/EventConfig.h"
#include "common/pipeline/EventState.h"
#include "common/pipeline/EventSystem.h"
#include "common/rule_engine/world_state/VCDReadWorldState.h"
#include "common/util/TraceAppender.h"
#include "common/util/VCDAlloc.h"

namespace {

constexpr std::uint32_t kAllTypes = 0xFFFFFFFFu;
// The low byte of a rule event's id selects the task record that supplies its name.
constexpr std::uint32_t kTaskIdMask = 0xFF;
// Flags of the world state's object record that keep an object from being reported present.
constexpr std::uint8_t kObjectRecordRemoved = 0x10;
constexpr std::uint8_t kObjectRecordIdle = 0x20;
constexpr std::uint8_t kObjectRecordNotPresent = kObjectRecordRemoved | kObjectRecordIdle;

// Serves the traces only; kEventTypeFour has no name here and prints as UNKNOWN, although maskOf
// accepts it.
const char* typeName(std::uint32_t type) {
  switch (type) {
    case kEventTypeProcessedAll: return "EVENT_PROCESSED_ALL";
    case kEventTypeZam: return "EVENT_ZAM";
    case kEventTypeObjectPresent: return "EVENT_OBJECT_PRESENT";
    default: return "UNKNOWN";
  }
}

const char* yesNo(bool b) { return b ? "TRUE" : "FALSE"; }

// Builds the value byte by byte, so neither the host's byte order nor the alignment of the record
// matters: bytes 00 03 give 3.
std::uint32_t readU16BE(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] << 8 | p[1]); }
std::uint32_t readU32BE(const std::uint8_t* p) { return readU16BE(p) << 16 | readU16BE(p + 2); }

// Profile n owns bit n - 1: mask 0x5 selects profiles 1 and 3. Profile 0 matches nothing, and the
// range test also keeps the shift count from going below zero.
bool hasProfileBit(std::uint32_t mask, std::uint8_t profile) {
  return profile >= 1 && profile <= kEventEngineMaxProfile && ((mask >> (profile - 1)) & 1u) != 0;
}

}  // namespace

// The event's accept picks the visit method, and that choice alone tells which pool the memory
// came from. The release method is private to the engine and is reached through the member pointer
// given at construction.
void C_EventVisitor_EE::visitZamEvent(E_zamEvent_EE* event) { (m_engine->*m_release)(event, 0); }
void C_EventVisitor_EE::visitProcessedAll(E_processedAllEvents_EE* event) {
  (m_engine->*m_release)(event, 1);
}
void C_EventVisitor_EE::visitObjectPresent(E_objectPresent_EE* event) {
  (m_engine->*m_release)(event, 1);
}

C_EventEngine_EE::C_EventEngine_EE(I_VCDReadWorldState* worldState, const I_ZamTypes* types,
                                   std::uint32_t line)
    : m_line(line), m_releaser(this, &C_EventEngine_EE::releaseToPool), m_worldState(worldState),
      m_types(types) {}

C_EventEngine_EE::~C_EventEngine_EE() = default;

bool C_EventEngine_EE::init() {
  const auto align = static_cast<std::uint32_t>(alignof(E_zamEvent_EE));
  // Two event types share the second pool, so its items take the size of the larger one.
  const auto small =
      static_cast<std::uint32_t>(std::max(sizeof(E_processedAllEvents_EE), sizeof(E_objectPresent_EE)));
  if (!m_zamPool.create(static_cast<std::uint32_t>(sizeof(E_zamEvent_EE)), kEventEngineZamPoolItems,
                        std::max(align, 8u)) ||
      !m_smallPool.create(small, kEventEngineSmallPoolItems, std::max(align, 8u)))
    return false;
  // Set only after both pools exist; a failed init leaves it false.
  m_queueEvents = true;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Subscriptions.

std::uint32_t C_EventEngine_EE::subscribeToEventEngine(I_Receiver_EE* receiver, std::uint32_t mode) {
  if (receiver == nullptr) {
    if (traceEnabled(0)) tracePrintf("EventEngine subscribeToEventEngine failed due to unknown receiver\n");
    return 0;
  }
  // Works as long as the count equals the number of entries in use, which is why unsubscribing
  // refuses an entry that is already free. With that kept, the search below finds a free entry.
  if (m_subscriberCount >= kEventEngineMaxSubscribers) {
    if (traceEnabled(0)) tracePrintf("EventEngine subscribeToEventEngine failed due too many receivers\n");
    return 0;
  }
  std::uint32_t index = 0;
  while (index < kEventEngineMaxSubscribers && m_subscribers[index].receiver != nullptr) ++index;
  if (index == kEventEngineMaxSubscribers) {
    if (traceEnabled(0)) tracePrintf("EventEngine subscribeToEventEngine failed due to logic error\n");
    return 0;
  }
  // Overwrites the whole entry, so masks left by an earlier subscriber vanish. The new masks are
  // zero and select nothing, so the general filter needs no update until subscribeToEvents is
  // called.
  m_subscribers[index] = Subscriber{mode, receiver, 0, 0, 0, 0, 0};
  if (mode == kSubscribeDirect)
    m_hasDirect = true;
  else
    m_hasQueued = true;
  ++m_subscriberCount;
  updateMaxIndex();
  if (traceEnabled(0))
    tracePrintf("EventEngine subscribeToEventEngine worked numSubscribers %d  new id: %x type %s\n",
                static_cast<int>(m_subscriberCount), index + 1,
                mode == kSubscribeDirect ? "not queuing" : "queuing");
  // Ids are the table index plus one, which leaves 0 free to mean refusal.
  return index + 1;
}

bool C_EventEngine_EE::unsubscribeFromEventEngine(std::uint32_t id) {
  // An entry that is already free is refused too, so that the count stays that of the entries
  // in use.
  if (!isValidId(id)) {
    if (traceEnabled(0)) tracePrintf("unsubscribeFromEventEngine id out of bounds - %u\n", id);
    return false;
  }
  // A null receiver alone marks the entry as free; its masks stay behind, so loops over the table
  // have to test the receiver before they use them.
  m_subscribers[id - 1].receiver = nullptr;
  --m_subscriberCount;
  // The leaving subscriber may have been the last one wanting some event type, so the flags are
  // worked out again from those that remain.
  updateGeneralFilter();
  updateMaxIndex();
  if (traceEnabled(0))
    tracePrintf("EventEngine unsubscribeFromEventEngine worked numSubscribers %d  deleted id: %x\n",
                static_cast<int>(m_subscriberCount), id);
  return true;
}

// Returns a pointer into the entry so that subscribing and unsubscribing share one mapping. Null
// means an unknown type; callers handle the end marker before they ask.
std::uint32_t* C_EventEngine_EE::maskOf(Subscriber& s, std::uint32_t type) {
  switch (type) {
    case kEventTypeProcessedAll: return &s.processedAllMask;
    case kEventTypeZam: return &s.ruleEventMask;
    case kEventTypeObjectPresent: return &s.objectPresentMask;
    case kEventTypeFour: return &s.typeFourMask;
    default: return nullptr;
  }
}

bool C_EventEngine_EE::subscribeToEvents(std::uint32_t id, const std::uint8_t* records,
                                         std::int32_t length) {
  // The length must be a whole number of 6-byte records, at most 24 bytes, so the loop below
  // cannot read past the end of a record. Example: 00 02 00 00 00 05 is type 2 with payload 5,
  // rule events for profiles 1 and 3.
  if (!isValidId(id) || records == nullptr || length <= 0 || length % kSubscribeRecordSize != 0 ||
      length > kSubscribeRecordSize * kSubscribeMaxRecords) {
    if (traceEnabled(0)) tracePrintf("subscribeToEvents id out of bounds - %u\n", id);
    return false;
  }
  Subscriber& s = m_subscribers[id - 1];
  for (std::int32_t at = 0; at < length; at += kSubscribeRecordSize) {
    const std::uint32_t type = readU16BE(records + at);
    const std::uint32_t payload = readU32BE(records + at + 2);
    if (traceEnabled(0)) tracePrintf("subscribeToEvents type - %s payload %u\n", typeName(type), payload);
    // The end marker stops the list early and is no error; what follows it is ignored.
    if (type == kEventTypeEnd) break;
    std::uint32_t* mask = maskOf(s, type);
    if (mask == nullptr) {
      if (traceEnabled(0))
        tracePrintf("subscribeToEvents unknown event type - %u payload %d\n", type, static_cast<int>(payload));
      return false;
    }
    // Processed-all events are all or nothing.
    *mask = type == kEventTypeProcessedAll ? kAllTypes : payload;
  }
  updateGeneralFilter();
  if (traceEnabled(0)) tracePrintf("EventEngine subscribeToEvent worked with id: %x\n", id);
  return true;
}

bool C_EventEngine_EE::unsubscribeFromEvents(std::uint32_t id, const std::uint8_t* types,
                                             std::int32_t length) {
  if (!isValidId(id)) {
    if (traceEnabled(0)) tracePrintf("unsubscribeFromEvents id out of bounds - %u\n", id);
    return false;
  }
  if (types == nullptr || length < kUnsubscribeMinLength || length > kUnsubscribeMaxLength) {
    if (traceEnabled(0))
      tracePrintf("unsubscribeFromEvents id out of bounds - %u with size %d\n", id, static_cast<int>(length));
    return false;
  }
  Subscriber& s = m_subscribers[id - 1];
  // An odd last byte is ignored: a length of 3 yields one type.
  for (std::int32_t at = 0; at + 2 <= length; at += 2) {
    const std::uint32_t type = readU16BE(types + at);
    if (type == kEventTypeEnd) break;
    std::uint32_t* mask = maskOf(s, type);
    if (mask == nullptr) {
      if (traceEnabled(0)) tracePrintf("unsubscribeFromEvents unknown event type - %u\n", type);
      return false;
    }
    *mask = 0;
  }
  updateGeneralFilter();
  if (traceEnabled(0)) tracePrintf("EventEngine unsubscribeFromEvent worked with id: %x\n", id);
  return true;
}

// One past the highest entry in use, the bound of the delivery loops. With entries 0 and 4 in use
// it is 5; the gap between them remains, so those loops still test each receiver.
void C_EventEngine_EE::updateMaxIndex() {
  m_maxIndex = 0;
  for (std::uint32_t i = 0; i < kEventEngineMaxSubscribers; ++i)
    if (m_subscribers[i].receiver != nullptr) m_maxIndex = i + 1;
}

// Rebuilds the three flags as the union over all queued subscribers, so that the send methods can
// skip a type nobody wants without walking the table. The flags are only a first filter; each send
// loop checks the single subscriber's mask again.
void C_EventEngine_EE::updateGeneralFilter() {
  m_sendProcessedAll = m_sendRuleEvents = m_sendObjectPresent = false;
  if (m_profileId > kEventEngineMaxProfile) return;
  if (traceEnabled(0)) tracePrintf("EventEngine::updateGeneralFilter m_profileId %d\n", m_profileId);
  // Without both a profile and a rule engine, the any-profile bit decides instead. Rule events
  // have no such fallback, so their flag stays false in that case.
  const bool byProfile = m_profileId >= 1 && m_ruleEngineSet;
  for (const Subscriber& s : m_subscribers) {
    if (s.receiver == nullptr || s.mode != kSubscribeQueued) continue;
    if (byProfile) {
      m_sendProcessedAll |= hasProfileBit(s.processedAllMask, m_profileId);
      m_sendRuleEvents |= hasProfileBit(s.ruleEventMask, m_profileId);
      m_sendObjectPresent |= hasProfileBit(s.objectPresentMask, m_profileId);
    } else {
      m_sendProcessedAll |= (s.processedAllMask & kEventMaskAnyProfile) != 0;
      m_sendObjectPresent |= (s.objectPresentMask & kEventMaskAnyProfile) != 0;
    }
  }
}

bool C_EventEngine_EE::returnEvent(I_Event_EE* event) {
  // The list has room for 64 + 128 = 192 events, as many as both pools hold together. The event is
  // only noted here; its memory goes back to the pool at the next drain.
  if (event == nullptr || m_returnedCount >= kEventEngineReturnedEvents) return false;
  m_returned[m_returnedCount++] = event;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Delivery.

void C_EventEngine_EE::deliverDirect(I_Event_EE* event) {
  for (std::uint32_t i = 0; i < m_maxIndex; ++i) {
    const Subscriber& s = m_subscribers[i];
    // The result of receive is ignored, because the event is embedded in the engine and cannot be
    // kept or released.
    if (s.receiver != nullptr && s.mode == kSubscribeDirect) s.receiver->receive(event);
  }
}

// Copies the event into the embedded record of its kind and returns that record. Each call for the
// same kind overwrites the previous contents, so they hold only until the next such event.
I_Event_EE* C_EventEngine_EE::fillDirect(const C_Event& event) {
  // The kinds are tested in the order zam, system, alarm state, state, configuration; the last
  // that matches is the one delivered.
  if (event.isKindOf(&C_EventConfig::s_class)) {
    const auto& e = static_cast<const C_EventConfig&>(event);
    m_configEvent.record() = S_ConfigEventRecord{e.configVersion, e.imageWidth, e.imageHeight};
    return &m_configEvent;
  }
  if (event.isKindOf(&C_EventState::s_class)) {
    m_eventState.record().state = static_cast<const C_EventState&>(event).alarmFlags;
    return &m_eventState;
  }
  if (event.isKindOf(&C_EventAlarmState::s_class)) {
    const auto& e = static_cast<const C_EventAlarmState&>(event);
    m_alarmState.record() = S_AlarmStateRecord{e.alarmBits, e.objectId, e.left, e.top, e.right, e.bottom};
    return &m_alarmState;
  }
  if (event.isKindOf(&C_EventSystem::s_class)) {
    const auto& e = static_cast<const C_EventSystem&>(event);
    m_systemEvent.record() = S_SystemEventRecord{{e.id, e.endTime, e.beginTime, e.value}};
    return &m_systemEvent;
  }
  if (event.isKindOf(&C_EventZAM::s_class)) {
    const auto& e = static_cast<const C_EventZAM&>(event);
    S_ZamEventRecord& r = m_zamEvent.record();
    r.eventId = e.id;
    // The stream time is the end of the event, here as in the queued copy.
    r.streamTime = e.endTime;
    r.value = e.value;
    r.objectId = e.objectId;
    r.left = static_cast<std::int32_t>(e.left);
    r.top = static_cast<std::int32_t>(e.top);
    r.right = static_cast<std::int32_t>(e.right);
    r.bottom = static_cast<std::int32_t>(e.bottom);
    r.flags = e.flags;
    return &m_zamEvent;
  }
  return nullptr;
}

void C_EventEngine_EE::pushEvent(const C_Event* event) {
  if (event == nullptr) return;
  if (m_hasDirect) {
    // Kinds without an embedded record yield null and are not delivered to direct subscribers.
    I_Event_EE* filled = fillDirect(*event);
    if (filled != nullptr) deliverDirect(filled);
  }
  if (m_hasQueued) sendEventQueued(*event);
}

// Must be asked before each allocation, as it also keeps the statistics. The count is taken before
// the item is removed: with 3 free, 3 is recorded and 2 remain. The lowest value therefore reaches
// 0 only when a request finds the pool empty.
bool C_EventEngine_EE::poolHasRoom(int pool, const char* message) {
  const std::uint32_t free = pool == 0 ? m_zamPool.getFreeCount() : m_smallPool.getFreeCount();
  std::uint32_t& last = pool == 0 ? m_zamPoolLast : m_smallPoolLast;
  std::uint32_t& lowest = pool == 0 ? m_zamPoolLowest : m_smallPoolLowest;
  last = free;
  lowest = std::min(lowest, free);
  if (free != 0) return true;
  if (traceEnabled(0)) tracePrintf("%s", message);
  return false;
}

void C_EventEngine_EE::releaseToPool(I_Event_EE* event, int pool) {
  C_VCDStaticListAllocator2& allocator = pool == 0 ? m_zamPool : m_smallPool;
  // An event that is not an item of the given pool, such as an embedded one, is left alone.
  if (event == nullptr || !allocator.isItem(event)) return;
  // The event was built in place in pool memory, so its destructor is called by hand, and before
  // the pool takes the memory back.
  event->~I_Event_EE();
  allocator.free(event);
}

void C_EventEngine_EE::sendEventQueued(const C_Event& event) {
  // The cheap flag comes first, so while no queued subscriber wants rule events the kind is not
  // even tested.
  if (!m_sendRuleEvents || !event.isKindOf(&C_EventZAM::s_class)) return;
  const auto& e = static_cast<const C_EventZAM&>(event);
  for (std::uint32_t i = 0; i < m_maxIndex; ++i) {
    const Subscriber& s = m_subscribers[i];
    if (s.receiver == nullptr || s.mode != kSubscribeQueued || !hasProfileBit(s.ruleEventMask, m_profileId))
      continue;
    // Gives up the whole loop, not just this subscriber: the later ones would draw on the same
    // empty pool.
    if (!poolHasRoom(0, "ERROR sendEventQueued failed due to missing memory!\n")) return;
    // Every subscriber gets its own copy, because each one that keeps it releases it at its own
    // time.
    auto* queued = new (m_zamPool.allocate()) E_zamEvent_EE(this);
    S_ZamEventRecord& r = queued->record();
    r.eventId = e.id;
    r.streamTime = e.endTime;
    r.value = e.value;
    r.objectId = e.objectId;
    // The queued record gets the profile and the task name, which the direct one lacks; the
    // object's box and flags are filled only in the direct one.
    r.profileId = m_profileId;
    const C_VCDTaskRecord* task =
        m_worldState != nullptr ? m_worldState->getTaskRecord(e.id & kTaskIdMask) : nullptr;
    // Copies a fixed number of bytes, whatever the length of the name. Without a world state or a
    // task record the field stays as the constructor left it.
    if (task != nullptr) std::memcpy(r.taskName, task->name, kEventTaskNameSize);
    // True passes ownership to the receiver and counts the event as sent. On false nobody else
    // holds it, so it goes back to the pool at once, without the detour through the returned list.
    if (s.receiver->receive(queued))
      ++m_sentEvents;
    else
      releaseToPool(queued, 0);
  }
}

void C_EventEngine_EE::drainReturnedEvents() {
  // Calls back through the visitor, which frees each event into the pool of its type.
  for (std::uint32_t i = 0; i < m_returnedCount; ++i) m_returned[i]->accept(m_releaser);
  m_returnedCount = 0;
}

bool C_EventEngine_EE::wantsObjectPresent(const Subscriber& s, std::uint8_t recordFlags) const {
  // Comes before any mask: an object with either of the two flags is reported to nobody.
  if ((recordFlags & kObjectRecordNotPresent) != 0) return false;
  // The any-profile bit counts only while no rule engine is set; from then on the profile's own
  // bit is needed.
  if (!m_ruleEngineSet && (s.objectPresentMask & kEventMaskAnyProfile) != 0) return true;
  return hasProfileBit(s.objectPresentMask, m_profileId);
}

void C_EventEngine_EE::sendObjectPresent() {
  if (m_worldState == nullptr) return;
  for (C_VCDObjectState* o = m_worldState->firstObject(); o != nullptr; o = m_worldState->nextObject(o)) {
    if (!m_worldState->isObjectCurrent(o)) continue;
    for (std::uint32_t i = 0; i < m_maxIndex; ++i) {
      const Subscriber& s = m_subscribers[i];
      if (s.receiver == nullptr || s.mode != kSubscribeQueued || !wantsObjectPresent(s, o->recordFlags))
        continue;
      // An empty pool ends the report for the remaining objects of this frame as well.
      if (!poolHasRoom(1, "ERROR sendEventQueued failed due to missing memory! - EVENT_OBJECT_PRESENT_EE\n"))
        return;
      auto* present = new (m_smallPool.allocate()) E_objectPresent_EE(this);
      const C_VCDTrajectoryEntry& position = newestEntry(*o);
      // The profile and time come from the engine's own state, the position from the newest
      // trajectory entry, and the box from the object itself.
      present->record() = S_ObjectPresentRecord{
          m_profileId, m_currentTime, o->objectId,
          static_cast<std::uint16_t>(position.baryX), static_cast<std::uint16_t>(position.baryY),
          static_cast<std::uint16_t>(o->left), static_cast<std::uint16_t>(o->top),
          static_cast<std::uint16_t>(o->right), static_cast<std::uint16_t>(o->bottom)};
      if (s.receiver->receive(present))
        ++m_sentEvents;
      else
        releaseToPool(present, 1);
    }
  }
}

void C_EventEngine_EE::sendQueuedProcessedAll() {
  for (std::uint32_t i = 0; i < m_maxIndex; ++i) {
    const Subscriber& s = m_subscribers[i];
    // Testing bit 0 is enough, whatever the profile, because subscribeToEvents stores all ones for
    // this type and unsubscribing stores zero.
    if (s.receiver == nullptr || s.mode != kSubscribeQueued || (s.processedAllMask & 1u) == 0) continue;
    if (!poolHasRoom(1, "ERROR sendEventQueued failed due to missing memory! - EVENT_PROCESSED_ALL\n")) return;
    auto* done = new (m_smallPool.allocate()) E_processedAllEvents_EE(this);
    // These events are left out of m_sentEvents, which counts rule and object-present events that
    // were kept.
    if (!s.receiver->receive(done)) releaseToPool(done, 1);
  }
}

void C_EventEngine_EE::sendProcessedAll() {
  if (m_hasDirect) deliverDirect(&m_processedAll);
  if (!m_hasQueued) return;
  // Comes before the new events, so that the slots handed back during the frame can serve them.
  drainReturnedEvents();
  if (m_sendObjectPresent && m_types != nullptr && m_types->objects() != 0) sendObjectPresent();
  // Goes last, so that a queued subscriber sees the end marker after the frame's rule and
  // object-present events.
  if (m_sendProcessedAll) sendQueuedProcessedAll();
}

// ---------------------------------------------------------------------------------------------
// Configuration, times and counters.

void C_EventEngine_EE::eventNewConfig() {
  if (m_worldState != nullptr) {
    const std::uint8_t profile = m_worldState->getProfileId();
    // A profile beyond the range becomes 0, "none": 10 is kept, 12 turns into 0. hasProfileBit and
    // the filter rely on this range.
    m_profileId = profile > kEventEngineMaxProfile ? 0 : profile;
    m_ruleEngineSet = m_worldState->getRulesConfigured();
  }
  if (traceEnabled(0))
    tracePrintf("eventNewConfig - profileId %d  bRuleEngineSet %s\n", m_profileId, yesNo(m_ruleEngineSet));
  // The flags depend on the profile and on whether rules are set, so they are stale until rebuilt
  // here.
  updateGeneralFilter();
}

void C_EventEngine_EE::updateTime() {
  if (m_worldState != nullptr) m_currentTime = m_worldState->getCurrentFrameTime();
}

void C_EventEngine_EE::sendUtcTimeStamp() {
  if (m_worldState == nullptr) return;
  // Times are stored even without a direct subscriber, since queued object-present events use
  // m_currentTime.
  m_currentTime = m_worldState->getCurrentFrameTime();
  m_referenceStreamTime = m_worldState->getSyncRtpTime();
  m_referenceTime = static_cast<Time64>(m_worldState->getSyncUtc());
  if (!m_hasDirect) return;
  // The unsigned difference read as a signed number survives a wrap of the stream time: 0x10 -
  // 0xFFFFFFF0 gives 32 ticks. A frame earlier than the reference gives a negative step, 900 -
  // 1000 being -100.
  const auto step = static_cast<std::int32_t>(m_currentTime - m_referenceStreamTime);
  m_lastUtc = time64AddTicks(m_referenceTime, step);
  m_utcTimeStamp.record() = S_UtcTimeStampRecord{m_lastUtc, m_referenceStreamTime, m_referenceTime};
  deliverDirect(&m_utcTimeStamp);
}

void C_EventEngine_EE::readCounterValues() {
  if (m_worldState == nullptr) return;
  S_CounterValuesRecord& r = m_counterValues.record();
  std::uint32_t size = kEventCounterBufferSize;
  // A failed read sets the length to 0, so bytes left from an earlier read are not taken for new
  // ones.
  r.length = m_worldState->readCounterValues(r.buffer, size) ? size : 0;
  logEvent("counter values", r.buffer, r.length);
}

void C_EventEngine_EE::logEvent(const char* what, const std::uint8_t*, std::uint32_t length) const {
  // Traces at level 90, unlike the other messages here at level 0; the data bytes themselves are
  // not printed.
  if (traceEnabled(90)) tracePrintf("EventEngine line %u: %s, %u bytes\n", m_line, what, length);
}

// ---------------------------------------------------------------------------------------------
// Text dump.

std::int32_t C_EventEngine_EE::print(char* buffer, std::uint32_t size) const {
  C_TraceAppender out(buffer, size);
  std::uint32_t ids = 0;
  // Walks the whole table instead of stopping at m_maxIndex, so the dump does not depend on that
  // value being right. Bit i stands for id i + 1: ids 1 and 3 print as 5.
  for (std::uint32_t i = 0; i < kEventEngineMaxSubscribers; ++i)
    if (m_subscribers[i].receiver != nullptr) ids |= 1u << i;
  out.text("    eventEngine\n");
  out.append("      num subscribers           : %d\n", static_cast<int>(m_subscriberCount));
  out.append("      line                      : %d\n", static_cast<int>(m_line));
  out.append("      max index                 : %d\n", static_cast<int>(m_maxIndex));
  out.append("      subscriber ids            : %x\n", ids);
  out.append("      profileId                 : %d\n", static_cast<int>(m_profileId));
  out.append("      bRuleEngineSet            : %s\n", yesNo(m_ruleEngineSet));
  out.append("      queueEvents               : %s\n", yesNo(m_queueEvents));
  out.append("      num sendEvents            : %u\n", m_sentEvents);
  out.text("      SendQueuedEvents         :\n");
  out.append("\t      ProcessAll             : %s\n", yesNo(m_sendProcessedAll));
  out.append("\t      ZamEvent               : %s\n", yesNo(m_sendRuleEvents));
  out.append("\t      ObjectPresent          : %s\n", yesNo(m_sendObjectPresent));
  out.text("      Payload Subscribers         :\n");
  for (std::uint32_t i = 0; i < kEventEngineMaxSubscribers; ++i) {
    const Subscriber& s = m_subscribers[i];
    if (s.receiver == nullptr) continue;
    out.append("      Subscriber with id         :%d\n", static_cast<int>(i + 1));
    out.append("\t      ProcessAll             : %s\n", yesNo(s.processedAllMask != 0));
    out.append("\t      ZamEvent               : %s\n", yesNo(s.ruleEventMask != 0));
    out.append("\t      ObjectPresent          : %s\n", yesNo(s.objectPresentMask != 0));
    out.text("\n");
  }
  out.append("      num cntUnusedBuf          : %d\n", static_cast<int>(m_returnedCount));
  // Shows the free counts noted at the last poolHasRoom call, not the present ones. Until the
  // first call they equal the pool sizes, 64 and 128.
  out.append("      num remainBuf1  %d  min   : %d\n", static_cast<int>(m_zamPoolLast), static_cast<int>(m_zamPoolLowest));
  out.append("      num remainBuf2  %d  min   : %d\n", static_cast<int>(m_smallPoolLast), static_cast<int>(m_smallPoolLowest));
  return static_cast<std::int32_t>(out.written());
}
