#include "plugin_ryl/UrlRedaction.h"

namespace {

// Characters that end a URL's authority: the start of its path, query or fragment, and what
// ends the URL itself in running text.
bool endsAuthority(char c) {
  switch (c) {
    case '/':
    case '?':
    case '#':
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '"':
    case '\'':
    case '<':
    case '>':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string withoutUrlUserInfo(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t marker = text.find("://", position);
    if (marker == std::string_view::npos) break;
    const std::size_t start = marker + 3;
    std::size_t end = start;
    while (end < text.size() && !endsAuthority(text[end])) ++end;
    const std::size_t at = text.substr(start, end - start).rfind('@');
    out.append(text.substr(position, start - position));
    position = at == std::string_view::npos ? start : start + at + 1;
  }
  out.append(text.substr(position));
  return out;
}
