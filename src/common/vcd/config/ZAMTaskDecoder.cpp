/*
 * Steps through a text from one task header to the next, parsing each into the record held by the
 * decoder. The text is not copied: the decoder keeps pointers into it, so the caller must keep it
 * alive and unchanged while decoding. Decoders are allocated through the tracked allocator, and
 * the two factory functions return null when memory runs out.
 */
#include "common/vcd/config/ZAMTaskDecoder.h"

#include <cstring>

#include "common/util/VCDAlloc.h"

namespace {
constexpr const char* kSource = "ZAMTaskDecoder";

void* allocate(std::size_t size) noexcept {
  return vcdMalloc(kSource, 0, static_cast<unsigned int>(size), kVcdAllocDefaultAlignment,
                   kVcdAllocKindCore, kVcdAllocFlagsCore);
}
}  // namespace

C_ZAMTaskDecoderIfc::~C_ZAMTaskDecoderIfc() = default;
C_ZAMGeoDecoderIfc::~C_ZAMGeoDecoderIfc() = default;

C_ZAMTaskDecoder::C_ZAMTaskDecoder(const char* text, std::uint32_t value)
    : C_ZAMTaskDecoder(text, text ? std::strlen(text) : 0, value) {}

C_ZAMTaskDecoder::C_ZAMTaskDecoder(const char* text, std::size_t length, std::uint32_t value)
    : m_text(text), m_end(text ? text + length : nullptr), m_position(nullptr), m_value(value) {}

bool C_ZAMTaskDecoder::next() {
  if (!m_text) return false;
  // Searching resumes one character after the start of the last header; from the header itself it
  // would be found again.
  const char* from = m_position ? m_position + 1 : m_text;
  if (from > m_end) return false;
  const char* header = findTaskHeader(from, m_end);
  if (!header) return false;
  // Moved before parsing, so a header that fails to parse gives false, yet the next call continues
  // behind it.
  m_position = header;
  return parseTaskHeader(m_record, header, static_cast<std::size_t>(m_end - header)) == 0;
}

void* C_ZAMTaskDecoder::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* C_ZAMTaskDecoder::operator new(std::size_t size) {
  void* memory = allocate(size);
  if (!memory) throw std::bad_alloc();
  return memory;
}
// Must stay paired with the operators above: their memory comes from vcdMalloc and has to go back
// through vcdFree.
void C_ZAMTaskDecoder::operator delete(void* pointer) noexcept { vcdFree(kSource, 0, pointer); }

void* C_ZAMGeoDecoder::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* C_ZAMGeoDecoder::operator new(std::size_t size) {
  void* memory = allocate(size);
  if (!memory) throw std::bad_alloc();
  return memory;
}
void C_ZAMGeoDecoder::operator delete(void* pointer) noexcept { vcdFree(kSource, 0, pointer); }

C_ZAMTaskDecoderIfc* make_ZAMTaskDecoder(const char* text, std::uint32_t value) {
  // The nothrow form makes a failed allocation yield null without running the constructor.
  return new (std::nothrow) C_ZAMTaskDecoder(text, value);
}

C_ZAMGeoDecoderIfc* make_ZAMGeoDecoder(const void* /*first*/, std::uint32_t /*second*/) {
  return new (std::nothrow) C_ZAMGeoDecoder();
}
