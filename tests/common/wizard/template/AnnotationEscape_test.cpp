// The escaped form of annotation texts: which characters are written as "%XX", and that reading
// decodes exactly those and nothing else.
#include "common/wizard/template/AnnotationEscape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string escaped(const char* text) { return escapeAnnotationText(text).c_str(); }
std::string unescaped(const char* text) { return unescapeAnnotationText(text).c_str(); }

TEST(AnnotationEscape, WritesStructureAndCommentCharactersAsHex) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"plain 2.5 text_1", "plain 2.5 text_1"},
      {";,=:()[]", "%3B%2C%3D%3A%28%29%5B%5D"},
      {"a\nb\rc\td", "a%0Ab%0Dc%09d"},
      {"//@}", "//%40}"},
      {"*/", "%2A/"},
      {"100%", "100%25"},
      {"\x7f\x01", "%7F%01"},
      {"caf\xc3\xa9 \"'\\", "caf\xc3\xa9 \"'\\"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(escaped(text), expected) << text;
    EXPECT_EQ(unescaped(expected), text) << expected;
  }
}

TEST(AnnotationEscape, DecodesOnlyTheSequencesItWrites) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"%41", "%41"},      // a letter is never escaped
      {"%3b", "%3b"},      // lower case is never written
      {"%00", "%00"},      // nor is a NUL
      {"%3", "%3"},        // cut short
      {"%", "%"},
      {"50% off", "50% off"},
      {"%%3B", "%;"},
      {"%253B", "%3B"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(unescaped(text), expected) << text;
}

TEST(AnnotationEscape, ReturnsTheTextItselfWhenNothingChanges) {
  const cstring text = cstring("no escapes").copy();
  EXPECT_EQ(escapeAnnotationText(text).c_str(), text.c_str());
  EXPECT_EQ(unescapeAnnotationText(text).c_str(), text.c_str());
}

}  // namespace
