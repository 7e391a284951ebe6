/*
 * Checks a typed debounce time against the limits and builds the translated message that tells the
 * user which limit was missed.
 */
#include "plugin_ryl/dialogs/DebounceField.h"

#include "common/controls/EditIP.h"
#include "common/util/TranslationCatalogue.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"

namespace debouncefield {

bool check(const CEditIP& field, const char* context, double smallest, double largest, double configured,
           std::u16string& messages) {
  double seconds = 0.0;
  if (!field.readNumber(seconds)) {
    messages += tr(context, u"The debounce time must be a number.");
  } else if (seconds == configured || (seconds >= smallest && seconds <= largest)) {
    // The configured time passes even outside the limits: with limits 1 to 20 and 30 configured,
    // 30 is accepted but 31 is refused.
    return true;
  } else {
    const bool above = seconds > largest;
    const char16_t* english = above ? u"The debounce time must not be greater than the maximum value: %ds"
                                    : u"The debounce time must not be less than the minimum value: %ds";
    // Printed without decimals, so a limit of 20.0 appears as 20 in the message.
    const CString limit = pagetext::format(u"%.f", above ? largest : smallest);
    messages += fillPlaceholders(tr(context, english), {limit.GetString()});
  }
  messages += u"\n";
  return false;
}

}  // namespace debouncefield
