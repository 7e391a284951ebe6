/*
 * Runs the two wizard pages on which the user picks object classes, and keeps the element
 * parameters u, r and c in step with the controls. The classification page holds the detected
 * classes in two sets, available and chosen; a class moves from one to the other, then both lists
 * and c are rebuilt from the sets. The class page has no such sets: its check boxes are the state,
 * c is rewritten at each click and read back when the page is shown. What the configuration can
 * detect comes from the session's user interface object.
 */
#include "plugin_ryl/wizards/dialog/ClassPages.h"

#include <string>

#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/wizards/dialog/ClassElements.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

// The tracking settings and the tracking mode of the configuration.
constexpr std::uint16_t kTagTracking = 9;
constexpr std::uint16_t kTagTrackingMode = 70;
constexpr std::uint8_t kEnhancedTracking = 2;
constexpr std::uint8_t kBirdsEyeTracking = 3;
// The chosen list can hold no more than the five classes of kDetectedClasses, so five places take
// any selection. A class added to that table needs a larger buffer here.
constexpr int kMaxSelected = 5;

// The classes a configuration can detect: their code, the object-class bit that offers them
// (0: always) and the class index of the class page.
struct DetectedClass {
  int code;
  std::uint8_t bit;
  int index;
};
// Code and index differ for some classes: bike is code 5 but index 2, truck code 6 but index 4.
// The index must match the position in SelectClassDialog::kBoxIds. Object-class bits of 0xC0, for
// instance, offer codes 0, 1 and 3.
constexpr DetectedClass kDetectedClasses[] = {{0, 0, 0}, {1, 0x80, 1}, {5, 0x20, 2}, {3, 0x40, 3}, {6, 0x10, 4}};

WizardConditions factsOf(WizardSession* session) {
  WizardUiIfc* ui = session != nullptr ? session->ui() : nullptr;
  return ui != nullptr ? ui->conditions() : WizardConditions{};
}

// Without a session or its interface the state is 0, the same as for a tag that is not set, so the
// class page then leaves the enabling of its boxes alone.
std::uint8_t tagStateOf(WizardSession* session, std::uint16_t tag) {
  WizardUiIfc* ui = session != nullptr ? session->ui() : nullptr;
  return ui != nullptr ? ui->tagState(tag) : 0;
}

}  // namespace

// ---- Classification ----

BEGIN_MESSAGE_MAP(ClassificationDialog, CWizardDialog)
  ON_BN_CLICKED(kIdFilter, &ClassificationDialog::OnFilter)
  ON_BN_CLICKED(kIdHadBeenDetected, &ClassificationDialog::OnHadBeenDetected)
  ON_BN_CLICKED(kIdCurrentlyDetected, &ClassificationDialog::OnCurrentlyDetected)
  ON_BN_CLICKED(kIdRemove, &ClassificationDialog::OnRemove)
  ON_CBN_SELCHANGE(kIdAvailable, &ClassificationDialog::OnAvailableChanged)
  ON_MESSAGE(wizardmsg::kElementPageShown, &ClassificationDialog::OnElementPageShown)
END_MESSAGE_MAP()

const char16_t* ClassificationDialog::className(int code) {
  switch (code) {
    case 0: return u"not classified";
    case 1: return u"person";
    case 2: return u"face";
    case 3: return u"car";
    case 4: return u"group";
    case 5: return u"bike";
    case 6: return u"truck";
    case 7: return u"small object";
    default: return u"";
  }
}

ClassificationDialog::ClassificationDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  m_session = session;
  m_we = element;
  const std::uint8_t bits = factsOf(session).objectClassBits;
  for (const DetectedClass& c : kDetectedClasses) {
    if (c.bit == 0 || (bits & c.bit) != 0) m_available.insert(c.code);
  }
  // The window is opened last, because OnInitDialog reads m_session and m_we and fills the
  // drop-down list from m_available.
  openPageWindow(*this, kTemplate, parent, element);
}

ClassificationDialog::~ClassificationDialog() = default;

void ClassificationDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdAvailable, m_availableBox);
  DDX_Control(exchange, kIdChosen, m_chosenBox);
}

BOOL ClassificationDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  setItemAttribute(m_hWnd, kIdFilter, m_we, "title");
  setItemAttribute(m_hWnd, kIdHadBeenDetected, m_we, "title2");
  setItemAttribute(m_hWnd, kIdCurrentlyDetected, m_we, "title3");
  m_chosenCodes.clear();
  m_availableCodes.clear();
  fillAvailable();
  return TRUE;
}

// Appends without clearing, so callers must have emptied the box and m_availableCodes. Position i
// in the box has to be position i in the vector, because OnAvailableChanged looks the code up by
// position; this holds as long as the control does not sort its entries itself.
void ClassificationDialog::fillAvailable() {
  for (const int code : m_available) {
    m_availableBox.AddString(className(code));
    m_availableCodes.push_back(code);
  }
}

// The sets are the source and the lists, code vectors and c are derived from them, so this must
// follow each change of the sets. Chosen classes 5 and 1 are stored as "1|5|", since a set runs in
// ascending order.
void ClassificationDialog::rebuildLists() {
  m_availableBox.ResetContent();
  m_chosenBox.ResetContent();
  m_availableCodes.clear();
  m_chosenCodes.clear();
  fillAvailable();
  std::string text;
  for (const int code : m_chosen) {
    m_chosenBox.AddString(className(code));
    m_chosenCodes.push_back(code);
    text += std::to_string(code) + "|";
  }
  // No class left is no choice: the filter then names none.
  storeParameter(m_we, "c", cstring(text.c_str(), static_cast<unsigned int>(text.size())));
}

// Erasing first makes the result reliable: a code that is not detected, or has already been moved,
// is missing from the source set and changes nothing. A class is therefore in one of the two sets
// at a time.
bool ClassificationDialog::moveClass(int code, bool toChosen) {
  std::set<int>& from = toChosen ? m_available : m_chosen;
  std::set<int>& to = toChosen ? m_chosen : m_available;
  if (from.erase(code) == 0) return false;
  to.insert(code);
  return true;
}

void ClassificationDialog::OnAvailableChanged() {
  const int index = m_availableBox.GetCurSel();
  // No selection (CB_ERR) is no choice.
  if (index < 0 || static_cast<std::size_t>(index) >= m_availableCodes.size()) return;
  // Picking an entry moves it at once, with no separate button for adding. The code is passed by
  // value, so clearing the vector in rebuildLists does not affect it.
  if (moveClass(m_availableCodes[static_cast<std::size_t>(index)], true)) rebuildLists();
}

void ClassificationDialog::OnRemove() {
  int selected[kMaxSelected] = {};
  const LRESULT count = ::SendMessageW(m_chosenBox.m_hWnd, LB_GETSELITEMS, kMaxSelected, reinterpret_cast<LPARAM>(selected));
  bool moved = false;
  // An error result (LB_ERR, -1) runs no round. The positions refer to the list as it was when
  // read, so the lists are rebuilt after the loop and not within it.
  for (LRESULT i = count; i-- > 0;) {
    const int index = selected[i];
    if (index < 0 || static_cast<std::size_t>(index) >= m_chosenCodes.size()) continue;
    // moveClass stands before the || so that it is called for every selected entry; the other way
    // round, the first success would skip the rest.
    moved = moveClass(m_chosenCodes[static_cast<std::size_t>(index)], false) || moved;
  }
  if (moved) rebuildLists();
}

// Choosing either button also switches the filter on, in u as well as in its check box, so the
// stored choice and the controls agree.
void ClassificationDialog::chooseRadio(int id, const char* which) {
  if (m_we == nullptr) return;
  storeParameter(m_we, "u", cstring("1"));
  storeParameter(m_we, "r", cstring(which));
  checkItem(m_hWnd, kIdFilter, true);
  checkItem(m_hWnd, kIdHadBeenDetected, id == kIdHadBeenDetected);
  checkItem(m_hWnd, kIdCurrentlyDetected, id == kIdCurrentlyDetected);
}

void ClassificationDialog::OnHadBeenDetected() { chooseRadio(kIdHadBeenDetected, "2"); }
void ClassificationDialog::OnCurrentlyDetected() { chooseRadio(kIdCurrentlyDetected, "1"); }

// Serves both a click on the switch and the showing of the page. Switching off clears u but keeps
// r, c and the lists, so switching on again brings back the earlier choice. An r other than 2, the
// empty one included, selects the currently detected classes and is stored as 1.
void ClassificationDialog::OnFilter() {
  if (m_we == nullptr) return;
  if (!isItemChecked(m_hWnd, kIdFilter)) {
    storeParameter(m_we, "u", cstring());
    checkItem(m_hWnd, kIdHadBeenDetected, false);
    checkItem(m_hWnd, kIdCurrentlyDetected, false);
    if (m_session != nullptr && m_session->ui() != nullptr) m_session->ui()->setPageEditor(31);
    return;
  }
  storeParameter(m_we, "u", cstring("1"));
  const cstring which = parameterOf(m_we, "r");
  if (!which.empty() && textToInt(which.c_str()) == 2) {
    OnHadBeenDetected();
  } else {
    OnCurrentlyDetected();
  }
  const cstring choice = parameterOf(m_we, "c");
  if (choice.empty()) return;
  bool moved = false;
  // A code the configuration does not detect (or no class at all) stays out of the lists.
  for (const int code : classChoice(choice)) moved = moveClass(code, true) || moved;
  // Codes already chosen do not count as moved, so repeated calls leave lists and c alone. When
  // something did move, c is rewritten from the set: with trucks not detected, "1|6|" becomes
  // "1|".
  if (moved) rebuildLists();
}

LRESULT ClassificationDialog::OnElementPageShown(WPARAM shown, LPARAM) {
  if (shown != 0 && m_we != nullptr) {
    // The box has to be set before OnFilter, which reads the switch from the box and not from u.
    checkItem(m_hWnd, kIdFilter, parameterIsOn(m_we, "u"));
    OnFilter();
  }
  return 0;
}

// ---- Classes ----

BEGIN_MESSAGE_MAP(SelectClassDialog, CWizardDialog)
  ON_BN_CLICKED(1075, &SelectClassDialog::OnBoxClicked)
  ON_BN_CLICKED(1071, &SelectClassDialog::OnBoxClicked)
  ON_BN_CLICKED(1073, &SelectClassDialog::OnBoxClicked)
  ON_BN_CLICKED(1072, &SelectClassDialog::OnBoxClicked)
  ON_BN_CLICKED(1074, &SelectClassDialog::OnBoxClicked)
  ON_MESSAGE(wizardmsg::kElementPageShown, &SelectClassDialog::OnElementPageShown)
END_MESSAGE_MAP()

SelectClassDialog::SelectClassDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  m_session = session;
  m_we = element;
  openPageWindow(*this, kTemplate, parent, element);
}

SelectClassDialog::~SelectClassDialog() = default;

void SelectClassDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  for (int i = 0; i < kClasses; ++i) DDX_Control(exchange, kBoxIds[i], m_boxes[i]);
}

BOOL SelectClassDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  m_boxes[0].ShowWindow(SW_HIDE);
  // The tracking tag goes first and enables each box by its object-class bit. Otherwise the
  // tracking mode decides: enhanced tracking enables boxes 1 to 4, bird's-eye tracking just the
  // person box, another mode none. With neither tag set, the boxes stay as they were created.
  if (tagStateOf(m_session, kTagTracking) != 0) {
    const std::uint8_t bits = factsOf(m_session).objectClassBits;
    for (const DetectedClass& c : kDetectedClasses) {
      if (c.index > 0) m_boxes[c.index].EnableWindow((bits & c.bit) != 0);
    }
  } else if (tagStateOf(m_session, kTagTrackingMode) != 0) {
    const std::uint8_t mode = factsOf(m_session).trackingMode;
    for (int i = 0; i < kClasses; ++i) {
      const bool usable = mode == kEnhancedTracking ? i >= 1 : mode == kBirdsEyeTracking && i == 1;
      m_boxes[i].EnableWindow(usable);
    }
  }
  static constexpr const char16_t* kCaptions[kClasses] = {nullptr, u"Upright persons", u"Bikes", u"Cars", u"Trucks"};
  for (int i = 1; i < kClasses; ++i) setItemTranslation(m_hWnd, kBoxIds[i], kCaptions[i]);
  return TRUE;
}

void SelectClassDialog::OnOK() { sessionDefaultButton(m_session); }
void SelectClassDialog::OnCancel() { sessionCancel(m_session); }

// Writes the whole choice again from the boxes, as class indices: person and truck give "1|4|", no
// box an empty c. The hidden box 0 is read too, so a stored 0 survives a click on another box.
void SelectClassDialog::OnBoxClicked() {
  std::string text;
  for (int i = 0; i < kClasses; ++i) {
    if (isItemChecked(m_hWnd, kBoxIds[i])) text += std::to_string(i) + "|";
  }
  storeParameter(m_we, "c", cstring(text.c_str(), static_cast<unsigned int>(text.size())));
}

LRESULT SelectClassDialog::OnElementPageShown(WPARAM shown, LPARAM) {
  if (shown == 0 || m_we == nullptr) return 0;
  // All boxes are cleared first, so no check from an earlier showing stays. Indices outside 0 to 4
  // are skipped before they are used on the array; c itself is not changed here.
  for (CColoredCheckBox& box : m_boxes) box.SetCheck(BST_UNCHECKED);
  for (const int index : classChoice(parameterOf(m_we, "c"))) {
    if (index >= 0 && index < kClasses) m_boxes[index].SetCheck(BST_CHECKED);
  }
  return 0;
}
