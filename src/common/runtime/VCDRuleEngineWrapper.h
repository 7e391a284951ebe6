// The live analytics stage of one metadata stream: every RTP packet is decoded into the world
// state; at each frame end the rule engine runs through the rule-engine manager, the events of
// the world state and the rule engine go to the rule engine and the event engine, and the stage
// writes its own alarm, object-state, counter, event and configuration-hash tags into the
// outgoing packets, which then go on, rewritten in place, to the one connected sink.
//
// Nothing is allocated per packet: tags are built in fixed tag packets, events wait in a fixed
// queue, and added tags go into the pool of the packet merger.
#pragma once

#include <cstdint>

#include "common/event_engine/EE_EventEngineWrapper.h"
#include "common/pipeline/EventForwarder.h"
#include "common/pipeline/EventQueue.h"
#include "common/pipeline/SimpleVCDTagpacketMerger.h"
#include "common/pipeline/SingleEventCallback.h"
#include "common/pipeline/SingleVCDSinkSource.h"
#include "common/pipeline/VCDRuleEngineOperator.h"
#include "common/pipeline/VCDTagPacket.h"
#include "common/runtime/VCDRuleEngineManager.h"
#include "common/rule_engine/world_state/VCDWorldState.h"
#include "common/util/VCDTrackedObject.h"

class C_VCDPacketTagWalk;

// The torvex id that the diagnostic texts of the rule-engine operators name.
constexpr std::uint32_t kRuleEngineTorvexId = 0x8000104;
// Alarm flag bit of the stream that keeps the default task's bit set.
constexpr std::uint32_t kStreamAlarmKeepsDefault = 0x200;
constexpr std::uint32_t kAutoTrackerTraceTicks = 90000;
// readConfigProperties: requests, and the room that request 0 needs.
constexpr std::uint32_t kConfigRequestCount = 8;
constexpr std::uint32_t kTaskNamesRoom = 1060;

inline constexpr char kRuleEngineWrapperSource[] = "VCDRuleEngineWrapper";

class C_VCDRuleEngineWrapper final : public C_SingleVCDSinkSource<C_VCDRuleEngineOperator>,
                                     public C_EventSink,
                                     private C_VCDPacketFlushTarget,
                                     public C_VCDTrackedObject<kRuleEngineWrapperSource> {
 public:
  // `line` goes to the event engine (and, when not 0, counter changes are announced to it);
  // `alarmReceiver` to the manager; `queuing` to the event engine. The maps are created as asked.
  C_VCDRuleEngineWrapper(std::uint32_t line, I_VCDTaskRegistry* alarmReceiver, std::uint8_t queuing,
                         bool objectMap, bool faceMap);
  ~C_VCDRuleEngineWrapper() override;
  C_VCDRuleEngineWrapper(const C_VCDRuleEngineWrapper&) = delete;
  C_VCDRuleEngineWrapper& operator=(const C_VCDRuleEngineWrapper&) = delete;

  // Builds the manager and the event engine; false (traced) when either fails.
  bool Create();

  // ------------------------------------------------------------------ C_VCDSink
  // The per-packet road; takes over the packet's reference.
  void processVCDPacket(C_VCDPacket* packet) override;

  // ------------------------------------------------------------------ C_VCDRuleEngineOperator
  bool configure(const std::uint8_t* data, std::uint32_t length) override;
  // An event from outside: queued while a frame is open, else straight to the rule engine.
  void ProcessEvent(C_Event* event) override;
  // resetStream, then the stored configuration's time stamp and the outgoing sequence go to 0.
  void reset() override;
  void dropRuleEngine() override;
  void flushPackets() override { m_merger.flushPackets(); }
  std::uint32_t getTimeStamp() override { return m_timeStamp; }
  std::uint32_t getAlarmFlags() override;
  bool readConfigProperties(std::uint8_t* buffer, std::uint32_t& size) override;
  int print(char* buffer, std::uint32_t size) override;
  I_VCDReadWorldState* getReadWorldState() override { return &m_worldState; }
  void sendPacket(C_VCDPacket* packet) override {
    C_SingleVCDSinkSource<C_VCDRuleEngineOperator>::sendPacket(packet);
  }

  // The reset of the facade: alarm mask, queued events and packets, rule states and world state.
  void resetStream();
  // Copies an event of the world state into the event queue (a full queue drops it).
  void queueEvent(C_Event* event);
  // An event of the rule engine.
  void onRuleEvent(C_Event* event);
  void setRuleEngineEnabled(bool enabled) { m_ruleEngineEnabled = enabled ? 1 : 0; }
  bool isRuleEngineEnabled() const { return m_ruleEngineEnabled != 0; }
  // Enabled, rules configured, and the stream's analysis is not the auto-tracker.
  bool isRuleEngineActive();
  C_VCDGeometryComponentIfc* getGeometryComponents() { return &m_worldState; }
  C_VCDWorldState& worldState() { return m_worldState; }
  C_VCDRuleEngineManager* manager() { return m_manager; }
  const std::uint8_t* configurationDigest() const { return m_digest; }
  std::uint32_t getAlarmMask() const { return m_alarmMask; }
  // The message of the last refused configuration (empty after a success).
  const char* configurationError() const;

 private:
  // C_VCDPacketFlushTarget.
  bool isRewriteActive() override { return isRuleEngineActive(); }
  void rewriteOutgoing(C_RTPPacket& packet) override;

  // Steps of the per-packet road (VCDRuleEngineWrapper.cpp).
  void neutraliseOwnTags(C_RTPPacket& packet);
  void followFrameSize(C_RTPPacket& packet);
  void scanAlarmTags(C_RTPPacket& packet);
  void endFrame();
  void addFrameTemplates();
  void reportAlarmStates();
  void collectObjectStates();
  // Tags of this stage (VCDRuleEngineWrapperTags.cpp).
  void writeEventTag(const C_Event& event, bool system);
  void writeObjectStateTags();
  void writeCounterTags();
  void writeConfigHash();
  void rewriteObject(C_VCDPacketTagWalk& tag);
  void writeReversedBits(C_VCDPacketTagWalk& tag, std::uint32_t bits);
  void reencodeBlockMap(C_VCDPacketTagWalk& tag);
  void computeDigest(const std::uint8_t* data, std::uint32_t length);
  // Requests of readConfigProperties (VCDRuleEngineWrapperRequests.cpp).
  bool readTaskNames(std::uint8_t* buffer, std::uint32_t& size);
  bool readTaskRecords(std::uint8_t* buffer, std::uint32_t& size);
  bool readDetectorNames(std::uint8_t* buffer, std::uint32_t& size);
  bool readGeometry(std::uint8_t* buffer, std::uint32_t& size);

  std::uint32_t m_line;
  std::uint8_t m_queuing;
  C_VCDRuleEngineManager* m_manager = nullptr;
  C_EventEngineWrapper_EE* m_eventEngine = nullptr;
  C_SingleEventCallback<C_EventForwarder, C_VCDRuleEngineWrapper> m_ruleEventCallback;
  C_SingleEventCallback<C_VCDWorldState, C_VCDRuleEngineWrapper> m_worldState;
  C_EventQueue m_eventQueue;
  std::uint8_t m_frameComplete = 1;
  std::uint8_t m_ruleEngineEnabled = 1;
  std::uint32_t m_alarmMask = 0;
  C_VCDTagPacket128 m_eventStateTemplate;
  C_VCDTagPacket128 m_alarmFlagsTemplate;
  I_VCDTaskRegistry* m_alarmReceiver;
  std::uint32_t m_sequence = 0;
  std::uint32_t m_timeStamp = 0;
  C_SimpleVCDTagpacketMerger m_merger;
  std::uint32_t m_lastAutoTrackerTrace = 0;
  std::uint8_t m_digest[kVcdConfigHashSize] = {};
  std::uint8_t m_operatorConfigSeen = 0;
};
