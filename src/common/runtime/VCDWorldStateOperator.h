// A world state with its rule engine and event engine, driven frame by frame from outside the
// metadata pipeline: forensic search fills the world state, then runs processFrame.
#pragma once

#include <cstdint>

class I_Subscription_EE;
class I_VCDFillWorldState;
class I_VCDReadWorldState;
class I_ZamTypes;

class I_VCDWorldStateOperator {
 public:
  virtual ~I_VCDWorldStateOperator() = default;
  // Builds the rule-engine manager, the event engine and the record maps; false when one fails.
  virtual bool create() = 0;
  // Configures the world state and the rule engine from a configuration block.
  virtual bool configure(const std::uint8_t* data, std::uint32_t length) = 0;
  virtual I_VCDFillWorldState* getFillWorldState() = 0;
  virtual I_VCDReadWorldState* getReadWorldState() = 0;
  virtual I_Subscription_EE* getSubscription() = 0;
  // The analysis kinds of the world state.
  virtual const I_ZamTypes* getTypes() = 0;
  // Runs the rules over the frame just filled and tells the event engine about it.
  virtual bool processFrame() = 0;
  // The alarm-state word of the current frame.
  virtual std::uint32_t getStatus() = 0;
  virtual void reset() = 0;
  // Appends a diagnostic text; the characters written.
  virtual std::int32_t print(char* buffer, std::uint32_t size) = 0;
};
