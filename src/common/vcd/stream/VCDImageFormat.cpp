/*
 * Turns a configuration version id into an image size, a cell grid and a coordinate unit, and
 * converts coordinates with the resulting size. The id is split into a family in the upper 16
 * bits, a resolution class in bits 15 to 8 and a variant in the low byte. Family and variant
 * choose the cell size first, then the class fills in the rest and may override it. For example,
 * 0x70101 is class 1 with 5-pixel cells: 176 x 120, 33 x 21 cells, offsets 5 and 7.
 */
#include "common/vcd/stream/VCDImageFormat.h"

#include "common/util/VCDAlloc.h"

namespace {
constexpr std::uint32_t kFamilyMask = 0xFFFF0000u;
constexpr std::uint32_t kRuleScriptFamily = 0x08000000u;

// Whether a version id lays 8-pixel cells over the image (else 5-pixel cells).
bool hasEightPixelCells(std::uint32_t versionId) {
  const std::uint32_t family = versionId & kFamilyMask;
  const std::uint32_t variant = versionId & 0xFFu;
  if (family == 0x000A0000u) return true;
  if ((family == 0x00070000u || family == 0x00080000u) && variant >= 2) return true;
  if (family == 0xB0C20000u && (variant == 7 || variant >= 9)) return true;
  return false;
}

std::int32_t normalize(std::int32_t v, std::uint32_t size) {
  // Works in 64 bits because a value of 65536 or more times 32768 overflows 32 bits. The size must
  // not be 0; setConfigVersion and setImageSize keep it above 0, and so must code that writes the
  // public fields. With size 176, 88 becomes 16384.
  std::int64_t value = v < 0 ? 0 : v;
  if (value > static_cast<std::int64_t>(size)) value = size;
  return static_cast<std::int32_t>((value * kVcdNormalizedSize + size / 2) / size);
}

std::int32_t denormalize(std::int32_t v, std::uint32_t size) {
  // Adding 16384, half of 32768, rounds to the nearest pixel: 16384 at size 176 gives 88. The
  // input is not clamped, so a value above 32768 can land outside the image.
  return static_cast<std::int32_t>((static_cast<std::int64_t>(size) * v + 16384) >> 15);
}
}  // namespace

C_VCDImageFormat::C_VCDImageFormat() { setConfigVersion(0x70003u); }

void C_VCDImageFormat::setConfigVersion(std::uint32_t versionId) {
  formatWord = 4;
  // This family has one fixed grid, whatever its resolution byte says.
  if ((versionId & kFamilyMask) == kRuleScriptFamily) {
    setGrid(176, 144, 33, 21);
    cellWidth = cellHeight = offsetX = offsetY = 8;
    return;
  }
  const bool eight = hasEightPixelCells(versionId);
  if (eight) {
    cellWidth = cellHeight = offsetX = offsetY = 8;
  } else {
    cellWidth = cellHeight = 5;
  }
  // Cleared before the class is applied, since only class 0x0F sets it again.
  normalized = 0;
  if (!setResolutionClass((versionId >> 8) & 0xFFu, eight)) {
    setGrid(176, 144, 33, 26);
    // The cell size is set again because the family may have chosen 8, as for id 0x70903, whose
    // class 9 is unknown.
    cellWidth = cellHeight = 5;
    setOffsets(5, 6);
    if (traceEnabled(0)) tracePrintf("Format of torvex id 0x%x not supported\n", versionId);
  }
}

bool C_VCDImageFormat::setResolutionClass(std::uint32_t resolution, bool eightPixelCells) {
  switch (resolution) {
    case 0:
      if (eightPixelCells) {
        setGrid(176, 144, 20, 16);
      } else {
        setGrid(176, 144, 33, 26);
        setOffsets(5, 6);
      }
      return true;
    case 1:
      if (eightPixelCells) {
        setGrid(176, 120, 20, 14);
      } else {
        setGrid(176, 120, 33, 21);
        setOffsets(5, 7);
      }
      return true;
    case 2:
      setGrid(160, 120, 29, 21);
      setOffsets(7, 7);
      return true;
    case 3:
      setGrid(320, 180, 38, 21);
      setOffsets(7, 7);
      return true;
    case 4:
      setGrid(320, 240, 38, 28);  // the offsets stay as the cell family left them
      return true;
    case 5:
      setGrid(160, 90, 29, 15);
      setOffsets(7, 7);
      return true;
    case 6:
      width = 176;
      height = 144;
      cellWidth = 4;
      // The vertical offset follows the cell height of the family, 5 or 8.
      setOffsets(4, cellHeight);
      return true;
    case 0x0F:
      if (width == 0) {
        width = kVcdNormalizedSize;
        height = kVcdNormalizedSize;
      }
      // This class brings no grid; an image size already set stays and remains the base of the
      // conversions.
      normalized = 1;
      return true;
    default:
      // Nothing has been changed at this point, so the caller can apply its fallback.
      return false;
  }
}

void C_VCDImageFormat::setGrid(std::uint32_t imageWidth, std::uint32_t imageHeight,
                               std::uint8_t gridColumns, std::uint8_t gridRows) {
  width = imageWidth;
  height = imageHeight;
  columns = gridColumns;
  rows = gridRows;
}

void C_VCDImageFormat::setOffsets(std::uint8_t x, std::uint8_t y) {
  offsetX = x;
  offsetY = y;
}

void C_VCDImageFormat::setImageSize(std::int32_t newWidth, std::int32_t newHeight) {
  // The grid is not adapted to the new size. Call this after setConfigVersion, since every class
  // except 0x0F overwrites the size.
  if (newWidth > 0 && newHeight > 0) {
    width = static_cast<std::uint32_t>(newWidth);
    height = static_cast<std::uint32_t>(newHeight);
  }
}

std::int32_t C_VCDImageFormat::normalizeX(std::int32_t v) const { return normalize(v, width); }
std::int32_t C_VCDImageFormat::normalizeY(std::int32_t v) const { return normalize(v, height); }
std::int32_t C_VCDImageFormat::denormalizeX(std::int32_t v) const { return denormalize(v, width); }
std::int32_t C_VCDImageFormat::denormalizeY(std::int32_t v) const { return denormalize(v, height); }

void C_VCDImageFormat::getGridHeader(std::uint8_t out[6]) const {
  out[0] = columns;
  out[1] = rows;
  out[2] = cellWidth;
  out[3] = cellHeight;
  out[4] = offsetX;
  out[5] = offsetY;
}
