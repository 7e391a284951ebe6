/*
 * Holds the answers of the counting tasks as element parameters and brings them into the form the
 * script needs. Values are cleaned at two points: names when they are stored, in setParameter, and
 * the maximum, the line ids and the display position when they are read, in getParameter. The
 * three elements with a page leave its creation to createKindPage; the position element has none
 * and works out its text from the live document on each read.
 */
#include "plugin_ryl/wizards/dialog/CounterElements.h"

#include <string>
#include <string_view>

#include "common/wizard/task_model/RuleScriptDocument.h"
#include "plugin_ryl/wizards/dialog/GeometryElements.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"

namespace {

// One key for each of the four counter rows; a name stored under a key not listed here would reach
// the parameters uncut and with its quotes.
bool isNameKey(const cstring& key) { return key == "t1" || key == "t2" || key == "t3" || key == "t4"; }

}  // namespace

// ---- Settings ----

CounterSettingsWizardElement::CounterSettingsWizardElement() : PagedElement(kKind) {
  setAttribute("title1", cwstring());
  setDefault("title2", u"Alarm on maximum value");
  setDefault("title3", u"Maximum value");
  setDefault("title4", u"Restart counting");
  setDefault("title5", u"Stop upon reaching the maximum");
}

CounterSettingsWizardElement::~CounterSettingsWizardElement() = default;

cstring CounterSettingsWizardElement::getParameter(const cstring& key) {
  const cstring value = WizardElement::getParameter(key);
  if (!(key == "m")) return value;
  // Checked on reading, so a value that did not come from the page is covered too: text that is no
  // whole number gives the default, and so does an empty result of wholeNumberWithin. The template
  // therefore gets a number in either case.
  if (!isWholeNumber(value)) return cstring(kDefaultMaximum);
  const std::string_view digits(value.c_str());
  const cstring whole = wholeNumberWithin(std::u16string(digits.begin(), digits.end()), kLargestMaximum);
  return whole.empty() ? cstring(kDefaultMaximum) : whole;
}

void CounterSettingsWizardElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}

// ---- Trigger ----

CounterTriggerWizardElement::CounterTriggerWizardElement() : PagedElement(kKind) {
  setDefault("title1", u"Crossing lines");
  setDefault("title2", u"Entering field");
}

CounterTriggerWizardElement::~CounterTriggerWizardElement() = default;

bool CounterTriggerWizardElement::setParameter(const cstring& key, const cstring& value) {
  // The task name is cleaned on its way in, so getParameter needs no override for it.
  return WizardElement::setParameter(key, key == "n" ? scriptSafeName(value) : value);
}

void CounterTriggerWizardElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}

// ---- Description ----

CounterDescriptionWizardElement::CounterDescriptionWizardElement() : PagedElement(kKind) {
  for (const char* name : {"title1", "title2", "title3", "title4"}) setDefault(name, u"Counter name");
}

CounterDescriptionWizardElement::~CounterDescriptionWizardElement() = default;

bool CounterDescriptionWizardElement::setParameter(const cstring& key, const cstring& value) {
  // A counter's name is shown on the video and stands quoted in the script: at most 30
  // characters, without a quote or a line break, whether typed, pasted or read back.
  if (isNameKey(key)) return WizardElement::setParameter(key, cutToCharacters(scriptSafeName(value), kMaxNameLength));
  return WizardElement::setParameter(key, value);
}

cstring CounterDescriptionWizardElement::getParameter(const cstring& key) {
  const cstring value = WizardElement::getParameter(key);
  // There is no fourth line key: the counter inside the room has a name but no line of its own.
  return key == "s1" || key == "s2" || key == "s3" ? geometryIdText(value) : value;
}

void CounterDescriptionWizardElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}

// ---- Position ----

CounterPositionElement::CounterPositionElement(const RuleScriptDocument* document)
    : PagedElement(kKind), m_document(document) {}

CounterPositionElement::~CounterPositionElement() = default;

cstring CounterPositionElement::getParameter(const cstring& key) {
  const int id = textToInt(key.c_str());
  // Grid place by id, filling a column downwards before the next begins 58 to the right. Id 1
  // gives (4, 4), id 11 gives (4, 104), and id 12 starts the second column at (62, 4). The integer
  // division must come before the multiplication, or the columns would drift. A position record
  // found below replaces both values.
  long x = (static_cast<long>(id) - 1) / 11 * 58 + 4;
  long y = (static_cast<long>(id) - 1) % 11 * 10 + 4;
  const RuleScriptDocument* document = m_document;
  if (document != nullptr) {
    if (const GeometryRecord* record = document->findGeometry(id, geometrykind::CounterPosition)) {
      x = record->counter.x;
      y = record->counter.y;
    }
    const CoordinateScaler& frame = document->frame();
    // Only an active, transformed frame converts the point, and the result then has three
    // decimals; otherwise, or without a document, the whole image coordinates are written as they
    // are.
    if (frame.isActive() && frame.isTransformed()) {
      return (cstring("TopLeft(") + cstring::fromDouble(frame.toScriptX(static_cast<int>(x)), "%.3f") + cstring(",") +
              cstring::fromDouble(frame.toScriptY(static_cast<int>(y)), "%.3f") + cstring(")"))
          .copy();
    }
  }
  return (cstring("TopLeft(") + cstring::fromLong(x) + cstring(",") + cstring::fromLong(y) + cstring(")")).copy();
}
