/*
 * Small stateless helpers for single values: a fixed-point scale from two lengths, and flag or bit
 * changes in a byte. Input out of range gives zero, false or the unchanged byte.
 */
#include "common/config_model/ZamConfigFields.h"

std::uint32_t cameraScaleFromFocalLength(double size, double focal) {
  if (!(focal > 0.0)) return 0;
  const double scale = size / focal * 16777216.0;
  // The negated test also catches NaN. A ratio of 0.5 gives 8388608; a ratio of 256 gives 2^32,
  // one too many for the result.
  if (!(scale >= 0.0) || scale >= 4294967296.0) return 0;
  return static_cast<std::uint32_t>(scale);
}

bool hasCameraMask(const ZamCameraParameters& camera) { return (camera.flags & kZamCameraHasMask) != 0; }

void setCameraMask(ZamCameraParameters& camera, bool present) {
  camera.flags = static_cast<std::uint8_t>(present ? (camera.flags | kZamCameraHasMask)
                                                   : (camera.flags & ~kZamCameraHasMask));
}

bool byteBit(std::uint8_t value, unsigned int bit) { return bit < 8 && ((value >> (7 - bit)) & 1u) != 0; }

std::uint8_t withByteBit(std::uint8_t value, unsigned int bit, bool on) {
  if (bit >= 8) return value;
  const auto mask = static_cast<std::uint8_t>(0x80u >> bit);
  return static_cast<std::uint8_t>(on ? (value | mask) : (value & ~mask));
}
