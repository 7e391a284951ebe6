/*
 * Passes the host's calls on to an owned wrapper and answers with false, null or nothing when
 * there is no wrapper. RTP bytes are first copied into a packet from the bin, so the wrapper works
 * on that copy and not on the host's buffer.
 */
#include "common/runtime/VCDRuleEngineFacade.h"

#include <algorithm>
#include <cstring>

#include "common/runtime/VCDPacketBin.h"
#include "common/runtime/VCDRuleEngineWrapper.h"
#include "common/util/VCDAlloc.h"

C_VCDRuleEngineFacade::C_VCDRuleEngineFacade()
    : m_wrapper(new C_VCDRuleEngineWrapper(0, nullptr, 0, true, true)), m_packets(C_VCDPacketBin::create()) {
  if (m_wrapper != nullptr) m_wrapper->Create();
}

C_VCDRuleEngineFacade::~C_VCDRuleEngineFacade() {
  // The wrapper goes first, so packets it releases while being destroyed still find an open bin;
  // close() then frees what was kept.
  delete m_wrapper;
  if (m_packets != nullptr) m_packets->close();
}

void C_VCDRuleEngineFacade::reset() {
  if (m_wrapper != nullptr) m_wrapper->resetStream();
}

bool C_VCDRuleEngineFacade::configure(std::uint8_t* data, std::uint32_t length) {
  if (m_wrapper == nullptr) return false;
  if (m_wrapper->configure(data, length)) return true;
  const char* reason = m_wrapper->configurationError();
  if (data != nullptr && length > 0 && reason[0] != '\0') {
    // One byte is held back for the terminator: a block of 10 bytes receives at most 9 characters
    // of the reason and a zero.
    const std::size_t n = std::min<std::size_t>(std::strlen(reason), length - 1);
    std::memcpy(data, reason, n);
    data[n] = '\0';
  }
  return false;
}

void C_VCDRuleEngineFacade::setRuleEngineEnabled(bool enabled) {
  if (m_wrapper != nullptr) m_wrapper->setRuleEngineEnabled(enabled);
}

bool C_VCDRuleEngineFacade::connectSink(C_VCDSink* sink) {
  return m_wrapper != nullptr && m_wrapper->connectSink(sink);
}

C_VCDSink* C_VCDRuleEngineFacade::disconnectSink(C_VCDSink* sink) {
  return m_wrapper != nullptr ? m_wrapper->disconnectSink(sink) : nullptr;
}

C_VCDGeometryComponentIfc* C_VCDRuleEngineFacade::getGeometryComponents() {
  return m_wrapper != nullptr ? m_wrapper->getGeometryComponents() : nullptr;
}

void C_VCDRuleEngineFacade::processRtpPacket(const std::uint8_t* data, int length) {
  if (m_wrapper == nullptr || m_packets == nullptr) return;
  C_RTPPacket* packet = m_packets->take();
  if (packet == nullptr) return;
  // A packet too long to copy travels as a bare 12-byte header of zeros.
  if (data != nullptr && length >= 0 && static_cast<std::uint32_t>(length) <= kVcdMaxPacketSize)
    packet->assign(data, static_cast<std::uint32_t>(length));
  // Nothing is released here: the single reference from take() travels on with the packet.
  m_wrapper->processVCDPacket(packet);
}
