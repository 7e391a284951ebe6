// Base of the reference-counted packets of the metadata pipeline. A packet is created with one
// reference; every holder gives its reference up exactly once, by release() or by handing the
// packet to a sink. The last release calls onLastRelease, which decides the packet's fate.
#pragma once

#include <cstdint>

#include "common/pipeline/ClassRecord.h"

class C_VCDPacket {
 public:
  C_VCDPacket() = default;
  C_VCDPacket(const C_VCDPacket&) = delete;
  C_VCDPacket& operator=(const C_VCDPacket&) = delete;
  virtual ~C_VCDPacket() = default;

  virtual const C_ClassRecord* className() const { return &s_class; }
  // Bytes that an object of the packet's class takes.
  virtual std::uint32_t size() const { return sizeof(C_VCDPacket); }
  bool isKindOf(const C_ClassRecord* record) const {
    return classIsKindOf(className(), record);
  }
  // Called when the reference count reaches 0; does nothing here.
  virtual void onLastRelease() {}

  // Takes one more reference (a plain increment).
  void addReference() { ++m_referenceCount; }
  // Gives one reference up; the last one calls onLastRelease (which may destroy the packet).
  void release() {
    if (--m_referenceCount == 0) onLastRelease();
  }
  std::uint32_t referenceCount() const { return m_referenceCount; }
  // Sets the count (pool packets: 0 while on the free list, 1 when taken).
  void setReferenceCount(std::uint32_t count) { m_referenceCount = count; }

  static const C_ClassRecord s_class;

 private:
  std::uint32_t m_referenceCount = 1;
};

inline const C_ClassRecord C_VCDPacket::s_class{"C_VCDPacket", nullptr, sizeof(C_VCDPacket)};
