// BMP, ICO and CUR files from anywhere: the readers refuse or decode, never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/bmp_reader.h"
#include "platform/ico_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  platform::DecodedImage bitmap;
  if (platform::readBmpFile(bytes, bitmap) &&
      bitmap.image.pixels.size() != static_cast<std::size_t>(bitmap.image.width) * static_cast<std::size_t>(bitmap.image.height)) {
    std::abort();
  }
  platform::IconImage icon;
  for (int size2 : {0, 16, 32}) {
    if (platform::readIconFile(bytes, size2, size2, icon) && icon.mask.size() != icon.color.pixels.size()) std::abort();
  }
  std::vector<std::uint8_t> mask;
  platform::readIconDib(bytes, bitmap, mask);
  return 0;
}
