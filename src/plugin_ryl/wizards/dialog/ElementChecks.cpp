/*
 * Checks numeric answers of a wizard element, which are stored as text, and reports a failure in a
 * message box if asked. Each check reads its parameters, converts them and either returns true or
 * ends in one helper that shows the box and returns false. The show flag changes only whether the
 * box appears, not the result. A null element passes.
 */
#include "plugin_ryl/wizards/dialog/ElementChecks.h"

#include <cmath>

#include "common/evtmgr/ParserNumber.h"
#include "common/wizard/template/WizardElement.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/wizards/dialog/PagedElement.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

HWND messageOwner(WizardSession* session) {
  return session != nullptr && session->ui() != nullptr ? session->ui()->panelWindow() : nullptr;
}

namespace {

// Returns false with or without the box, so a check can return this call directly.
bool fail(WizardSession* session, const char16_t* message, const char16_t* caption, bool show) {
  if (show) MessageBoxW(messageOwner(session), message, caption, MB_OK);
  return false;
}

}  // namespace

// A const at namespace scope is private to its file by default; the extern declaration in the
// included header is what lets other files link to this one.
const float kMaxScriptSeconds = static_cast<float>(kMaxTimeMilliseconds / 1000u);

bool checkMinMaxPair(const char* minimumKey, const char* maximumKey, const char16_t* orderMessage,
                     const char16_t* negativeMessage, WizardSession* session, WizardElement* element, bool show) {
  if (element == nullptr) return true;
  const cstring minimumText = element->getParameter(minimumKey);
  const cstring maximumText = element->getParameter(maximumKey);
  const float minimum = textToFloat(minimumText.c_str());
  const float maximum = textToFloat(maximumText.c_str());
  const char16_t* caption = trWizard(kCaptionError);
  // Runs before the test for missing values, so an empty minimum with a maximum of "-5" still
  // fails. The sign bit also catches "-0", which a comparison with 0 would let through.
  if ((!minimumText.empty() && std::signbit(minimum)) || (!maximumText.empty() && std::signbit(maximum)))
    return fail(session, negativeMessage, caption, show);
  if (minimumText.empty() || maximumText.empty()) return true;
  // Equal bounds pass: 5 and 5 is accepted, 10 and 5 is refused.
  if (minimum > maximum) return fail(session, orderMessage, caption, show);
  return true;
}

bool checkWithin(const char* key, float maximum, const char16_t* negativeMessage, const char16_t* largeMessage,
                 WizardSession* session, WizardElement* element, bool show) {
  if (element == nullptr) return true;
  const cstring text = element->getParameter(key);
  if (text.empty()) return true;
  const float value = textToFloat(text.c_str());
  const char16_t* caption = trWizard(kCaptionError);
  if (std::signbit(value)) return fail(session, negativeMessage, caption, show);
  // The maximum itself is still allowed; only a greater value fails.
  if (value > maximum) return fail(session, largeMessage, caption, show);
  return true;
}

bool checkGreaterThan(const char* key, float limit, const char16_t* message, const char16_t* caption,
                      WizardSession* session, WizardElement* element, bool show) {
  if (element == nullptr) return true;
  // The limit itself fails, and so does an empty parameter with a limit of 0, unlike in the checks
  // above, where empty passes.
  if (textToFloat(element->getParameter(key).c_str()) > limit) return true;
  return fail(session, message, caption, show);
}

bool refuseWith(WizardSession* session, const char16_t* text, bool show) {
  return fail(session, trWizard(text), trWizard(kCaptionError), show);
}
