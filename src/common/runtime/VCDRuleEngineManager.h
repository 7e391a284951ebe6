// The rule-engine manager binds one rule engine to one world state: it rebuilds both from each
// configuration block, keeps a copy of the last block given, and passes the frame's steps and
// events on to the rule engine. Its owners (the live rule-engine wrapper and the forensic
// world-state operator) call it under the rule-engine lock.
//
// A failed configuration leaves no rule engine (the world state runs without rules) and its
// reason in errorText(); the manager writes it nowhere else. The world state then keeps the
// geometry of the block but nothing that a refused script brought in.
#pragma once

#include <cstdint>

#include "common/pipeline/VCDTagPacket.h"
#include "common/runtime/VCDRuleEngineUtils.h"
#include "common/runtime/VCDTaskRegistry.h"
#include "common/util/VCDTrackedObject.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

class C_Event;
class C_EventSink;
class C_RuleEngine;
class C_VCDWorldState;
class C_ZAMConfigDecoder;

constexpr std::uint32_t kRuleEngineErrorTextSize = 256;
constexpr std::uint32_t kOperatorConfigHeaderSize = 4;  // tag 254, length 0
constexpr std::uint32_t kOperatorConfigTag = 254;

inline constexpr char kRuleEngineManagerSource[] = "VCDRuleEngineManager";

class C_VCDRuleEngineManager : public C_VCDTrackedObject<kRuleEngineManagerSource> {
 public:
  // With a registry the global alarms (all but "Signal Too Noisy") are registered at once.
  explicit C_VCDRuleEngineManager(I_VCDTaskRegistry* registry = nullptr);
  ~C_VCDRuleEngineManager();
  C_VCDRuleEngineManager(const C_VCDRuleEngineManager&) = delete;
  C_VCDRuleEngineManager& operator=(const C_VCDRuleEngineManager&) = delete;

  // Makes the configuration decoder and the process-wide rule-engine lock; false (traced) when
  // either fails, and the manager must then be destroyed.
  bool Create();

  // Configures the world state and a new rule engine, whose events go to the sink, from the
  // block; false for a missing world state or sink and for a refused block, script or geometry.
  bool configure(const std::uint8_t* data, std::uint32_t length, C_VCDWorldState* worldState,
                 C_EventSink* sink);
  // Configures again from the stored copy of the last block given (good or bad).
  bool reconfigure();
  // The message of the last refused configuration (empty after a success).
  const char* errorText() const { return m_errorText; }

  void deleteRuleEngine();
  C_RuleEngine* getRuleEngine() const { return m_ruleEngine; }
  bool hasRuleEngine() const { return m_ruleEngine != nullptr; }

  // Forwarders to the rule engine; nothing while there is none.
  void updateStates();
  void updateCounters();
  void resetStates();
  void pushEvent(C_Event* event);

  // The last block given as tag 254 (OperatorConfig): 4-byte header, then the block.
  C_VCDTagPacket2048& configPacket() { return m_configPacket; }
  const C_VCDTagPacket2048& configPacket() const { return m_configPacket; }

  // Registry forwarders; nothing without a registry. `context` is the stream time.
  void setAlarmState(std::uint32_t context, std::uint32_t alarmBits, std::uint32_t bit);
  void notifyTask(std::uint32_t context, std::uint32_t taskIndex);
  std::uint32_t getHandle(std::uint32_t index) const {
    return index < kRuleEngineHandleCount ? m_handles[index] : 0;
  }

 private:
  bool configureThreadSave(const std::uint8_t* data, std::uint32_t length);
  // Steps 7 and 8 of a configuration: the rule engine from the block's script record.
  bool buildRuleEngine(std::uint32_t size);
  bool buildFromScript(const C_VCDBitStreamReader& record);
  // The zero-terminated script text of a record's data (plain or gzip) in a buffer of its own,
  // which the caller frees; null with the message set (or none for an unreadable size).
  char* expandScript(std::uint8_t encoding, C_VCDBitStreamReader data, std::uint32_t& textLength);
  // A refused script: the rule engine goes, and the world state gets the block's own
  // configuration back without what the script added.
  void dropRefusedScript(std::uint32_t size);
  void fail(const char* message);
  void registerGlobalAlarms();
  void releaseTaskHandles();
  void registerTasks();

  C_ZAMConfigDecoder* m_decoder = nullptr;
  C_RuleEngine* m_ruleEngine = nullptr;
  C_VCDWorldState* m_worldState = nullptr;
  C_EventSink* m_sink = nullptr;
  C_VCDTagPacket2048 m_configPacket;
  I_VCDTaskRegistry* m_registry;
  std::uint32_t m_handles[kRuleEngineHandleCount] = {};
  char m_errorText[kRuleEngineErrorTextSize] = {};
};
