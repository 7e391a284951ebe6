#pragma once
// TextFitChecker: sets the texts of controls and tells whether each fits its control, on one
// line or wrapped at word breaks within the control's height. One process-wide object; used on
// the user-interface thread only (no lock). Texts that do not fit are also written to a log
// file when the diagnostic flags 0x40 and 0x4000 are both set (nothing sets them by default).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"

class TextFitChecker {
 public:
  // Fit results of checkFit.
  static constexpr int kFitsOneLine = 0;
  static constexpr int kFitsWrapped = 1;
  static constexpr int kExceedSingleLine = -1;
  static constexpr int kExceedSingleLineHeight = -2;
  static constexpr int kExceedWordSize = -3;
  static constexpr int kExceedMultiLine = -4;
  static constexpr std::uint32_t kLogFlags = 0x40 | 0x4000;

  struct Settings {
    std::uint32_t flags = 0;
    std::string logPath;
    std::uint32_t value = 0;
  };

  static TextFitChecker& instance();

  // Sets the control's text, checks it and returns true when it fits (result 0 or 1).
  // `expression` is the source expression that produced the text, `file` and `line` the
  // caller's source position; they only go into the log.
  bool setWindowText(HWND control, std::u16string_view text, std::u16string_view expression, std::u16string_view file,
                     int line);
  // The fit result for the control's current text (see the constants); `size` receives the
  // measured width (whole text, or widest wrapped line) and height (one line, or all lines).
  int checkFit(HWND control, SIZE& size);
  // Width and height of the text in the control's font (WM_GETFONT), measured in a device
  // context of the control's client area.
  SIZE getTextExtent(HWND control, std::u16string_view text);
  void setLanguage(std::u16string_view language);
  void configure(const Settings& settings);

  std::uint32_t flags() const { return m_flags; }
  const std::u16string& language() const { return m_language; }

 private:
  TextFitChecker() = default;
  int wrapCheck(HWND control, std::u16string_view text, int width, int height, int lineHeight, SIZE& size);
  void log(int result, std::u16string_view expression, std::u16string_view file, int line, const SIZE& size,
           std::u16string_view text) const;

  std::uint32_t m_flags = 0;
  std::string m_logPath;
  std::uint32_t m_value = 0;
  std::u16string m_language;
};
