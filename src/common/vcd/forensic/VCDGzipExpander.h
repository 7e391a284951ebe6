// Expands gzip members held in memory with one inflate state that is kept from member to
// member, so that expanding allocates only the first time (the compressed property histories
// of a recording arrive with every batch).
#pragma once

#include <cstdint>

class C_VCDGzipExpander {
 public:
  C_VCDGzipExpander() = default;
  ~C_VCDGzipExpander();
  C_VCDGzipExpander(const C_VCDGzipExpander&) = delete;
  C_VCDGzipExpander& operator=(const C_VCDGzipExpander&) = delete;

  // Expands the gzip member at the start of source (bytes after it are ignored) into dest, of
  // capacity *destLength on entry; *destLength receives the bytes written. False for a corrupt
  // or incomplete member, a failed check, output that does not fit, or when the inflate state
  // cannot be had; dest is never written past its capacity. Empty input is an empty member.
  bool expand(const std::uint8_t* source, std::uint32_t sourceLength, std::uint8_t* dest,
              std::uint32_t* destLength);

 private:
  void* m_stream = nullptr;  // the z_stream, from the tracked allocation hooks
  bool m_ready = false;
};
