/*
 * Turns a stored class choice such as "1|3|" into a HasClass condition for the rule language, and
 * checks the filter settings of two element kinds. Both kinds keep their state in the string
 * parameters u, r and c. Asking for the empty key builds the condition anew from c through
 * classChoice and classCondition, while other keys go straight to the base class. Each kind passes
 * its own name table, because the two number the classes differently.
 */
#include "plugin_ryl/wizards/dialog/ClassElements.h"

#include <string>

#include "plugin_ryl/wizards/dialog/ElementChecks.h"

namespace {

constexpr unsigned int kMaxChoice = 1022;
constexpr char16_t kNoClass[] = u"Select at least one object class.";
constexpr char16_t kBadFilter[] = u"The class detection filter is not valid.";

const char* classificationName(int code) {
  switch (code) {
    case 0: return "NoClass";
    case 1: return "Person";
    case 3: return "Car";
    case 5: return "Bike";
    case 6: return "Truck";
    default: return nullptr;
  }
}

const char* selectClassName(int index) {
  switch (index) {
    case 0: return "NoClass";
    case 1: return "Person";
    case 2: return "Bike";
    case 3: return "Car";
    case 4: return "Truck";
    default: return nullptr;
  }
}

}  // namespace

// A text ending in "|" brings one more round: "1|3|" gives 1 and 3, then an empty piece at
// position 4, which is skipped. Setting start one past the end stops the loop. The cut at
// kMaxChoice may fall inside a number, which is then read from the digits left.
std::vector<int> classChoice(const cstring& choice) {
  std::string text(choice.empty() ? "" : choice.c_str());
  if (text.size() > kMaxChoice) text.resize(kMaxChoice);
  std::vector<int> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(textToInt(text.substr(start, end - start).c_str()));
    start = end + 1;
  }
  return pieces;
}

// With classificationName "1|5|" becomes "HasClass( Person Bike )"; with selectClassName it
// becomes "HasClass( Person )", as 5 is no index there. Each name brings its own leading blank, so
// names stays empty exactly when no piece is known. A piece that occurs twice is written twice.
cstring classCondition(const cstring& choice, const char* (*nameOf)(int value)) {
  std::string names;
  for (const int piece : classChoice(choice)) {
    // Unknown codes are left out: their blank alone would make the condition unreadable.
    if (const char* name = nameOf(piece)) {
      names += ' ';
      names += name;
    }
  }
  if (names.empty()) return cstring();
  const std::string condition = "HasClass(" + names + " )";
  return cstring(condition.c_str(), static_cast<unsigned int>(condition.size()));
}

// ---- ClassificationElement ----

ClassificationElement::ClassificationElement() : PagedElement(kKind) {
  setDefault("title", u"Use class detection filter");
  setDefault("title2", u"Limit to objects classes which had been detected");
  setDefault("title3", u"Limit to objects classes which are currently detected");
}

ClassificationElement::~ClassificationElement() = default;

cstring ClassificationElement::getParameter(const cstring& key) {
  if (!key.empty()) return WizardElement::getParameter(key);
  return classCondition(WizardElement::getParameter("c"), classificationName);
}

void ClassificationElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}

bool ClassificationElement::validate(WizardSession* session, bool show) {
  // A filter that is not in use passes, whatever r and c hold.
  if (WizardElement::getParameter("u").empty()) return true;
  const cstring which = WizardElement::getParameter("r");
  // An unset r passes; a set one must be 1 or 2, the two values the classification page stores.
  if (!which.empty() && intParameter("r") != 1 && intParameter("r") != 2) return refuseWith(session, kBadFilter, show);
  // The condition itself is built as the test, so codes without a name, such as "2|7|", are
  // refused like an empty choice.
  if (getParameter(cstring()).empty()) return refuseWith(session, kNoClass, show);
  return true;
}

// ---- SelectClassElement ----

SelectClassElement::SelectClassElement() : PagedElement(kKind) {
  setDefault("title", u"Select class of tracking object");
}

SelectClassElement::~SelectClassElement() = default;

cstring SelectClassElement::getParameter(const cstring& key) {
  if (!key.empty()) return WizardElement::getParameter(key);
  return classCondition(WizardElement::getParameter("c"), selectClassName);
}

void SelectClassElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}

bool SelectClassElement::validate(WizardSession* session, bool show) {
  if (WizardElement::getParameter("u").empty()) return true;
  const cstring which = WizardElement::getParameter("r");
  if (!which.empty() && intParameter("r") != 1 && intParameter("r") != 2) return refuseWith(session, kBadFilter, show);
  return true;
}
