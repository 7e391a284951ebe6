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
  std::int64_t value = v < 0 ? 0 : v;
  if (value > static_cast<std::int64_t>(size)) value = size;
  return static_cast<std::int32_t>((value * kVcdNormalizedSize + size / 2) / size);
}

std::int32_t denormalize(std::int32_t v, std::uint32_t size) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(size) * v + 16384) >> 15);
}
}  // namespace

C_VCDImageFormat::C_VCDImageFormat() { setConfigVersion(0x70003u); }

void C_VCDImageFormat::setConfigVersion(std::uint32_t versionId) {
  formatWord = 4;
  if ((versionId & kFamilyMask) == kRuleScriptFamily) {
    width = 176;
    height = 144;
    columns = 33;
    rows = 21;
    cellWidth = cellHeight = offsetX = offsetY = 8;
    return;
  }
  const bool eight = hasEightPixelCells(versionId);
  if (eight) {
    cellWidth = cellHeight = offsetX = offsetY = 8;
  } else {
    cellWidth = cellHeight = 5;
  }
  normalized = 0;
  const std::uint32_t resolution = (versionId >> 8) & 0xFFu;
  switch (resolution) {
    case 0:
      width = 176;
      height = 144;
      if (eight) {
        columns = 20;
        rows = 16;
      } else {
        columns = 33;
        rows = 26;
        offsetX = 5;
        offsetY = 6;
      }
      break;
    case 1:
      width = 176;
      height = 120;
      if (eight) {
        columns = 20;
        rows = 14;
      } else {
        columns = 33;
        rows = 21;
        offsetX = 5;
        offsetY = 7;
      }
      break;
    case 2:
      width = 160;
      height = 120;
      columns = 29;
      rows = 21;
      offsetX = offsetY = 7;
      break;
    case 3:
      width = 320;
      height = 180;
      columns = 38;
      rows = 21;
      offsetX = offsetY = 7;
      break;
    case 4:
      width = 320;
      height = 240;
      columns = 38;
      rows = 28;
      break;
    case 5:
      width = 160;
      height = 90;
      columns = 29;
      rows = 15;
      offsetX = offsetY = 7;
      break;
    case 6:
      width = 176;
      height = 144;
      cellWidth = 4;
      offsetX = 4;
      offsetY = cellHeight;
      break;
    case 0x0F:
      if (width == 0) {
        width = kVcdNormalizedSize;
        height = kVcdNormalizedSize;
      }
      normalized = 1;
      break;
    default:
      width = 176;
      height = 144;
      columns = 33;
      rows = 26;
      cellWidth = cellHeight = 5;
      offsetX = 5;
      offsetY = 6;
      if (traceEnabled(0)) tracePrintf("Format of torvex id 0x%x not supported\n", versionId);
      break;
  }
}

void C_VCDImageFormat::setImageSize(std::int32_t newWidth, std::int32_t newHeight) {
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
