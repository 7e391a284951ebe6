#pragma once
// The validations that the element kinds with numeric answers share. Both read the element's
// parameters with its own getParameter and, on a failure they are asked to show, put the message
// in a box owned by the plug-in's panel window.

#include "common/util/cstring.h"
#include "platform/handles.h"

class WizardElement;
class WizardSession;

// Passes when either value is empty; otherwise fails with `negativeMessage` when one is below 0
// and with `orderMessage` when the minimum is greater than the maximum. The messages are
// already translated.
bool checkMinMaxPair(const char* minimumKey, const char* maximumKey, const char16_t* orderMessage,
                     const char16_t* negativeMessage, WizardSession* session, WizardElement* element, bool show);
// Passes when the parameter (atof; empty or no number reads 0) is greater than `limit`.
bool checkGreaterThan(const char* key, float limit, const char16_t* message, const char16_t* caption,
                      WizardSession* session, WizardElement* element, bool show);
// Shows a translated text in the session's error box (titled "Error") when `show` is set; false.
bool refuseWith(WizardSession* session, const char16_t* text, bool show);
// The panel window that owns the session's message boxes (null without one).
HWND messageOwner(WizardSession* session);
