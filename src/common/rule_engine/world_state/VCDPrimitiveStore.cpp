#include "common/rule_engine/world_state/VCDPrimitiveStore.h"

C_VCDPrimitiveStore::C_VCDPrimitiveStore(std::size_t bytes) {
  m_block = static_cast<std::uint8_t*>(
      ::operator new(bytes, std::align_val_t{kAlignment}, std::nothrow));
  m_size = m_block != nullptr ? bytes : 0;
}

C_VCDPrimitiveStore::~C_VCDPrimitiveStore() {
  clear();
  ::operator delete(m_block, std::align_val_t{kAlignment});
}

bool C_VCDPrimitiveStore::add(std::uint32_t stateOffset) {
  if (m_pending == nullptr) return false;
  const std::uint32_t nominal = m_pending->objectSize();
  if (!hasRoomFor(nominal)) {
    discard();
    return false;
  }
  Item* header = new (m_block + m_end) Item{m_pending, m_pendingBytes, stateOffset};
  (void)header;
  m_end += m_pendingBytes;
  m_nominal += nominal + kNominalItemHeader;
  ++m_count;
  m_pending = nullptr;
  m_pendingBytes = 0;
  return true;
}

void C_VCDPrimitiveStore::discard() {
  if (m_pending != nullptr) m_pending->~C_VCDGeometricPrimitive();
  m_pending = nullptr;
  m_pendingBytes = 0;
}

void C_VCDPrimitiveStore::clear() {
  discard();
  for (Cursor c = begin(); c; c = next(c)) primitive(c)->~C_VCDGeometricPrimitive();
  m_end = 0;
  m_count = 0;
  m_nominal = 0;
}
