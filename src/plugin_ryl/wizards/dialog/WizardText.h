#pragma once
// Texts of the task list and the wizard: translations in the context "Task_Wizard", messages
// whose placeholders are filled by hand (a translated or wizard-file text is never used as a
// format), and the message boxes of the wizard.

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/util/cstring.h"
#include "common/util/cwstring.h"
#include "platform/handles.h"

// tr("Task_Wizard", text).
const char16_t* trWizard(const char16_t* text);

// `text` with its placeholders, left to right, replaced by the values in order: %d, %s, %S and
// %f with an optional precision (%.2f, %.f); "%%" becomes "%". Placeholders beyond the values,
// and anything else after a "%", stay as written.
std::u16string fillPlaceholders(std::u16string_view text, std::initializer_list<std::u16string_view> values);
// `text` with its first "%d" replaced by `value` and nothing else changed: the pattern of a
// task name (a translation or a wizard's short name) is never a format.
std::u16string fillNumberPlaceholder(std::u16string_view text, long long value);
// The text with each double quote made an apostrophe and each carriage return, line feed or
// other control character a blank: a text that can stand inside a quoted name of the script
// (a task's header, a counter's text).
cstring scriptSafeName(const cstring& text);
cwstring scriptSafeName(const cwstring& text);
// Decimal text of an integer, and of a number with `decimals` decimals in the user's number
// format (decimal separator).
std::u16string decimalText(long long value);
std::u16string userDecimalText(double value, int decimals);

// The captions of the wizard's message boxes.
inline constexpr char16_t kCaptionWizardError[] = u"Wizard Error";
inline constexpr char16_t kCaptionNote[] = u"Note";
inline constexpr char16_t kCaptionError[] = u"Error";

// A message box with an OK button only, owned by `owner`: the text as given (already
// translated), the caption translated.
void showWizardMessage(HWND owner, std::u16string_view text, const char16_t* caption);
// The same with the text translated first.
void showTranslatedMessage(HWND owner, const char16_t* text, const char16_t* caption);
