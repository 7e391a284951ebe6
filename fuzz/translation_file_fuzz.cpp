// Translation files lie beside the plug-in and are outside input: any bytes must load (or be
// refused) without a crash, through the markup check and irrXML.
#include <cstdint>
#include <string>

#include "FuzzInputFile.h"
#include "common/util/TranslationCatalogue.h"
#include "common/util/XmlFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  XmlFileReader reader;
  if (reader.openText(text)) {
    for (int n = 0; n < 100000 && reader.read(); ++n) {
      (void)reader.name();
      (void)reader.data();
      (void)reader.attribute("type");
    }
  }
  static const std::string path = "translation_file_fuzz_input.ts";
  if (writeFuzzInputFile(path.c_str(), data, size)) {
    TranslationCatalogue catalogue;
    catalogue.readFile(path);
    (void)catalogue.translate("MainMenu", u"Quick Find");
  }
  return 0;
}
