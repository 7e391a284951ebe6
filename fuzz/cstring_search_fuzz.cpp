// The searches, the small regular expressions and the editing operations of cstring on any text,
// pattern and positions must stay inside their buffers.
#include <cstdint>
#include <cstring>
#include <string>

#include "common/util/cstring.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  unsigned int start = data[0] % 48;
  unsigned int end = data[1] % 48;
  const std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::size_t split = rest.empty() ? 0 : data[2] % (rest.size() + 1);
  const std::string pattern = rest.substr(0, split);
  const std::string body = rest.substr(split);
  // Exact-size owned copies, so that any read past a text shows under the sanitizer.
  const cstring text(body.c_str(), static_cast<unsigned int>(std::strlen(body.c_str())));
  const cstring needle(pattern.c_str(), static_cast<unsigned int>(std::strlen(pattern.c_str())));
  unsigned int s = start, e = end;
  text.regexFind(pattern.c_str(), s, e);
  (void)text.find(needle, start);
  (void)text.rfind(needle, start);
  (void)text.findFirstOf(needle, start);
  (void)text.findFirstNotOf(needle, start);
  (void)text.findMatching(')', start);
  (void)text.count('\n', start, end);
  (void)text.substr(start, end);
  (void)text.at(start);
  cstring edited = text.copy();
  edited.replace(start, end, needle);
  cstring shared = text;
  shared.getBuffer()[0] = 'x';
  (void)(text + needle).length();
  return 0;
}
