// Spreading a body over fragments or chunks in place: every full block of `block` bytes except
// the last is followed by `gap` free bytes, where the encoders then write a header.
#pragma once

#include <cstdint>

// Bytes that n bytes take once spread: 0 for 0, else n + gap * (ceil(n / block) - 1), counted
// in 64 bits so that no length wraps.
std::uint64_t sizeWithGaps(std::uint32_t n, std::uint32_t block, std::uint32_t gap);
// Moves n bytes from src to dst, leaving `gap` bytes after each full block but the last.
// Source and destination may overlap. Returns the number of bytes not placed: 0 on success,
// n for a block size of 0 or a null pointer.
std::uint32_t copyWithGaps(const std::uint8_t* src, std::uint32_t n, std::uint8_t* dst,
                           std::uint32_t block, std::uint32_t gap);
