/*
 * Balances m_references against the packets: one count for the owner and one for each packet in
 * existence, kept or handed out. take() adds a count only for a newly made packet, so recycling
 * leaves the number unchanged, and dropping the last count deletes the bin.
 */
#include "common/runtime/VCDPacketBin.h"

#include <cstring>

#include "common/util/VCDAlloc.h"

void C_VCDRecycledRTPPacket::onLastRelease() { m_bin->giveBack(this); }

C_VCDPacketBin* C_VCDPacketBin::create() { return vcdNew<C_VCDPacketBin>(__FILE__, __LINE__); }

C_RTPPacket* C_VCDPacketBin::take() {
  C_VCDRecycledRTPPacket* packet = m_count > 0 ? m_kept[--m_count] : nullptr;
  if (packet == nullptr) {
    packet = vcdNew<C_VCDRecycledRTPPacket>(__FILE__, __LINE__, this);
    if (packet == nullptr) return nullptr;
    ++m_references;
  }
  packet->setReferenceCount(1);
  packet->resetLength();
  std::memset(packet->data(), 0, C_RTPPacket::kHeaderSize);
  return packet;
}

void C_VCDPacketBin::giveBack(C_VCDRecycledRTPPacket* packet) {
  if (m_open && m_count < kCapacity) {
    m_kept[m_count++] = packet;
    return;
  }
  vcdDelete(__FILE__, __LINE__, packet);
  dropReference();
}

void C_VCDPacketBin::close() {
  m_open = false;
  while (m_count > 0) {
    vcdDelete(__FILE__, __LINE__, m_kept[--m_count]);
    // Cannot reach zero here, as the owner's own count is dropped only after the loop.
    --m_references;
  }
  dropReference();
}

void C_VCDPacketBin::dropReference() {
  if (--m_references == 0) vcdDelete(__FILE__, __LINE__, this);
}
