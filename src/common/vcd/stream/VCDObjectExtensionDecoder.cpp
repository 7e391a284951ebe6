/*
 * Reads the fixed header of an object extension record, then hands over to nextAttribute for the
 * first attribute chunk.
 */
#include "common/vcd/stream/VCDObjectExtensionDecoder.h"

#include "common/util/VCDAlloc.h"

namespace {
constexpr const char* kDecoderSource = "VCDDecoder";
}  // namespace

C_VCDObjectExtensionDecoder::~C_VCDObjectExtensionDecoder() = default;

// Being noexcept, a null result makes the new-expression yield null without running the
// constructor, so callers must test the pointer.
void* C_VCDObjectExtensionDecoder::operator new(std::size_t size) noexcept {
  return vcdMalloc(kDecoderSource, 511, static_cast<unsigned int>(size), kVcdAllocDefaultAlignment,
                   kVcdAllocKindCore, kVcdAllocFlagsCore);
}

void C_VCDObjectExtensionDecoder::operator delete(void* pointer) noexcept {
  vcdFree(kDecoderSource, 511, pointer);
}

bool C_VCDObjectExtensionDecoder::setObject(std::uint8_t* data, std::uint32_t size) {
  return setObject(C_VCDBitStreamReader(data, size));
}

bool C_VCDObjectExtensionDecoder::setObject(C_VCDBitStreamReader reader) {
  beginRecord(reader);
  // The header read below carries no flags byte, so the field is set here.
  m_flags = 0;
  if (!m_input.readU32(m_objectId) || !m_input.readU8(m_extensionType) ||
      !m_input.readU8(m_secondByte)) {
    return false;
  }
  return nextAttribute();
}
