// The forensic rule-engine wrapper: one world-state operator (world state, rule engine, event
// engine) and the hit collector that subscribes to its event engine, configured and driven by
// forensic search. The unzipper fills its world state and runs processFrame after each frame.
#pragma once

#include <cstdint>

#include "common/util/VCDTrackedObject.h"

class C_ForensicSearchCbIfc;
class C_SearchVCDEventsFS;
class C_VCDRuleEngineWrapperWS;
class I_VCDFillWorldState;
class I_VCDReadWorldState;
class I_ZamTypes;

class I_FSRuleEngineOperator {
 public:
  virtual ~I_FSRuleEngineOperator() = default;
  // Configures the operator from a block; on success the open hits are reported and the
  // collector takes the world state's image size.
  virtual bool configure(const std::uint8_t* data, std::uint32_t length) = 0;
  virtual I_VCDFillWorldState* getFillWorldState() = 0;
  virtual I_VCDReadWorldState* getReadWorldState() = 0;
  virtual const I_ZamTypes* getTypes() = 0;
  virtual bool processFrame() = 0;
  // Resets the operator, then reports every open hit.
  virtual void reset() = 0;
  // Sends the status record of a code (0..9) to the callback.
  virtual void reportError(std::uint32_t code) = 0;
};

inline constexpr char kFSRuleEngineWrapperSource[] = "FSRuleEngineWrapper";

class C_FSRuleEngineWrapper final : public I_FSRuleEngineOperator,
                                    public C_VCDTrackedObject<kFSRuleEngineWrapperSource> {
 public:
  C_FSRuleEngineWrapper(C_ForensicSearchCbIfc* callback, std::uint8_t objectMap, std::uint8_t faceMap);
  // Deletes the collector (which unsubscribes), then the operator.
  ~C_FSRuleEngineWrapper() override;
  C_FSRuleEngineWrapper(const C_FSRuleEngineWrapper&) = delete;
  C_FSRuleEngineWrapper& operator=(const C_FSRuleEngineWrapper&) = delete;

  // Builds the operator and the subscribed collector; false (traced) when either fails.
  bool create();

  bool configure(const std::uint8_t* data, std::uint32_t length) override;
  I_VCDFillWorldState* getFillWorldState() override;
  I_VCDReadWorldState* getReadWorldState() override;
  const I_ZamTypes* getTypes() override;
  bool processFrame() override;
  void reset() override;
  void reportError(std::uint32_t code) override;

  C_VCDRuleEngineWrapperWS* worldStateOperator() { return m_operator; }
  C_SearchVCDEventsFS* collector() { return m_collector; }
  // The message of the last refused configuration (empty after a success).
  const char* configurationError() const;

 private:
  C_ForensicSearchCbIfc* m_callback;
  C_VCDRuleEngineWrapperWS* m_operator = nullptr;
  C_SearchVCDEventsFS* m_collector = nullptr;
  std::uint8_t m_objectMap;
  std::uint8_t m_faceMap;
};
