/*
 * Codes run lengths as little-endian chunks with a continuation bit, and picks the chunk width
 * that makes a set of runs cheapest. The writer takes its chunk count from vcdRunLengthBits, so
 * the cost used for choosing matches what is written.
 */
#include "common/vcd/stream/VCDRunLength.h"

#include "common/util/BitLength.h"

bool readVCDRunLength(C_VCDBitStreamReader& reader, std::uint32_t width, std::uint32_t limit,
                      std::uint32_t& run) {
  std::uint64_t value = 0;
  std::uint32_t shift = 0;
  for (;;) {
    std::uint32_t chunk = 0;
    bool more = false;
    if (!reader.readBits(chunk, width) || !reader.readFlag(more)) return false;
    // Zero chunks add nothing and are accepted at any position; a nonzero one at shift 32 or above
    // could not fit the result. The 64-bit sum lets the limit test see values beyond 32 bits.
    if (chunk != 0) {
      if (shift >= 32) return false;
      value += static_cast<std::uint64_t>(chunk) << shift;
      if (value > limit) return false;
    }
    if (!more) break;
    shift += width;
  }
  run = static_cast<std::uint32_t>(value);
  return true;
}

std::uint32_t vcdRunLengthBits(std::uint32_t width, std::uint32_t run) {
  const std::uint32_t length = bitLength(run);
  // Zero still takes one chunk. With width 3, run 10 has 4 bits and needs 2 chunks, 8 bits in all:
  // 010 with flag 1, then 001 with flag 0.
  const std::uint32_t chunks = length == 0 ? 1 : (length + width - 1) / width;
  return chunks * (width + 1);
}

bool writeVCDRunLength(C_VCDBitStreamWriter& writer, std::uint32_t width, std::uint32_t run) {
  const std::uint32_t chunks = vcdRunLengthBits(width, run) / (width + 1);
  const std::uint32_t mask = (1u << width) - 1;
  for (std::uint32_t j = 0; j < chunks; ++j) {
    if (!writer.writeBits((run >> (j * width)) & mask, width)) return false;
    if (!writer.writeFlag(j + 1 < chunks)) return false;
  }
  return true;
}

std::uint32_t chooseVCDRunWidth(const std::uint16_t* runs, std::uint32_t count, std::uint32_t first,
                                std::uint32_t step, std::uint32_t low, std::uint32_t high,
                                std::uint32_t& bits) {
  std::uint32_t best = low;
  std::uint32_t bestBits = 0xFFFFFFFFu;
  for (std::uint32_t w = low; w <= high; ++w) {
    std::uint32_t total = 0;
    // The step must not be 0, or this loop would not end. With no runs at all, the total is 0 and
    // the lowest width wins.
    for (std::uint32_t i = first; i < count; i += step) total += vcdRunLengthBits(w, runs[i]);
    if (total < bestBits) {
      bestBits = total;
      best = w;
    }
  }
  bits = bestBits;
  return best;
}
