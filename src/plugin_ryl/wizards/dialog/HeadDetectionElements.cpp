/*
 * Turns the answers of two filter pages into condition text for the task script. For heads, "u"
 * switches the filter on and "r" picks the option, with "d1" and "d2" as the width limits of
 * option 2 and "s1" and "s2" as those of option 3. For idle and removed objects "r" alone picks
 * one word. getParameter() stays lenient and yields usable text or nothing, while validate() is
 * the step that tells the user about a bad answer.
 */
#include "plugin_ryl/wizards/dialog/HeadDetectionElements.h"

#include <string>
#include <utility>

#include "plugin_ryl/wizards/dialog/ElementChecks.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

constexpr unsigned int kMaxMessages = 255;

bool isWidthKey(const cstring& key) { return key == "d1" || key == "d2" || key == "s1" || key == "s2"; }


}  // namespace

// ---- Head detection ----

HeadDetectionElement::HeadDetectionElement() : PagedElement(kKind) {
  setDefault("title", u"Use head detection filter");
  setDefault("title2", u"Limit to objects where no head has been detected");
  setDefault("title3", u"Limit to objects with a largest head width between");
  setDefault("title4", u"Min.");
  setDefault("title5", u"Max.");
  setDefault("title6", u"Limit to objects which show a head in the current frame with a head width between");
  setDefault("title7", u"Min.");
  setDefault("title8", u"Max.");
}

HeadDetectionElement::~HeadDetectionElement() = default;

// The empty key yields the whole condition. Other keys are read through the base class by name, as
// an unqualified call would come back here without end. A width such as "12a" reads as empty and
// so counts as an open limit.
cstring HeadDetectionElement::getParameter(const cstring& key) {
  if (key.empty()) return fragment();
  const cstring value = WizardElement::getParameter(key);
  return isWidthKey(key) && !isWholeNumber(value) ? cstring() : value;
}

// With u = 1, r = 2, d1 = 20 and d2 empty the result is "HadFace and MaxFaceWidth within(20,*)".
// An empty "u" or "r" means no condition at all.
cstring HeadDetectionElement::fragment() {
  if (WizardElement::getParameter("u").empty() || WizardElement::getParameter("r").empty()) return cstring();
  const auto range = [this](const char* name, const char* minimumKey, const char* maximumKey) {
    cstring minimum = getParameter(minimumKey);
    cstring maximum = getParameter(maximumKey);
    // With no limit on either side the range is dropped and the bare "HadFace" or "HasFace"
    // remains.
    if (minimum.empty() && maximum.empty()) return cstring();
    // Widths in the wrong order (a hand-edited annotation; validation reports them on Next)
    // are written in order, so that the task still compiles.
    if (!minimum.empty() && !maximum.empty() && textToInt(minimum.c_str()) > textToInt(maximum.c_str())) {
      // The limits 90 and 30 are written as within(30,90).
      std::swap(minimum, maximum);
    }
    return cstring(" and ") + cstring(name) + cstring(" within(") + (minimum.empty() ? cstring("0") : minimum) +
           cstring(",") + (maximum.empty() ? cstring("*") : maximum) + cstring(")");
  };
  switch (intParameter("r")) {
    case 1: return cstring("!HadFace");
    case 2: return (cstring("HadFace") + range("MaxFaceWidth", "d1", "d2")).copy();
    case 3: return (cstring("HasFace") + range("FaceWidth", "s1", "s2")).copy();
    default: return cstring();
  }
}

void HeadDetectionElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}

bool HeadDetectionElement::validate(WizardSession* session, bool show) {
  if (WizardElement::getParameter("u").empty() || WizardElement::getParameter("r").empty()) return true;
  const int option = intParameter("r");
  // Option 1 uses no widths, so there is nothing to check. An option other than 1 to 3 leaves both
  // texts empty below and passes as well.
  if (option == 1) return true;
  cstring minimum;
  cstring maximum;
  if (option == 2) {
    minimum = getParameter("d1");
    maximum = getParameter("d2");
  } else if (option == 3) {
    minimum = getParameter("s1");
    maximum = getParameter("s2");
  }
  WizardUiIfc* ui = session != nullptr ? session->ui() : nullptr;
  // Without a UI both limits are 0, so every width except 0 counts as outside.
  const int lower = ui != nullptr ? ui->faceWidthFromFraction(kLowestFraction) : 0;
  const int upper = ui != nullptr ? ui->faceWidthFromFraction(kHighestFraction) : 0;
  // An empty text is an open limit and is never outside.
  const auto outside = [&](const cstring& text) {
    const int value = textToInt(text.c_str());
    return !text.empty() && (value < lower || value > upper);
  };
  std::u16string messages;
  const auto add = [&messages](const std::u16string& line) {
    // The line break counts towards the limit. A line that does not fit is left out whole, so no
    // message is cut in the middle.
    if (messages.size() + line.size() + 1 <= kMaxMessages) messages += line + u"\n";
  };
  if (outside(minimum))
    add(fillPlaceholders(trWizard(u"The minimum head width must be between %d and %d."), {decimalText(lower), decimalText(upper)}));
  if (outside(maximum))
    add(fillPlaceholders(trWizard(u"The maximum head width must be between %d and %d."), {decimalText(lower), decimalText(upper)}));
  // Compared only when both are given, because an open limit has no order.
  if (!minimum.empty() && !maximum.empty() && textToInt(minimum.c_str()) > textToInt(maximum.c_str()))
    add(trWizard(u"The minimum value for head width must not be greater than the maximum value."));
  // With `show` off the page passes even if messages were gathered; fragment() puts reversed
  // widths in order by itself.
  if (messages.empty() || !show) return true;
  showWizardMessage(messageOwner(session), messages, kCaptionError);
  return false;
}

// ---- Idle and removed objects ----

IdleRemovedElement::IdleRemovedElement(std::int32_t kind) : PagedElement(kind) {
  // Any kind other than kIdleKind gets the captions for removed objects, the same split that
  // getParameter() makes.
  const bool idle = kind == kIdleKind;
  setDefault("title", u"Select the type of object to filter for:");
  setDefault("title2", idle ? u"All idle objects" : u"All removed objects");
  setDefault("title3", idle ? u"Only stopped objects" : u"Only started objects");
  setDefault("title4", idle ? u"Only placed objects" : u"Only taken objects");
}

IdleRemovedElement::~IdleRemovedElement() = default;

cstring IdleRemovedElement::getParameter(const cstring& key) {
  if (!key.empty()) return WizardElement::getParameter(key);
  static constexpr const char* kIdle[] = {"Idled", "Stopped", "Placed"};
  static constexpr const char* kRemoved[] = {"Removed", "Started", "Taken"};
  // As an unsigned number a negative answer becomes huge (-1 turns into 4294967295), so the single
  // test against 2 keeps the index inside the tables at both ends.
  const auto choice = static_cast<unsigned int>(intParameter("r"));
  if (choice > 2) return cstring();
  // "r" is the position in the table, so kind 30 with r = 1 gives "Started". The order of the
  // words must match that of the page's options.
  return cstring(getKind() == kIdleKind ? kIdle[choice] : kRemoved[choice]);
}

void IdleRemovedElement::createPage(WizardSession* session, CWnd* parentWindow) { createKindPage(session, parentWindow); }

bool IdleRemovedElement::validate(WizardSession* session, bool show) {
  // No answer yet is accepted; only a number outside 0 to 2 is refused.
  if (WizardElement::getParameter("r").empty() || static_cast<unsigned int>(intParameter("r")) <= 2) return true;
  return refuseWith(session, u"The chosen type of object is not valid.", show);
}
