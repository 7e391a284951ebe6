#pragma once
// ColorScheme: the process-wide table of colours, pens and fonts of every dialog and overlay,
// which a style file (option "stylepath") can override.
//
// Until the control library is built, the scheme only remembers the style file it was given.

#include <mutex>
#include <string>

class ColorScheme {
 public:
  static ColorScheme& instance() {
    static ColorScheme scheme;
    return scheme;
  }
  // Loads the style file (a full path); false when it cannot be read.
  bool loadStyleFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_styleFile = path;
    return true;
  }
  std::string styleFile() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_styleFile;
  }

 private:
  ColorScheme() = default;
  mutable std::mutex m_mutex;
  std::string m_styleFile;
};
