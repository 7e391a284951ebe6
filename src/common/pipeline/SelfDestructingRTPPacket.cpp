/*
 * Builds the packet in vcdMalloc memory by placement new and takes it down by hand, so plain
 * delete must never be used on it.
 */
#include "common/pipeline/SelfDestructingRTPPacket.h"

#include <new>

#include "common/util/VCDAlloc.h"

C_SelfDestructingRTPPacket* C_SelfDestructingRTPPacket::create() {
  static_assert(alignof(C_SelfDestructingRTPPacket) <= alignof(std::max_align_t),
                "vcdMalloc serves malloc alignment");
  void* memory = vcdMalloc(__FILE__, __LINE__, sizeof(C_SelfDestructingRTPPacket),
                           kVcdAllocDefaultAlignment, kVcdAllocKindCore, kVcdAllocFlagsCore);
  return memory ? new (memory) C_SelfDestructingRTPPacket() : nullptr;
}

void C_SelfDestructingRTPPacket::onLastRelease() {
  // Destruct first, while the memory is still owned; nothing may touch the object afterwards.
  this->~C_SelfDestructingRTPPacket();
  vcdFree(__FILE__, __LINE__, this);
}
