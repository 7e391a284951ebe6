#include "platform/text_files.h"

#include <cerrno>
#include <string>

#include "platform/codepage.h"

namespace {

// The text-mode translation over a file opened in binary mode. A carriage return read as the
// last byte of a request is held back until the next byte tells whether a line feed follows.
struct TextStream {
  std::FILE* file;
};

ssize_t readText(void* cookie, char* buffer, std::size_t size) {
  std::FILE* file = static_cast<TextStream*>(cookie)->file;
  std::size_t n = 0;
  while (n < size) {
    const int c = std::getc(file);
    if (c == EOF) break;
    if (c == '\r') {
      const int next = std::getc(file);
      if (next == '\n') {
        buffer[n++] = '\n';
        continue;
      }
      if (next != EOF) std::ungetc(next, file);
    }
    buffer[n++] = static_cast<char>(c);
  }
  if (n == 0 && std::ferror(file)) return -1;
  return static_cast<ssize_t>(n);
}

ssize_t writeText(void* cookie, const char* buffer, std::size_t size) {
  std::FILE* file = static_cast<TextStream*>(cookie)->file;
  for (std::size_t i = 0; i < size; ++i) {
    if (buffer[i] == '\n' && std::putc('\r', file) == EOF) return i > 0 ? static_cast<ssize_t>(i) : -1;
    if (std::putc(buffer[i], file) == EOF) return i > 0 ? static_cast<ssize_t>(i) : -1;
  }
  return static_cast<ssize_t>(size);
}

int closeText(void* cookie) {
  auto* stream = static_cast<TextStream*>(cookie);
  const int result = std::fclose(stream->file);
  delete stream;
  return result;
}

// The mode's access ("r", "w", "a", with '+'), and whether it asks for binary mode; false for a
// mode that is none of these.
bool parseMode(const WCHAR* mode, std::string& access, bool& binary) {
  if (mode[0] != u'r' && mode[0] != u'w' && mode[0] != u'a') return false;
  access.assign(1, static_cast<char>(mode[0]));
  binary = false;
  bool text = false;
  for (const WCHAR* p = mode + 1; *p != 0; ++p) {
    if (*p == u'+' && access.size() == 1) {
      access.push_back('+');
    } else if (*p == u'b' && !binary && !text) {
      binary = true;
    } else if (*p == u't' && !binary && !text) {
      text = true;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

errno_t _wfopen_s(FILE** file, const WCHAR* path, const WCHAR* mode) {
  if (file == nullptr) return EINVAL;
  *file = nullptr;
  std::string access;
  bool binary = false;
  if (path == nullptr || mode == nullptr || !parseMode(mode, access, binary)) return EINVAL;
  std::string name = platform::utf16ToUtf8(path);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  std::FILE* raw = std::fopen(name.c_str(), (access + "b").c_str());
  if (raw == nullptr) return errno != 0 ? errno : ENOENT;
  if (binary) {
    *file = raw;
    return 0;
  }
  auto* stream = new TextStream{raw};
  const cookie_io_functions_t functions{readText, writeText, nullptr, closeText};
  std::FILE* translated = fopencookie(stream, access.c_str(), functions);
  if (translated == nullptr) {
    const int error = errno != 0 ? errno : ENOMEM;
    std::fclose(raw);
    delete stream;
    return error;
  }
  *file = translated;
  return 0;
}
