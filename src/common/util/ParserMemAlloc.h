// The rule-language scanner's allocator: two fixed pools that bound its memory, and the
// process-wide facade through which the scanner allocates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/util/VCDStaticListAllocator2.h"

class C_ParserMemAlloc {
 public:
  static constexpr std::uint32_t kSmallItems = 20;
  static constexpr std::uint32_t kSmallItemSize = 100;
  static constexpr std::uint32_t kBigItems = 8;
  // The scanner's 16384-byte input buffer with its two end markers, rounded up to 4.
  static constexpr std::uint32_t kBigItemSize = 16388;
  static constexpr std::uint32_t kPoolAlignment = 8;
  // Items are laid out at multiples of 8 bytes so that every item, not only the first, is
  // aligned for the scanner's records on a 64-bit machine; the sizes served stay 100 and 16388.
  static constexpr std::uint32_t kItemStride = 8;
  static constexpr std::uint32_t kSmallItemSlot =
      (kSmallItemSize + kItemStride - 1) / kItemStride * kItemStride;
  static constexpr std::uint32_t kBigItemSlot =
      (kBigItemSize + kItemStride - 1) / kItemStride * kItemStride;

  // Creates both pools; isCreated() tells whether that succeeded.
  C_ParserMemAlloc();
  C_ParserMemAlloc(const C_ParserMemAlloc&) = delete;
  C_ParserMemAlloc& operator=(const C_ParserMemAlloc&) = delete;

  bool isCreated() const { return m_created; }
  // An item of the pool that serves size (below 101 bytes: small, up to 16388: big);
  // null when that pool is exhausted or the size is larger than 16388.
  void* getBuffer(std::size_t size);
  // Gives a buffer back to the pool whose block holds it; a foreign pointer is traced and ignored.
  void returnBuffer(void* pointer);
  // True when pointer is the start of an item of either pool.
  bool isBuffer(const void* pointer) const;
  // Item size of the pool that holds pointer, 0 when neither does.
  std::uint32_t itemSizeOf(const void* pointer) const;
  // Pool that serves size, null when none does.
  C_VCDStaticListAllocator2* poolFor(std::size_t size);

  const C_VCDStaticListAllocator2& smallPool() const { return m_small; }
  const C_VCDStaticListAllocator2& bigPool() const { return m_big; }

 private:
  C_VCDStaticListAllocator2 m_small;
  C_VCDStaticListAllocator2 m_big;
  bool m_created = false;
};

// Static facade over the one process-wide C_ParserMemAlloc (created on first demand, never
// destroyed). Parses of the rule language must not overlap; creation itself is thread-safe.
class C_ParserAllocEvl {
 public:
  // Creates the instance on the first call (attempted once only); 1 when it exists, else 0.
  static int s_CreatedOwnMalloc();
  // A buffer for size bytes; null without an instance or when it cannot be served.
  static void* s_Malloc(std::size_t size);
  // Gives a buffer back; ignored for null or without an instance.
  static void s_Free(void* pointer);
  // A buffer for size bytes that begins with the old contents (up to the smaller item size).
  // The old buffer is given back only once the new one is had: when size cannot be served the
  // result is null and the old buffer stays valid. A null pointer acts as s_Malloc; a pointer
  // that is no buffer of either pool is traced and gives null. Null without an instance.
  static void* s_Realloc(void* pointer, std::size_t size);
  // Builds the statistics text through traceFormat; returns the characters written (0 with the
  // default trace hooks).
  static int s_PrintStatistics(char* buffer, unsigned int room);
};
