#pragma once
// The validations that the element kinds with numeric answers share. Both read the element's
// parameters with its own getParameter and, on a failure they are asked to show, put the message
// in a box owned by the plug-in's panel window.

#include "common/util/cstring.h"
#include "platform/handles.h"

class WizardElement;
class WizardSession;

// Fails with `negativeMessage` when a value that is given is below 0 (-0 too: the script takes
// no negative bound), whether or not the other one is given; when both are given, fails with
// `orderMessage` when the minimum is greater than the maximum. The messages are already
// translated.
bool checkMinMaxPair(const char* minimumKey, const char* maximumKey, const char16_t* orderMessage,
                     const char16_t* negativeMessage, WizardSession* session, WizardElement* element, bool show);
// Fails with `negativeMessage` when the parameter is given and below 0 (-0 too), with
// `largeMessage` when it is greater than `maximum`; passes when it is empty.
bool checkWithin(const char* key, float maximum, const char16_t* negativeMessage, const char16_t* largeMessage,
                 WizardSession* session, WizardElement* element, bool show);
// The longest time, in whole seconds, that the rule language takes for a time span or a
// loitering time.
extern const float kMaxScriptSeconds;
// Passes when the parameter (atof; empty or no number reads 0) is greater than `limit`.
bool checkGreaterThan(const char* key, float limit, const char16_t* message, const char16_t* caption,
                      WizardSession* session, WizardElement* element, bool show);
// Shows a translated text in the session's error box (titled "Error") when `show` is set; false.
bool refuseWith(WizardSession* session, const char16_t* text, bool show);
// The panel window that owns the session's message boxes (null without one).
HWND messageOwner(WizardSession* session);
