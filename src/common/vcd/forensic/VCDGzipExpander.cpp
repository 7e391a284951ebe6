/*
 * Inflates one gzip member per call. The zlib state is set up on the first non-empty input and
 * only reset after that, with its memory drawn from the tracked hooks. m_ready tells a state zlib
 * has initialised from one that merely has memory, which decides between init and reset here and
 * whether the destructor calls inflateEnd.
 */
#include "common/vcd/forensic/VCDGzipExpander.h"

#include <zlib.h>

#include <cstring>
#include <new>

#include "common/util/VCDAlloc.h"

namespace {

// gzip only (no zlib or raw streams), any window size up to 32 KB.
constexpr int kGzipWindowBitsAny = 16 + MAX_WBITS;

voidpf expanderAlloc(voidpf, uInt items, uInt size) {
  // Guards the 32-bit product: 65536 items of 65536 bytes would wrap to 0, but 65536 exceeds
  // 0xFFFFFFFF / 65536 = 65535, so the request fails.
  if (size != 0 && items > 0xFFFFFFFFu / size) return Z_NULL;
  return vcdMalloc(__FILE__, __LINE__, items * size, kVcdAllocDefaultAlignment, kVcdAllocKindZlib,
                   kVcdAllocFlagsZlib);
}

void expanderFree(voidpf, voidpf address) { vcdFree(__FILE__, __LINE__, address); }

}  // namespace

C_VCDGzipExpander::~C_VCDGzipExpander() {
  if (m_stream == nullptr) return;
  auto* stream = static_cast<z_stream*>(m_stream);
  if (m_ready) inflateEnd(stream);
  stream->~z_stream();
  vcdFree(__FILE__, __LINE__, m_stream);
}

bool C_VCDGzipExpander::expand(const std::uint8_t* source, std::uint32_t sourceLength,
                               std::uint8_t* dest, std::uint32_t* destLength) {
  if (destLength == nullptr) return false;
  const std::uint32_t capacity = *destLength;
  *destLength = 0;
  if (sourceLength == 0) return true;
  if (source == nullptr || dest == nullptr) return false;
  if (m_stream == nullptr) {
    void* memory = vcdMalloc(__FILE__, __LINE__, sizeof(z_stream), kVcdAllocDefaultAlignment,
                             kVcdAllocKindZlib, kVcdAllocFlagsZlib);
    if (memory == nullptr) return false;
    m_stream = new (memory) z_stream{};
  }
  auto* stream = static_cast<z_stream*>(m_stream);
  if (!m_ready) {
    // After a failed init m_ready stays false, so the next call starts again from zeroes in the
    // same memory.
    std::memset(stream, 0, sizeof *stream);
    stream->zalloc = expanderAlloc;
    stream->zfree = expanderFree;
    if (inflateInit2(stream, kGzipWindowBitsAny) != Z_OK) return false;
    m_ready = true;
  } else if (inflateReset(stream) != Z_OK) {
    return false;
  }
  stream->next_in = const_cast<Bytef*>(source);
  stream->avail_in = sourceLength;
  stream->next_out = dest;
  stream->avail_out = capacity;
  // The whole member must finish in this one call; on any other result *destLength still reports
  // the bytes written so far.
  const int result = inflate(stream, Z_FINISH);
  *destLength = capacity - stream->avail_out;
  return result == Z_STREAM_END;
}
