#include "common/pipeline/SelfDestructingRTPPacket.h"

#include "common/util/VCDAlloc.h"

C_SelfDestructingRTPPacket* C_SelfDestructingRTPPacket::create() {
  return vcdNew<C_SelfDestructingRTPPacket>(__FILE__, __LINE__);
}

void C_SelfDestructingRTPPacket::onLastRelease() { vcdDelete(__FILE__, __LINE__, this); }
