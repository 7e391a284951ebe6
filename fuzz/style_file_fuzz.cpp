// Style files are outside input (the option "stylepath" names any file): any bytes must load, or
// be refused, without a crash; every slot stays readable afterwards, and the skin path is either
// empty or ends in the skin's file name.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInputFile.h"
#include "common/controls/ColorScheme.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "style_file_fuzz_input.xml";
  if (!writeFuzzInputFile(path.c_str(), data, size)) return 0;
  ColorScheme* scheme = ColorScheme::instance(static_cast<int>(size % 3) - 1);
  scheme->loadStyleFile(path.c_str());
  for (int slot = 0; slot < kSchemeSlotCount; ++slot) (void)scheme->getColor(slot);
  for (int slot = kFontDefault; slot < kSchemeSlotCount; ++slot) (void)scheme->getFont(slot);
  const std::string skin = scheme->getBitmapPathUtf8(kSkinPushButton);
  if (!skin.empty() && skin.find("pushbutton.bmp", skin.size() - 14) == std::string::npos) std::abort();
  return 0;
}
