// The reader of ObjectExtension records (tag 15): u32 object id, u8 extension type, u8 second
// byte, then attribute chunks as in an object record.
#pragma once

#include "common/vcd/stream/VCDObjectDecoder.h"

class C_VCDObjectExtensionDecoder : public C_VCDObjectDecoder {
 public:
  C_VCDObjectExtensionDecoder() = default;
  ~C_VCDObjectExtensionDecoder() override;

  // Heap decoders come from the core's tracked allocator ("VCDDecoder"); null when it fails.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* pointer) noexcept;

  bool setObject(std::uint8_t* data, std::uint32_t size) override;
  // False when the header is short or no attribute could be gathered.
  bool setObject(C_VCDBitStreamReader reader) override;
  std::uint8_t getExtensionType() const override { return m_extensionType; }
  std::uint8_t getSecondByte() const { return m_secondByte; }

 private:
  std::uint8_t m_extensionType = 0;
  std::uint8_t m_secondByte = 0;
};
