#include "common/vcd/stream/VCDGapCopy.h"

#include <cstring>

std::uint64_t sizeWithGaps(std::uint32_t n, std::uint32_t block, std::uint32_t gap) {
  if (n == 0 || block == 0) return n;
  const std::uint64_t blocks = (std::uint64_t{n} + block - 1) / block;
  return std::uint64_t{n} + std::uint64_t{gap} * (blocks - 1);
}

std::uint32_t copyWithGaps(const std::uint8_t* src, std::uint32_t n, std::uint8_t* dst,
                           std::uint32_t block, std::uint32_t gap) {
  if (n == 0) return 0;
  if (block == 0 || src == nullptr || dst == nullptr) return n;
  const std::uint32_t blocks = (n + block - 1) / block;
  auto length = [&](std::uint32_t k) { return k + 1 < blocks ? block : n - k * block; };
  auto target = [&](std::uint32_t k) { return dst + static_cast<std::uintptr_t>(k) * (block + gap); };
  auto source = [&](std::uint32_t k) { return src + static_cast<std::uintptr_t>(k) * block; };
  // Blocks that move towards higher addresses go first, from the last one down, so that none
  // overwrites a source not yet moved; then the blocks that move down, from the first one up.
  std::uint32_t firstUp = 0;
  while (firstUp < blocks && target(firstUp) <= source(firstUp)) ++firstUp;
  for (std::uint32_t k = blocks; k-- > firstUp;) std::memmove(target(k), source(k), length(k));
  for (std::uint32_t k = 0; k < firstUp; ++k) std::memmove(target(k), source(k), length(k));
  return 0;
}
