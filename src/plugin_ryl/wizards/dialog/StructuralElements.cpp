/*
 * Supplies wizard answers that come from the document, the plug-in's state or other elements.
 * Answers travel as text through getParameter, where an empty text means "no" or "nothing
 * available". Reading is not always free of effects: the first request to EIDCreatorElement
 * reserves an id in the shared working document, and later requests return the stored one.
 * CopyElement uses the createPage call to move answers and opens no window, so its source must
 * have its answers by then.
 */
#include "plugin_ryl/wizards/dialog/StructuralElements.h"

#include "common/wizard/task_model/RuleScriptDocument.h"
#include "common/wizard/template/WizardTemplate.h"
#include "plugin_ryl/wizards/dialog/CalibWizard.h"
#include "plugin_ryl/wizards/dialog/ElementChecks.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

constexpr char16_t kNoFreeId[] = u"No free id is left for this task.";

}  // namespace

// ---- EIDCreatorElement ----

EIDCreatorElement::EIDCreatorElement(RuleScriptDocument* document, std::uint16_t taskId, int isexternal, int eidtype)
    : PagedElement(kKind), m_external(isexternal != 0), m_idKind(eidtype), m_document(document) {
  // Only the value 1 stores the task's own id, which getParameter then returns without searching
  // the masks. Another non-zero value merely sets m_external, which is handed to findFreeId.
  if (isexternal == 1) setParameter(cstring(), cstring::fromLong(taskId));
}

EIDCreatorElement::~EIDCreatorElement() = default;

cstring EIDCreatorElement::getParameter(const cstring&) {
  const cstring stored = WizardElement::getParameter(cstring());
  // A kept id that is no script id (a hand-edited annotation) is allocated anew.
  if (scriptIdOf(stored.c_str()) != 0) return stored;
  // An unknown kind gets an empty answer here, yet validate lets it pass, since no id was owed.
  if (m_document == nullptr || m_idKind < kAnyState || m_idKind > kCounter) return cstring();
  IdMaskSet& masks = m_document->idMasks();
  IdMaskTriple& states = masks.triple(0);
  IdMask& simple = states.mask(RuleScriptDocument::kSimpleStateIds);
  IdMask& events = states.mask(RuleScriptDocument::kEventIds);
  IdMask& counters = masks.triple(1).mask(RuleScriptDocument::kCounterIds);
  int id = 0;
  switch (m_idKind) {
    case kAnyState: id = states.findFreeId(m_external); break;
    case kSimpleState: id = simple.findFreeId(m_external); break;
    case kEvent: id = events.findFreeId(m_external); break;
    default: id = counters.findFreeId(m_external); break;
  }
  // Leaving before anything is marked or stored lets a later request search again, for example
  // after an id has become free.
  if (id == 0) return cstring();  // no id 0 ever reaches the script
  // An id for any state is marked as both event and simple state. If it is 7, a later request of
  // either kind finds 7 taken.
  switch (m_idKind) {
    case kAnyState:
      events.set(id, true);
      simple.set(id, true);
      break;
    case kSimpleState: simple.set(id, true); break;
    case kEvent: events.set(id, true); break;
    default: counters.set(id, true); break;
  }
  // Storing the id makes the next request return it at the top instead of using up another.
  setParameter(cstring(), cstring::fromLong(id));
  return WizardElement::getParameter(cstring());
}

// Asking for the parameter may itself allocate the id, so even a check with show false can change
// the working document.
bool EIDCreatorElement::validate(WizardSession* session, bool show) {
  if (m_idKind < kAnyState || m_idKind > kCounter || !getParameter(cstring()).empty()) return true;
  return refuseWith(session, kNoFreeId, show);
}

// ---- CapabilityElement ----

CapabilityElement::CapabilityElement(const std::uint32_t capabilityRecord[4], std::uint8_t capabilityFlag)
    : PagedElement(kKind), m_capabilityRecord{}, m_capabilityFlag(capabilityFlag) {
  // A null record is accepted and gives four zeros.
  for (int i = 0; i < 4; ++i) m_capabilityRecord[i] = capabilityRecord != nullptr ? capabilityRecord[i] : 0;
}

CapabilityElement::~CapabilityElement() = default;

cstring CapabilityElement::getParameter(const cstring& key) {
  if (key == "normal") return m_capabilityFlag != 1 ? cstring("true") : cstring();
  return WizardElement::getParameter(key);
}

// ---- CheckStateElement ----

CheckStateElement::CheckStateElement(WizardUiIfc* ui) : PagedElement(kKind), m_ui(ui) {}

CheckStateElement::~CheckStateElement() = default;

cstring CheckStateElement::getParameter(const cstring& key) {
  if (m_ui == nullptr || key.empty()) return cstring();
  // The conditions are fetched on every call, so an answer follows the plug-in's settings as they
  // change.
  const WizardConditions c = m_ui->conditions();
  // Tests the second-lowest byte of the algorithm id: 0x0F03 shifted by 8 gives 0x0F and matches,
  // 0x1003 gives 0x10 and does not.
  const bool referenceImage = ((c.algorithmId >> 8) & 0xFFu) == 0x0F;
  bool holds = false;
  if (key == "class") {
    holds = referenceImage && c.calibrationInUse && c.trackingMode == 2;
  } else if (key == "head") {
    holds = (c.trackingFlags & 0x08) != 0;
  } else if (key == "config") {
    holds = c.configMode;
  } else if (key == "bev") {
    holds = (c.trackingFlags & 0x04) != 0;
  } else if (key == "calib") {
    holds = c.calibrationInUse;
  } else if (key == "ri") {
    holds = referenceImage;
  }
  return holds ? key.copy() : cstring();
}

// ---- CopyElement ----

namespace {

// hasKey records that a bracket was found; key can still be empty when the quotes are missing or
// enclose nothing.
struct CopyPath {
  cstring path;
  cstring key;
  bool hasKey = false;
};

// "path['key']" into its parts: the key between the first quote after "[" and the next one.
CopyPath splitCopyPath(const cstring& text) {
  CopyPath out;
  const unsigned int bracket = text.find('[');
  if (bracket >= text.length()) {
    out.path = text;
    return out;
  }
  out.hasKey = true;
  // substr takes the first and the last index, both included. A bracket at 0 needs its own case
  // because bracket - 1 would wrap around in unsigned arithmetic.
  out.path = bracket == 0 ? cstring() : text.substr(0, bracket - 1);
  const unsigned int open = text.find('\'', bracket);
  const unsigned int close = open < text.length() ? text.find('\'', open + 1) : text.size();
  // For "ab['k']" the bracket is at 2 and the quotes at 3 and 5, so the path is characters 0 to 1
  // and the key character 4.
  if (open < text.length() && close < text.length() && close > open + 1) out.key = text.substr(open + 1, close - 1);
  return out;
}

// The value part of an annotation entry "path=value": without "(" ")" when it has them.
cstring valuePart(const cstring& entry) {
  const unsigned int equals = entry.find('=');
  if (equals >= entry.length() || equals + 1 >= entry.length()) return cstring();
  cstring value = entry.substr(equals + 1, entry.length() - 1);
  if (value.length() >= 2 && value.at(0) == '(' && value.at(value.length() - 1) == ')') {
    // From "x=(5)" the value is "(5)", and characters 1 to 1 leave "5". A bare "()" is handled
    // apart, since its range would run from 1 to 0.
    value = value.length() == 2 ? cstring() : value.substr(1, value.length() - 2);
  }
  return value;
}

}  // namespace

CopyElement::CopyElement(const cstring& from, const cstring& to)
    : PagedElement(kKind), m_from(from.copy()), m_to(to.copy()) {}

CopyElement::~CopyElement() = default;

void CopyElement::createPage(WizardSession* session, CWnd*) {
  if (session == nullptr || session->getTemplate() == nullptr) return;
  const CopyPath from = splitCopyPath(m_from);
  const CopyPath to = splitCopyPath(m_to);
  WizardTemplate& tmpl = *session->getTemplate();
  const smart_ptr<WizardElement> source = tmpl.findElementByPath(from.path);
  const smart_ptr<WizardElement> target = tmpl.findElementByPath(to.path);
  if (!source || !target) return;
  // A key on just one side is not enough: the copy then falls through to all answers. Unlike that
  // path, this one also copies an empty value over the target's.
  if (from.hasKey && to.hasKey) {
    target->setParameter(to.key, source->getParameter(from.key).copy());
    return;
  }
  // The "x" only fills the place of the path before the equals sign, and valuePart removes it
  // again.
  const cstring value = valuePart(source->writeValues(cstring("x")));
  if (!value.empty()) target->readValues(value);
}

// ---- CalibWizardElement ----

CalibWizardElement::CalibWizardElement() : PagedElement(kKind) {
  setDefault("title", u"Calibration");
  setDefault("subtitle",
             u"Perfect camera calibration is essential for this task to give best results. Press F1 for more "
             u"information.");
}

CalibWizardElement::~CalibWizardElement() = default;

cstring CalibWizardElement::getParameter(const cstring& key) {
  if (key.empty()) return cstring();
  return WizardElement::getParameter(key);
}

void CalibWizardElement::createPage(WizardSession* session, CWnd* parentWindow) { createKindPage(session, parentWindow); }

bool CalibWizardElement::validate(WizardSession*, bool show) {
  // Leaving by Next, Previous or Finish: a camera that the task cannot work with is questioned
  // first, and the page stays when the user wants to correct it.
  auto* page = dynamic_cast<CCalibWizard*>(getPage());
  // The order of the tests matters: a silent check or a page without a window passes before
  // confirmCameraForTask could question the user.
  return !show || page == nullptr || page->m_hWnd == nullptr || page->confirmCameraForTask();
}
