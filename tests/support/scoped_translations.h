// Translations for one test: the entries go into the process-wide catalogue through a
// translation file of their own, and the catalogue is cleared again when the object goes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/util/TranslationCatalogue.h"

namespace ryl_test {

struct Translation {
  std::string context;
  std::string source;       // XML text: "&lt;" for "<"
  std::string translation;
};

class ScopedTranslations {
 public:
  explicit ScopedTranslations(const std::vector<Translation>& entries) {
    char path[] = "/tmp/ryl_translations_XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    m_path = path;
    std::ofstream file(m_path, std::ios::binary);
    file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TS version=\"2.1\">\n";
    for (const Translation& t : entries) {
      file << "<context>\n<name>" << t.context << "</name>\n<message>\n<source>" << t.source
           << "</source>\n<translation>" << t.translation << "</translation>\n</message>\n</context>\n";
    }
    file << "</TS>\n";
    file.close();
    loaded = TranslationCatalogue::instance().readFile(m_path);
  }
  ~ScopedTranslations() {
    TranslationCatalogue::instance().clear();
    std::remove(m_path.c_str());
  }
  ScopedTranslations(const ScopedTranslations&) = delete;
  ScopedTranslations& operator=(const ScopedTranslations&) = delete;

  bool loaded = false;

 private:
  std::string m_path;
};

}  // namespace ryl_test
