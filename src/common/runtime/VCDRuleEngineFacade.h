// The plug-in's owner of one live rule-engine wrapper: creates it (with both record maps, no
// alarm receiver, line 0, no event queuing), configures, feeds, resets and destroys it.
#pragma once

#include <cstdint>

class C_VCDGeometryComponentIfc;
class C_VCDPacketBin;
class C_VCDRuleEngineWrapper;
class C_VCDSink;

class C_VCDRuleEngineFacade {
 public:
  C_VCDRuleEngineFacade();
  ~C_VCDRuleEngineFacade();
  C_VCDRuleEngineFacade(const C_VCDRuleEngineFacade&) = delete;
  C_VCDRuleEngineFacade& operator=(const C_VCDRuleEngineFacade&) = delete;

  // The wrapper's per-stream reset (the outgoing sequence and the stored configuration's time
  // stamp stay).
  void reset();
  // Compiles the block into the world state and the rule engine. On failure the start of the
  // block holds the zero-terminated reason (at most `length` bytes) when there is one; an
  // unreadable block is left as it is.
  bool configure(std::uint8_t* data, std::uint32_t length);
  void setRuleEngineEnabled(bool enabled);
  bool connectSink(C_VCDSink* sink);
  C_VCDSink* disconnectSink(C_VCDSink* sink);
  // The world state of the wrapper; null without a wrapper.
  C_VCDGeometryComponentIfc* getGeometryComponents();
  // Copies one RTP packet of at most 1500 bytes into a packet and hands it to the wrapper; a
  // longer (or negative) length hands on a packet without payload. Packets are recycled: once
  // warm, nothing is allocated per packet.
  void processRtpPacket(const std::uint8_t* data, int length);

  C_VCDRuleEngineWrapper* wrapper() { return m_wrapper; }

 private:
  C_VCDRuleEngineWrapper* m_wrapper;
  C_VCDPacketBin* m_packets;
};
