// Counts heap allocations made by the benchmark process, so that a benchmark can report
// the allocations per packet of a hot path (which must be 0).
#pragma once
#include <cstdint>

namespace ryl_bench {
// Number of heap allocations (operator new and malloc family) since the process started.
std::uint64_t heapAllocations();
}  // namespace ryl_bench
