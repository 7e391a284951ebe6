#pragma once
// The clipboard of the process: one text, shared by every thread (the edit controls cut, copy
// and paste through it; tests read and set it). Thread-safe.

#include <optional>
#include <string>

#include "platform/base.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

// TRUE when the clipboard holds text (CF_TEXT or CF_UNICODETEXT); FALSE for other formats.
BOOL IsClipboardFormatAvailable(UINT format);

namespace platform {

void setClipboardText(std::u16string text);
// The text on the clipboard; nothing when it is empty.
std::optional<std::u16string> clipboardText();
void clearClipboard();

}  // namespace platform
