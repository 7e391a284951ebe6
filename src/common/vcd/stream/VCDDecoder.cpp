/*
 * Creates the two decoder objects on the heap; the caller owns them.
 */
#include "common/vcd/stream/VCDDecoder.h"

C_VCDObjectDecoder* createVCDObjectDecoder() { return new C_VCDObjectDecoder(); }

C_VCDObjectExtensionDecoder* createVCDObjectExtensionDecoder() {
  return new C_VCDObjectExtensionDecoder();
}
