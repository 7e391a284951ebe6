/*
 * Keeps primitives of differing sizes back to back in one block, each behind an Item header. A
 * primitive is built behind m_end first; add then writes its header, threads it into the object
 * and face walks and advances m_end, while discard leaves m_end alone so the space is reused.
 */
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
  // build checked the real bytes; this checks the nominal budget, which 17 primitives of 18528
  // bytes fit (17 * 18540 = 315180) and an 18th exceeds.
  if (!hasRoomFor(nominal)) {
    discard();
    return false;
  }
  new (m_block + m_end) Item{m_pending, m_pendingBytes, stateOffset, kNoItem, kNoItem};
  const auto offset = static_cast<std::uint32_t>(m_end);
  if (m_pending->wantsObjects()) link(m_firstObjects, m_lastObjects, &Item::nextObjects, offset);
  if (m_pending->wantsFaces()) link(m_firstFaces, m_lastFaces, &Item::nextFaces, offset);
  m_end += m_pendingBytes;
  m_nominal += nominal + kNominalItemHeader;
  ++m_count;
  m_pending = nullptr;
  m_pendingBytes = 0;
  return true;
}

void C_VCDPrimitiveStore::link(std::uint32_t& first, std::uint32_t& last, std::uint32_t Item::*next,
                               std::uint32_t offset) {
  if (last == kNoItem)
    first = offset;
  else
    item(last).*next = offset;
  last = offset;
}

void C_VCDPrimitiveStore::discard() {
  if (m_pending != nullptr) m_pending->~C_VCDGeometricPrimitive();
  m_pending = nullptr;
  m_pendingBytes = 0;
}

void C_VCDPrimitiveStore::clear() {
  discard();
  // Only the primitive is destroyed, so its Item still gives next the step size.
  for (Cursor c = begin(); c; c = next(c)) primitive(c)->~C_VCDGeometricPrimitive();
  m_end = 0;
  m_count = 0;
  m_nominal = 0;
  m_firstObjects = m_lastObjects = m_firstFaces = m_lastFaces = kNoItem;
}
