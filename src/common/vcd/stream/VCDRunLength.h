// Run-length fields of the compressed maps: a run length is sent as chunks of w bits, least
// significant chunk first, each followed by one bit that is 1 when another chunk follows.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"

// Reads one run length into `run`; false when a field is missing or the value exceeds `limit`.
bool readVCDRunLength(C_VCDBitStreamReader& reader, std::uint32_t width, std::uint32_t limit,
                      std::uint32_t& run);
// Writes one run length in chunks of `width` (1..8) bits.
bool writeVCDRunLength(C_VCDBitStreamWriter& writer, std::uint32_t width, std::uint32_t run);
// Bits that writeVCDRunLength spends on `run`.
std::uint32_t vcdRunLengthBits(std::uint32_t width, std::uint32_t run);
// The chunk width in [low, high] that codes the runs at positions first, first + step, ... with
// the fewest bits (the smallest on ties); the bits it takes go to `bits`.
std::uint32_t chooseVCDRunWidth(const std::uint16_t* runs, std::uint32_t count, std::uint32_t first,
                                std::uint32_t step, std::uint32_t low, std::uint32_t high,
                                std::uint32_t& bits);
