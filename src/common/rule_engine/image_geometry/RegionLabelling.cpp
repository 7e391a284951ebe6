#include "common/rule_engine/image_geometry/RegionLabelling.h"

#include "common/util/VCDAlloc.h"

namespace {

constexpr std::uint32_t kGridSide = kVcdMapStride;  // 128 columns and rows
constexpr std::uint8_t kLastRegionLabel = 255;

// The flood fill behind both forms of fillConnectedRegion. A cell takes the label when it is
// pushed, so every cell enters the stack once and the stack never holds more than the grid.
std::uint32_t flood(MotionMapRecord& grid, std::uint8_t label, std::uint32_t x, std::uint32_t y,
                    RegionBounds* bounds) {
  if (x >= kGridSide || y >= kGridSide || label == kSetCell) return 0;
  std::uint16_t stack[kVcdMapCells];
  std::uint32_t top = 0;
  std::uint32_t size = 0;
  RegionBounds box{x, x, y, y};

  const auto visit = [&](std::uint32_t cx, std::uint32_t cy) {
    const std::uint32_t index = cellIndex(cx, cy);
    grid.cells[index] = label;
    stack[top++] = static_cast<std::uint16_t>(index);
    ++size;
    if (cx < box.minX) box.minX = cx;
    if (cx > box.maxX) box.maxX = cx;
    if (cy < box.minY) box.minY = cy;
    if (cy > box.maxY) box.maxY = cy;
  };
  const auto tryCell = [&](std::uint32_t cx, std::uint32_t cy) {
    if (grid.cell(cx, cy) == kSetCell) visit(cx, cy);
  };

  visit(x, y);
  while (top > 0) {
    const std::uint32_t index = stack[--top];
    const std::uint32_t cx = index % kGridSide;
    const std::uint32_t cy = index / kGridSide;
    if (cx > 0) tryCell(cx - 1, cy);  // left, not the end of the row above
    if (cy > 0) tryCell(cx, cy - 1);  // up
    if (cy + 1 < kGridSide) tryCell(cx, cy + 1);  // down
    if (cx + 1 < kGridSide) tryCell(cx + 1, cy);  // right, not the start of the row below
  }
  if (bounds != nullptr) *bounds = box;
  return size;
}

// The label after `label`: never kAcceptedRegion, and 2 again after 255.
std::uint8_t nextLabel(std::uint8_t label) {
  if (label == kLastRegionLabel) {
    tracePuts("label wrap detected\n");
    return kFirstRegionLabel;
  }
  ++label;
  return label == kAcceptedRegion ? static_cast<std::uint8_t>(kAcceptedRegion + 1) : label;
}

// Runs `onRegion(x, y, size)` for every region of 1-cells, labelling them in turn.
template <typename OnRegion>
void labelRegions(MotionMapRecord& grid, OnRegion onRegion) {
  std::uint8_t label = kFirstRegionLabel;
  for (std::uint32_t y = 0; y < kGridSide; ++y) {
    for (std::uint32_t x = 0; x < kGridSide; ++x) {
      if (grid.cell(x, y) != kSetCell) continue;
      onRegion(x, y, flood(grid, label, x, y, nullptr));
      label = nextLabel(label);
    }
  }
}

}  // namespace

std::uint32_t fillConnectedRegion(MotionMapRecord& grid, std::uint8_t label, std::uint32_t x,
                                  std::uint32_t y) {
  return flood(grid, label, x, y, nullptr);
}

std::uint32_t fillConnectedRegion(MotionMapRecord& grid, std::uint8_t label, std::uint32_t x,
                                  std::uint32_t y, RegionBounds& bounds) {
  return flood(grid, label, x, y, &bounds);
}

bool findBlockRegionsInSizeRange(MotionMapRecord& grid, std::uint32_t minSize,
                                 std::uint32_t maxSize, MotionMapRecord* output) {
  bool found = false;
  labelRegions(grid, [&](std::uint32_t x, std::uint32_t y, std::uint32_t size) {
    if (size < minSize || size > maxSize) return;
    found = true;
    if (output != nullptr) flood(*output, kAcceptedRegion, x, y, nullptr);
  });
  return found;
}

std::uint32_t labelAllRegions(MotionMapRecord& grid) {
  std::uint32_t largest = 0;
  labelRegions(grid, [&](std::uint32_t, std::uint32_t, std::uint32_t size) {
    if (size > largest) largest = size;
  });
  return largest;
}

bool markAllSetCells(MotionMapRecord& grid, MotionMapRecord* output) {
  bool any = false;
  for (std::uint32_t i = 0; i < kVcdMapCells; ++i) {
    if (grid.cells[i] != kSetCell) continue;
    grid.cells[i] = kAcceptedRegion;
    if (output != nullptr) output->cells[i] = kAcceptedRegion;
    any = true;
  }
  return any;
}
