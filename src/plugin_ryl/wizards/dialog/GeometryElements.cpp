/*
 * Defines the wizard elements that choose lines, fields, crowd fields or routes, and the one for
 * crowd density. Constructors set the default titles, and createPage passes on to the shared page
 * creation. Parameters are filtered when they are read: a stored text that is no usable geometry
 * ID comes back empty, so readers see the same as for no choice.
 */
#include "plugin_ryl/wizards/dialog/GeometryElements.h"

namespace {

// Nine digits give at most 999999999, which fits a 32-bit int; ten digits could overflow in the
// conversion.
constexpr unsigned int kMaxIdDigits = 9;

}  // namespace

// Returns the text unchanged if it is a positive decimal number, otherwise an empty text. "12"
// stays "12" and "007" stays "007", while "0", "-3", "1.5" and "1234567890" become empty. Length
// and digits are tested first, so the conversion sees only text it can represent.
cstring geometryIdText(const cstring& value) {
  const unsigned int length = value.length();
  if (length == 0 || length > kMaxIdDigits) return cstring();
  for (unsigned int i = 0; i < length; ++i) {
    if (value.at(i) < '0' || value.at(i) > '9') return cstring();
  }
  return textToInt(value.c_str()) > 0 ? value : cstring();
}

// ---- Lines ----

SelectLinesElement::SelectLinesElement() : PagedElement(kKind) {
  setDefault("title", u"Select first line or create a new one:");
  setDefault("title2", u"Select second line or create a new one:");
  setDefault("title3", u"Select third line or create a new one:");
  setDefault("title4", u"Properties of the selected line:");
  setDefault("title5", u"Debounce time [s]");
  setDefault("title6", u"Direction");
}

SelectLinesElement::~SelectLinesElement() = default;

cstring SelectLinesElement::getParameter(const cstring& key) {
  const cstring value = WizardElement::getParameter(key);
  // Only the three line IDs are filtered; other keys come back as stored.
  return isOneOf(key, {"s1", "s2", "s3"}) ? geometryIdText(value) : value;
}

void SelectLinesElement::createPage(WizardSession* session, CWnd* parentWindow) { createKindPage(session, parentWindow); }

// ---- Fields ----

FieldSelectionElement::~FieldSelectionElement() = default;

cstring FieldSelectionElement::getParameter(const cstring& key) {
  const cstring value = WizardElement::getParameter(key);
  // The chosen field is stored under the empty key, so only that key is treated as an ID.
  return key.empty() ? geometryIdText(value) : value;
}

void FieldSelectionElement::createPage(WizardSession* session, CWnd* parentWindow) { createKindPage(session, parentWindow); }

SelectAreaElement::SelectAreaElement() : FieldSelectionElement(kKind) {
  setDefault("title", u"Select a field or create a new one:");
  setDefault("title2", u"Properties of the selected field:");
  setDefault("title3", u"Debounce time [s]");
}

RemovedObjectElement::RemovedObjectElement() : FieldSelectionElement(kKind) {
  setDefault("title", u"Select a field or create a new one:");
}

IdleObjectElement::IdleObjectElement() : FieldSelectionElement(kKind) {
  setDefault("title", u"Select a field or create a new one:");
  setDefault("title2", u"Value in Global Settings:");
  setDefault("title3", u"Debounce time [s]");
}

// ---- Crowd fields and density ----

SelectCrowdAreaElement::SelectCrowdAreaElement() : PagedElement(kKind) {
  setDefault("title", u"Select a crowd field:");
}

SelectCrowdAreaElement::~SelectCrowdAreaElement() = default;

cstring SelectCrowdAreaElement::getParameter(const cstring& key) {
  const cstring value = WizardElement::getParameter(key);
  // The same rule as in FieldSelectionElement, repeated because this class derives from
  // PagedElement directly; a change to one does not reach the other.
  return key.empty() ? geometryIdText(value) : value;
}

void SelectCrowdAreaElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}

CrowdDensityElement::CrowdDensityElement() : PagedElement(kKind) {
  setDefault("title", u"Define the threshold of the crowd density.");
  setDefault("title2", u"Crowd density");
  setDefault("title3", u"Low");
  setDefault("title4", u"High");
  setDefault("title5", u"Debounce time [s]");
  setDefault("title6", u"Smoothing time [s]");
  // The limit is written out in the text, so this title and the next must change together with
  // kMaxTime of CrowdDensityDialog.
  setDefault("title7", u"Maximum time is 120 seconds.");
  setDefault("title8", u"Maximum time is 120 seconds.");
}

CrowdDensityElement::~CrowdDensityElement() = default;

cstring CrowdDensityElement::getParameter(const cstring& key) {
  const cstring value = WizardElement::getParameter(key);
  // The two thresholds and the two times are filtered as numbers; the choice in r and the mark in
  // f1 come back as stored.
  return isOneOf(key, {"g2", "g3", "f2", "f3"}) ? numberOrEmpty(value) : value;
}

void CrowdDensityElement::createPage(WizardSession* session, CWnd* parentWindow) { createKindPage(session, parentWindow); }

// ---- Routes ----

SelectTrajectoryElement::SelectTrajectoryElement() : PagedElement(kKind) {
  setDefault("title", u"Select a route or create a new one:");
  setDefault("title2", u"Properties of the selected route:");
  setDefault("title3", u"Min. match [%]");
  setDefault("title4", u"Max. gap [%]");
  setDefault("title5", u"Direction");
}

SelectTrajectoryElement::~SelectTrajectoryElement() = default;

bool SelectTrajectoryElement::setParameter(const cstring& key, const cstring& value) {
  // Any key other than the empty one and "id" is refused, and nothing is stored.
  if (!key.empty() && !(key == "id")) return false;
  // Both accepted keys write to "id": after setting "7" under the empty key, reading "id" gives
  // "7". The value is stored unchecked and filtered on reading.
  return WizardElement::setParameter(cstring("id"), value);
}

cstring SelectTrajectoryElement::getParameter(const cstring& key) {
  // Must map the empty key just as setParameter does, or a route stored under it would not be
  // found again.
  const cstring value = WizardElement::getParameter(key.empty() ? cstring("id") : key);
  return key.empty() || key == "id" ? geometryIdText(value) : value;
}

void SelectTrajectoryElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}
