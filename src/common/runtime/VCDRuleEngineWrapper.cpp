// The per-packet road and the frame end of the live rule-engine wrapper.
#include "common/runtime/VCDRuleEngineWrapper.h"

#include <algorithm>

#include "common/pipeline/EventAlarmState.h"
#include "common/pipeline/EventConfig.h"
#include "common/pipeline/EventKinds.h"
#include "common/pipeline/EventState.h"
#include "common/pipeline/EventSystem.h"
#include "common/pipeline/RTPPacket.h"
#include "common/runtime/VCDPacketTagWalk.h"
#include "common/runtime/VCDRuleEngineParts.h"
#include "common/util/ParserMemAlloc.h"
#include "common/util/TraceAppender.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDTagWriter.h"

namespace {

constexpr std::uint32_t kTemplateBodyLength = 2;
constexpr std::uint32_t kTaskKindState = 2;

// A 2-byte tag of layer 0 with a zero body.
void prepareTemplate(C_VCDTagPacket128& packet, std::uint16_t tag) {
  C_VCDBitStreamWriter writer(packet.getData(), packet.getCapacity());
  writeVCDTagHeader(&writer, tag, 0, kTemplateBodyLength, 0, 0);
  writer.writeU16(0);
  packet.setLength(writer.getLength());
}

// Tags that this stage writes itself and takes out of the incoming stream.
bool isOwnTag(std::uint16_t id) {
  switch (id) {
    case VCD_SystemEventTag:
    case VCD_StdEvent1Tag:
    case VCD_ObjectStateTag:
    case VCD_CounterTag:
    case VCD_ConfigHashTag:
    case VCD_OperatorConfigTag:
      return true;
    default:
      return false;
  }
}

std::uint16_t readU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

C_VCDRuleEngineWrapper::C_VCDRuleEngineWrapper(std::uint32_t line, I_VCDTaskRegistry* alarmReceiver,
                                               std::uint8_t queuing, bool objectMap, bool faceMap)
    : m_line(line), m_queuing(queuing), m_alarmReceiver(alarmReceiver), m_merger(this) {
  // Events take two roads: those of the rule engine are handled at once in onRuleEvent, while
  // those of the world state are copied into the queue and wait for the frame end.
  m_ruleEventCallback.setTarget(this, &C_VCDRuleEngineWrapper::onRuleEvent);
  m_worldState.setTarget(this, &C_VCDRuleEngineWrapper::queueEvent);
  m_worldState.createMaps(objectMap, faceMap);
  prepareTemplate(m_eventStateTemplate, VCD_EventStateTag);
  prepareTemplate(m_alarmFlagsTemplate, VCD_AlarmFlagsTag);
}

C_VCDRuleEngineWrapper::~C_VCDRuleEngineWrapper() {
  // The manager and the event engine were given pointers to the world state and the callback,
  // which are members and outlive this body. The world state must lose its event-engine pointer
  // before that engine is deleted.
  m_merger.releaseQueued();
  m_worldState.setEventEngine(nullptr);
  delete m_manager;
  delete m_eventEngine;
}

bool C_VCDRuleEngineWrapper::Create() {
  // A part that already exists is kept, so a call after a failure builds just what is still
  // absent. The world state learns of the event engine once both parts stand.
  if (m_manager == nullptr && (m_manager = makeRuleEngineManager(m_alarmReceiver)) == nullptr) return false;
  if (m_eventEngine == nullptr &&
      (m_eventEngine = makeEventEngineWrapper(&m_worldState, &m_worldState, m_line, m_queuing)) == nullptr)
    return false;
  m_worldState.setEventEngine(m_eventEngine);
  return true;
}

bool C_VCDRuleEngineWrapper::isRuleEngineActive() {
  if (m_ruleEngineEnabled == 0 || m_manager == nullptr || !m_manager->hasRuleEngine()) return false;
  if (!m_worldState.isAutoTracker()) return true;
  // This check runs several times per frame, so the trace is limited by stream time. The unsigned
  // difference survives a wrap of the time stamp: from 0xFFFFFF9C to 100 it is 200 ticks.
  if (m_timeStamp - m_lastAutoTrackerTrace >= kAutoTrackerTraceTicks) {
    tracePuts("autoTracker running\n");
    m_lastAutoTrackerTrace = m_timeStamp;
  }
  return false;
}

const char* C_VCDRuleEngineWrapper::configurationError() const {
  return m_manager != nullptr ? m_manager->errorText() : "";
}

// ------------------------------------------------------------------ per-packet road

void C_VCDRuleEngineWrapper::processVCDPacket(C_VCDPacket* packet) {
  if (packet == nullptr) return;
  // The caller's reference was handed over with the packet, so a packet of another kind must be
  // released here and not just ignored.
  if (!packet->isKindOf(&C_RTPPacket::s_class)) {
    packet->release();
    return;
  }
  C_RTPPacket& rtp = *static_cast<C_RTPPacket*>(packet);
  const bool enabled = m_ruleEngineEnabled != 0;
  // Taken before the own tags are cut, because neutraliseOwnTags walks from the header end and
  // needs a length that reaches it.
  const bool malformed = rtp.length() < rtp.headerLength();
  if (enabled && !malformed) neutraliseOwnTags(rtp);
  // Equal lengths mean that nothing but the header is left, for example when the packet held just
  // tags of this stage. Such a packet does not enter the merger.
  if (malformed || rtp.length() == rtp.headerLength()) {
    rtp.release();
    if (m_frameComplete != 0) endFrame();
    return;
  }
  m_merger.enqueuePacket(&rtp);
  rtp.addReference();
  // Must come before the world state decodes the packet, so that its contents meet the new image
  // size and the rescaled geometry.
  followFrameSize(rtp);
  m_worldState.processVCDPacket(&rtp);
  m_timeStamp = rtp.getTimeStamp();
  m_merger.setTimeStamp(m_timeStamp);
  m_frameComplete = rtp.getMarker() ? 1 : 0;
  // While disabled, packets are still held up to the marker and then flushed together, but no
  // frame end runs.
  if (!enabled) {
    if (m_frameComplete != 0) m_merger.flushPackets();
    return;
  }
  scanAlarmTags(rtp);
  if (m_frameComplete != 0) endFrame();
}

void C_VCDRuleEngineWrapper::neutraliseOwnTags(C_RTPPacket& packet) {
  const std::uint32_t begin = packet.headerLength();
  std::uint32_t keptEnd = begin;
  C_VCDPacketTagWalk tag(packet.data(), begin, packet.length());
  // Renaming a tag leaves the bytes behind it in place, and own tags at the tail are cut off.
  // Example: for the order foreign, own, foreign, own, the second tag becomes an ignore tag and
  // the packet ends after the third. A tail that the walk cannot step through is cut as well.
  while (tag.next()) {
    if (isOwnTag(tag.id())) {
      tag.setId(VCD_IgnoreTag);
    } else {
      keptEnd = tag.end();
    }
  }
  packet.setLength(keptEnd);
}

void C_VCDRuleEngineWrapper::followFrameSize(C_RTPPacket& packet) {
  C_VCDPacketTagWalk tag(packet.data(), packet.headerLength(), packet.length());
  // Just the first tag of a packet is looked at. Width and height lie in body bytes 2 to 5, high
  // byte first, which is why 6 bytes are needed: 05 00 02 D0 gives 1280 x 720.
  if (!tag.next() || tag.id() != VCD_FrameInfoTag || tag.layer() != 0 || tag.bodyLength() < 6) return;
  const std::uint16_t width = readU16(tag.body() + 2);
  const std::uint16_t height = readU16(tag.body() + 4);
  const std::uint32_t oldWidth = m_worldState.getImageWidth();
  const std::uint32_t oldHeight = m_worldState.getImageHeight();
  // A zero size is ignored, and an unchanged one must stop here, since applying the configuration
  // rebuilds the rule engine.
  if (width == 0 || height == 0 || (width == oldWidth && height == oldHeight)) return;
  tracePrintf("WARNING: width (%u != %u) or height (%u != %u)\n ", unsigned{width}, oldWidth,
              unsigned{height}, oldHeight);
  m_worldState.setImageSize(width, height);
  // The stored configuration is applied again, so that its geometry is rescaled.
  if (m_manager != nullptr) m_manager->reconfigure();
}

void C_VCDRuleEngineWrapper::scanAlarmTags(C_RTPPacket& packet) {
  const bool active = isRuleEngineActive();
  C_VCDPacketTagWalk tag(packet.data(), packet.headerLength(), packet.length());
  while (tag.next()) {
    // Tested before the layer check, so a configuration tag of any layer counts. The flag makes
    // endFrame add the stored operator configuration to this frame.
    if (active && tag.id() == VCD_ZAMConfigTag) m_operatorConfigSeen = 1;
    if (tag.layer() != 0) continue;
    if (tag.id() == VCD_FrameInfoTag) {
      // A frame-info tag opens a new frame, so the task bits of the previous one are dropped.
      m_alarmMask = 0;
    } else if (!active && tag.id() == VCD_EventStateTag) {
      // Bits are counted from the most significant bit of the first body byte.
      const std::uint8_t* body = tag.body();
      // Without active rules the task bits come from the stream. Example: the body 40 01 has i = 1
      // and i = 15 set, which are tasks 2 and 16. Bits past the 32nd fold back onto the low ones.
      for (std::uint32_t i = 0; i < tag.bodyLength() * 8; ++i)
        if ((body[i / 8] >> (7 - i % 8)) & 1u) m_alarmMask |= 1u << (i % 32);
    }
  }
}

// ------------------------------------------------------------------ frame end

void C_VCDRuleEngineWrapper::endFrame() {
  // Read once, so that the steps below agree on whether the rules run in this frame.
  const bool active = isRuleEngineActive();
  if (active) {
    addFrameTemplates();
    m_manager->updateStates();
  }
  // The event is popped after it was handled, because the pointer refers to the queue's own entry.
  // The loop runs until the queue is empty, so events queued during the handling still belong to
  // this frame. Without a manager the queue is emptied all the same.
  while (C_Event* event = m_eventQueue.front()) {
    if (m_manager != nullptr) m_manager->pushEvent(event);
    m_eventQueue.pop();
  }
  // Handling the events above can raise counters through onRuleEvent, so the counters are updated
  // after the loop, and a second state pass lets the rules see the result.
  if (active && m_worldState.counters().isConfigured()) {
    m_manager->updateCounters();
    m_manager->updateStates();
  }
  if (m_alarmReceiver != nullptr && m_manager != nullptr) {
    const std::uint32_t flags = getAlarmFlags();
    // Bits 16 to 31 are passed on even without active rules, because the stream's own alarm flags
    // feed them. The task bits below go through reportAlarmStates.
    for (std::uint32_t bit = kRuleEngineTaskCount; bit < 32; ++bit) m_manager->setAlarmState(m_timeStamp, flags, bit);
  }
  if (active) {
    // The order matters: this completes the alarm mask that reportAlarmStates then reads.
    collectObjectStates();
    reportAlarmStates();
    writeObjectStateTags();
    writeCounterTags();
  }
  if (m_eventEngine != nullptr) {
    // The flags are computed again here, since collectObjectStates may have added bits to the mask
    // after the first reading. The frame-done command follows the state event so that the engine
    // has it by then.
    C_EventState state(getAlarmFlags());
    m_eventEngine->pushEvent(&state);
    m_eventEngine->command(kEventEngineFrameDone);
  }
  // The stored configuration gets this frame's time stamp only when the merger accepted it; the
  // request itself is cleared either way.
  if (m_operatorConfigSeen != 0 && m_manager != nullptr && m_merger.mergeTagPacket(m_manager->configPacket()))
    m_manager->configPacket().setTimeStamp(m_timeStamp);
  m_operatorConfigSeen = 0;
  writeConfigHash();
  // Flushing comes last, because the tags added above must join the queued packets before these
  // leave.
  m_merger.flushPackets();
}

void C_VCDRuleEngineWrapper::addFrameTemplates() {
  // A length other than 2 means that the world state has no body of the template's size for this
  // tag, so the zero template is added.
  if (m_worldState.getEventStateLength() != kTemplateBodyLength) m_merger.mergeTagPacket(m_eventStateTemplate);
  if (m_worldState.getAlarmFlagsLength() != kTemplateBodyLength) m_merger.mergeTagPacket(m_alarmFlagsTemplate);
}

void C_VCDRuleEngineWrapper::collectObjectStates() {
  std::uint32_t bits = 0;
  for (C_VCDObjectState* o = m_worldState.firstObject(); o != nullptr; o = m_worldState.nextObject(o))
    if (m_worldState.isObjectCurrent(o)) bits |= o->objectStateBits;
  for (C_VCDObjectState* f = m_worldState.firstFace(); f != nullptr; f = m_worldState.nextRecord(f))
    if (m_worldState.isObjectCurrent(f)) bits |= f->objectStateBits;
  // Object and face bits pass one mask and the simple states another. Example: object bits 0x5
  // under the mask 0x4 add just 0x4, the bit of task 3. Bits already set by events stay.
  m_alarmMask |= (bits & m_worldState.getObjectStateMask()) |
                 (m_worldState.getSimpleStates() & m_worldState.getSimpleStateMask());
}

// Runs just while the rules are active, which implies a manager. Named tasks of the state kind are
// reported whether their bit is set or clear, so the receiver also learns of an end; tasks that
// fire through events are announced by notifyTask in onRuleEvent.
void C_VCDRuleEngineWrapper::reportAlarmStates() {
  if (m_alarmReceiver == nullptr) return;
  for (std::uint32_t i = 1; i <= kRuleEngineTaskCount; ++i) {
    const C_VCDTaskRecord* task = m_worldState.getTaskRecord(i);
    if (task != nullptr && task->name[0] != '\0' && task->kind == kTaskKindState)
      m_manager->setAlarmState(m_timeStamp, m_alarmMask, i - 1);
  }
}

std::uint32_t C_VCDRuleEngineWrapper::getAlarmFlags() {
  std::uint32_t f = m_worldState.getStreamAlarmFlags();
  // With active rules the lowest flag, which becomes bit 31, is not taken from the stream but
  // worked out again: it is set when some task bit is set or the stream asks to keep it.
  if (isRuleEngineActive()) {
    const bool keep = m_alarmMask != 0 || (f & kStreamAlarmKeepsDefault) != 0;
    f = (f & ~1u) | (keep ? 1u : 0u);
  }
  std::uint32_t result = m_alarmMask;
  // Mirrors the 16 stream flags into the upper half, above the task bits. Example with active
  // rules: flags 0x2 and mask 0x1 give the flags 0x3, and so 0xC0000001.
  for (std::uint32_t i = 0; i < 16; ++i)
    if ((f >> i) & 1u) result |= 1u << (31 - i);
  return result;
}

// ------------------------------------------------------------------ events

void C_VCDRuleEngineWrapper::queueEvent(C_Event* event) {
  if (event != nullptr && m_eventQueue.push(*event) == nullptr) tracePuts("RuleEngineWrapper: event queue full\n");
}

void C_VCDRuleEngineWrapper::ProcessEvent(C_Event* event) {
  if (event == nullptr) return;
  // Queuing keeps an outside event in line with the world state's events of the open frame. Before
  // the first packet the frame counts as complete, so events go straight through.
  if (m_frameComplete == 0) {
    queueEvent(event);
  } else if (m_manager != nullptr) {
    m_manager->pushEvent(event);
  }
}

void C_VCDRuleEngineWrapper::onRuleEvent(C_Event* event) {
  if (event == nullptr || event->flags == 0) return;
  const bool zam = event->isKindOf(&C_EventZAM::s_class);
  // Counting has its own flag and comes before the report check, so an event can count without
  // being reported.
  if (zam && (event->flags & kEventFlagCount) != 0) m_worldState.counters().countEvent(event->id);
  if ((event->flags & kEventFlagReport) == 0) return;
  const std::uint32_t number = eventNumberOf(event->id);
  // The range check keeps the shift within the 16 task bits, which also fit the object's 16-bit
  // field. Event number 3 sets bit 2, mask 0x4.
  if (eventKindOf(event->id) == kEventKindDefinition && number >= 1 && number <= kRuleEngineTaskCount) {
    m_alarmMask |= 1u << (number - 1);
    if (zam) {
      // The object may be unknown to the world state; the task's alarm bit is set all the same.
      if (C_VCDObjectState* o = m_worldState.findObject(static_cast<const C_EventZAM*>(event)->objectId))
        o->eventStateBits = static_cast<std::uint16_t>(o->eventStateBits | (1u << (number - 1)));
    }
    if (m_manager != nullptr) m_manager->notifyTask(event->beginTime, number - 1);
  }
  // System events are written to the stream but not given to the event engine; the other kind goes
  // to both.
  if (event->isKindOf(&C_EventSystem::s_class)) {
    writeEventTag(*event, true);
  } else if (zam) {
    writeEventTag(*event, false);
    if (m_eventEngine != nullptr) m_eventEngine->pushEvent(event);
  }
}

// ------------------------------------------------------------------ configuration and reset

bool C_VCDRuleEngineWrapper::configure(const std::uint8_t* data, std::uint32_t length) {
  // The digest describes the block as it was given.
  computeDigest(data, length);
  // The text of the previous script is dropped before the manager starts, so a refused block does
  // not leave it behind.
  m_worldState.setScriptText(nullptr);
  m_worldState.setRulesConfigured(true);
  const bool result = m_manager != nullptr &&
                      m_manager->configure(data, length, &m_worldState, &m_ruleEventCallback);
  // The event engine is told of refused blocks too. The image size is read after the manager ran.
  // The version is the block's first four bytes, high byte first: 00 00 02 80 is 640; a missing or
  // shorter block gives 0.
  if (m_eventEngine != nullptr) {
    const std::uint32_t version = data != nullptr && length >= 4
                                      ? static_cast<std::uint32_t>(data[0]) << 24 | static_cast<std::uint32_t>(data[1]) << 16 |
                                            static_cast<std::uint32_t>(data[2]) << 8 | data[3]
                                      : 0;
    C_EventConfig event(version, static_cast<std::uint16_t>(m_worldState.getImageWidth()),
                        static_cast<std::uint16_t>(m_worldState.getImageHeight()));
    m_eventEngine->pushEvent(&event);
  }
  return result;
}

void C_VCDRuleEngineWrapper::resetStream() {
  m_alarmMask = 0;
  // Queued events and packets are discarded, not delivered. The rule engine and the stored
  // configuration stay.
  m_eventQueue.clear();
  if (m_manager != nullptr) m_manager->resetStates();
  m_worldState.resetState();
  m_merger.releaseQueued();
}

void C_VCDRuleEngineWrapper::reset() {
  resetStream();
  if (m_manager != nullptr) m_manager->configPacket().setTimeStamp(0);
  m_sequence = 0;
}

void C_VCDRuleEngineWrapper::dropRuleEngine() {
  if (m_manager != nullptr) m_manager->deleteRuleEngine();
}

int C_VCDRuleEngineWrapper::print(char* buffer, std::uint32_t size) {
  C_TraceAppender out(buffer, size);
  const char* algo = m_worldState.objects() ? "Ryl" : m_worldState.flow() ? "Flow" : m_worldState.motion() ? "Motion" : "Unknown";
  const bool ruleEngine = m_manager != nullptr && m_manager->hasRuleEngine();
  out.append("    torvexID        [%x]\n", kRuleEngineTorvexId);
  out.append("    profileId       [%d]\n", static_cast<int>(m_worldState.getProfileId()));
  out.append("    torvexConfig    [%08x]\n", m_worldState.getTorvexConfig());
  out.append("    algoType        %s\n", algo);
  out.append("    denseFlow       %s\n", m_worldState.isAutoTracker() ? "TRUE" : "FALSE");
  out.append("    ruleEngine      [%s]\n", ruleEngine ? "enabled" : "disabled");
  out.append("    eventEngine     [%s]\n", m_eventEngine != nullptr ? "enabled" : "disabled");
  out.append("    packetsInQueue  %d\n", static_cast<int>(m_merger.getQueuedCount()));
  out.append("    packetsInPool   %d (%d)\n", static_cast<int>(m_merger.getFreeCount()),
             static_cast<int>(C_SimpleVCDTagpacketMerger::kPoolSize));
  out.append("    line            %d\n", static_cast<int>(m_line));
  std::uint32_t used = out.written();
  // The parts below each write at most the room they are given.
  auto add = [&](int n) {
    // A part may return more than it could write, so its count is capped with one byte left for
    // the terminator. Example: size 100, used 90 and a result of 20 add 9; at 99 the checks below
    // skip the remaining parts.
    if (n > 0) used += std::min(static_cast<std::uint32_t>(n), size - 1 - used);
  };
  if (buffer != nullptr && used + 1 < size) add(m_worldState.print(buffer + used, size - used));
  if (buffer != nullptr && m_eventEngine != nullptr && used + 1 < size)
    add(m_eventEngine->print(buffer + used, size - used));
  if (buffer != nullptr && used + 1 < size) add(C_ParserAllocEvl::s_PrintStatistics(buffer + used, size - used));
  return static_cast<int>(used);
}
