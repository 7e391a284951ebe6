/*
 * Hands a packet back to its owner upon last release.
 */
#include "common/pipeline/ManagedRTPPacket.h"

#include "common/pipeline/SimpleVCDTagpacketMerger.h"

void C_ManagedRTPPacket::onLastRelease() {
  if (m_owner != nullptr) m_owner->returnPacket(this);
}
