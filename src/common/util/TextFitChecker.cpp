/*
 * Puts text into a control, measures it in the control's own font and sorts the outcome into one
 * of the fit results. setWindowText drives the sequence: it sets the text, lets checkFit read it
 * back and measure it, and logs a negative result if logging is switched on. checkFit settles the
 * simple cases from one measurement and leaves the others to wrapCheck, which simulates line
 * breaking. The language kept in the shared object decides whether that may break after every
 * character.
 */
#include "common/util/TextFitChecker.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/util/TranslationCatalogue.h"
#include "platform/codepage.h"

namespace {

const char* logWord(int result) {
  switch (result) {
    case TextFitChecker::kExceedSingleLine: return "EXCEED_SINGLELINE";
    case TextFitChecker::kExceedSingleLineHeight: return "EXCEED_SINGLELINE_HEIGHT";
    case TextFitChecker::kExceedWordSize: return "EXCEED_WORD_SIZE";
    case TextFitChecker::kExceedMultiLine: return "EXCEED_MULTILINE";
    default: return "";
  }
}

bool breaksEverywhere(const std::u16string& language) {
  return language == u"ja" || language == u"zh" || language == u"zh-tw";
}

bool isBreak(char16_t c) { return c == u' ' || c == 0x0E32 || c == 0x0E07; }

// Words up to and including the next break character; the last one up to the end.
std::vector<std::u16string_view> wordsOf(std::u16string_view text, bool everyCharacter) {
  std::vector<std::u16string_view> words;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (everyCharacter || isBreak(text[i])) {
      words.push_back(text.substr(begin, i + 1 - begin));
      begin = i + 1;
    }
  }
  if (begin < text.size()) words.push_back(text.substr(begin));
  return words;
}

std::u16string windowText(HWND control) {
  // One more than the length, because GetWindowTextW counts the terminator in the size it is
  // given; the resize drops it again.
  std::u16string text(static_cast<std::size_t>(std::max(0, GetWindowTextLengthW(control))) + 1, u'\0');
  const int n = GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(0, n)));
  return text;
}

// The language of a help file "<folder>/<module>_<language>.chm": between the last "_" and the
// last ".".
std::u16string languageOfHelpFile(const std::string& path) {
  const std::size_t underscore = path.rfind('_');
  const std::size_t dot = path.rfind('.');
  if (underscore == std::string::npos || dot == std::string::npos || dot <= underscore) return {};
  return platform::utf8ToUtf16(path.substr(underscore + 1, dot - underscore - 1));
}

}  // namespace

TextFitChecker& TextFitChecker::instance() {
  static TextFitChecker checker;
  return checker;
}

SIZE TextFitChecker::getTextExtent(HWND control, std::u16string_view text) {
  SIZE size{0, 0};
  const HDC dc = GetDC(control);
  if (dc == nullptr) return size;
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
  const HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size;
}

int TextFitChecker::checkFit(HWND control, SIZE& size) {
  RECT client{};
  GetClientRect(control, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  const std::u16string text = windowText(control);
  size = getTextExtent(control, text);
  const int w = size.cx;
  const int h = size.cy;
  if (w < width && h < height) return kFitsOneLine;
  // Whole lines that fit: a height of 40 with lines of 16 gives 2, so text wider than the control
  // goes on to wrapCheck. Text exactly as wide as the control gets there too, because the test
  // above wants it strictly smaller.
  const int lines = h > 0 ? height / h : 0;
  if (lines == 0) return kExceedSingleLineHeight;
  if (lines == 1 && w > width) return kExceedSingleLine;
  return wrapCheck(control, text, width, height, h, size);
}

// Fills lines greedily: a word joins the current line while the joined text is no wider than the
// control, else it starts a new one. With a width of 100 and words that add 60, 30 and 40, the
// lines are 90 and 40 wide; at a line height of 16, size becomes 90 by 32.
int TextFitChecker::wrapCheck(HWND control, std::u16string_view text, int width, int height, int lineHeight, SIZE& size) {
  std::vector<std::u16string> lines(1);
  bool tooWide = false;
  int widest = 0;
  auto measureCurrent = [&] {
    const int w = getTextExtent(control, lines.back()).cx;
    widest = std::max(widest, w);
    if (w > width) tooWide = true;
  };
  for (std::u16string_view word : wordsOf(text, breaksEverywhere(m_language))) {
    // A word wider than the control still gets a line of its own; this measurement, or the one
    // after the loop for the last line, is what notices it.
    measureCurrent();
    std::u16string joined = lines.back();
    joined.append(word);
    if (getTextExtent(control, joined).cx > width) {
      lines.emplace_back(word);
    } else {
      lines.back() = std::move(joined);
    }
  }
  measureCurrent();
  // The last line is empty only when the text is, which then counts as no lines.
  const int count = static_cast<int>(lines.size()) - (lines.back().empty() ? 1 : 0);
  size.cx = widest;
  size.cy = count * lineHeight;
  if (size.cy > height) return kExceedMultiLine;
  return tooWide ? kExceedWordSize : kFitsWrapped;
}

bool TextFitChecker::setWindowText(HWND control, std::u16string_view text, std::u16string_view expression,
                                   std::u16string_view file, int line) {
  // A view need not end in a terminator, which SetWindowTextW relies on.
  const std::u16string copy(text);
  SetWindowTextW(control, copy.c_str());
  SIZE size{0, 0};
  const int result = checkFit(control, size);
  if (m_language.empty()) m_language = languageOfHelpFile(getHelpFile());
  if (result < 0 && (m_flags & kLogFlags) == kLogFlags) log(result, expression, file, line, size, text);
  return result == kFitsOneLine || result == kFitsWrapped;
}

void TextFitChecker::log(int result, std::u16string_view expression, std::u16string_view file, int line, const SIZE& size,
                         std::u16string_view text) const {
  if (m_logPath.empty()) return;
  // An entry reads like "main.cpp:12 Warning EXCEED_SINGLELINE de: title(150,16): Hello".
  std::string entry = platform::utf16ToUtf8(file) + ":" + std::to_string(line) + " Warning " + logWord(result) + " " +
                      platform::utf16ToUtf8(m_language) + ": " + platform::utf16ToUtf8(expression) + "(" +
                      std::to_string(size.cx) + "," + std::to_string(size.cy) + "): " + platform::utf16ToUtf8(text) + "\n";
  if (FILE* f = std::fopen(m_logPath.c_str(), "ab")) {
    std::fwrite(entry.data(), 1, entry.size(), f);
    std::fclose(f);
  }
}

void TextFitChecker::setLanguage(std::u16string_view language) { m_language.assign(language); }

void TextFitChecker::configure(const Settings& settings) {
  m_flags = settings.flags;
  m_logPath = settings.logPath;
  m_value = settings.value;
}
