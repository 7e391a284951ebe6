/*
 * Keeps three things in step: the page's controls, the element's parameters and the head width
 * markers of a FaceWidthEditor. Clicks and typing arrive in OnCommand(), are stored in the element
 * and passed on to the editor, while a marker change comes back through notify() into the fields
 * and the element. m_updating breaks that circle. Choosing an option, or leaving the page
 * forwards, also compares the answers with the global head detection settings and offers to
 * correct them.
 */
#include "plugin_ryl/wizards/dialog/HeadDetectionPage.h"

#include <string>

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/ControlNotifications.h"
#include "common/graphics/FaceWidthEditor.h"
#include "common/util/TextFitChecker.h"
#include "common/wizard/template/WizardElement.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/wizards/dialog/PagedElement.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

BEGIN_MESSAGE_MAP(HeadDetectionDialog, CWizardDialog)
  ON_MESSAGE(wizardmsg::kElementPageShown, &HeadDetectionDialog::OnPageShown)
END_MESSAGE_MAP()

namespace {

constexpr char16_t kSourceFile[] = u"HeadDetectionPage.cpp";
constexpr std::pair<int, const char*> kCaptions[] = {{1209, "title"},  {1206, "title2"}, {1126, "title3"},
                                                     {1127, "title4"}, {1129, "title5"}, {1131, "title6"},
                                                     {1132, "title7"}, {1134, "title8"}};
// The first index is the row of width fields, which is the radio button's number less one: row 0
// belongs to r = 2 and row 1 to r = 3.
constexpr const char* kWidthKeys[2][2] = {{"d1", "d2"}, {"s1", "s2"}};
constexpr int kCurrentHeadControls[] = {1131, 1132, 1133, 1134, 1135};
constexpr std::uint8_t kHeadDetection = 0x08;

void setText(HWND control, std::u16string_view text) {
  TextFitChecker::instance().setWindowText(control, text, u"text", kSourceFile, __LINE__);
}

}  // namespace

HeadDetectionDialog::HeadDetectionDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  // Both are set first because faceEditor() goes through the session, and OnInitDialog() reads the
  // element once the window is created.
  m_session = session;
  m_we = element;
  if (WizardUiIfc* u = ui(); u != nullptr) {
    if (FaceWidthEditor* face = faceEditor()) {
      // An editor from an earlier page is reused but loses its callback, so marker changes reach
      // no page until chooseOption() registers this one.
      face->setCallback(nullptr);
    } else if (u->editorOwner() != nullptr) {
      // The UI's table takes ownership, so the editor outlives this page and is created only when
      // the slot holds none.
      u->adoptEditor(kFaceSlot, std::make_unique<FaceWidthEditor>(u->editorOwner()));
    }
  }
  if (!openPageWindow(*this, kTemplate, parent, element)) return;
}

// Another page may have registered itself since, so the callback is cleared only if it is still
// this page.
HeadDetectionDialog::~HeadDetectionDialog() {
  // The editor stays in the table; it only forgets the page.
  if (FaceWidthEditor* face = faceEditor(); face != nullptr && face->callback() == this) face->setCallback(nullptr);
}

WizardUiIfc* HeadDetectionDialog::ui() const { return m_session != nullptr ? m_session->ui() : nullptr; }

// Null when the slot is empty or holds another type of editor, so callers must check the result.
FaceWidthEditor* HeadDetectionDialog::faceEditor() const {
  WizardUiIfc* u = ui();
  return u != nullptr ? dynamic_cast<FaceWidthEditor*>(u->editorAt(kFaceSlot)) : nullptr;
}

std::string HeadDetectionDialog::parameter(const char* key) const {
  if (m_we == nullptr) return std::string();
  const cstring value = m_we->getParameter(cstring(key));
  return value.empty() ? std::string() : std::string(value.c_str());
}

void HeadDetectionDialog::store(const char* key, const std::string& value) {
  if (m_we != nullptr) m_we->setParameter(cstring(key), cstring(value.c_str()).copy());
}

void HeadDetectionDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  for (int option = 0; option < 2; ++option) {
    for (int side = 0; side < 2; ++side) DDX_Control(exchange, kIdWidths[option][side], m_widths[option][side]);
  }
  DDX_Control(exchange, kIdFilter, m_filter);
  for (int i = 0; i < 3; ++i) DDX_Control(exchange, kIdOptions[i], m_options[i]);
}

BOOL HeadDetectionDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  // This call runs DoDataExchange(), which binds the member controls to their windows. The limits
  // and colours set on them below would have no window to act on before it.
  CDialog::OnInitDialog();
  for (const auto& [id, name] : kCaptions) setItemAttribute(m_hWnd, id, m_we, name);
  // The options for the current frame are offered unless the element's mode is "noHasFace", and
  // also when there is no element.
  m_currentHeadOffered = m_we == nullptr || !(m_we->getAttribute("mode") == cwstring(u"noHasFace"));
  if (!m_currentHeadOffered) {
    for (const int id : kCurrentHeadControls) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
  }
  for (auto& row : m_widths) {
    for (CEditIP& field : row) {
      // Three digits: the widths of images above 530 pixels reach 100.
      field.LimitText(kWidthChars);
      field.setDecimals(0);
    }
  }
  const COLORREF text = ColorScheme::instance(-1)->getColor(kForeText);
  m_filter.SetTextColor(text);
  for (CColoredRadioButton& option : m_options) option.SetTextColor(text);
  return TRUE;
}

// `option` is the row of fields here (0 or 1), not the number of the radio button.
void HeadDetectionDialog::enableWidths(int option, bool enable) {
  for (CEditIP& field : m_widths[option]) field.EnableWindow(enable);
}

// -1 matches no button and so clears all three.
void HeadDetectionDialog::checkOption(int option) {
  for (int i = 0; i < 3; ++i) m_options[i].SetCheck(i == option ? BST_CHECKED : BST_UNCHECKED);
}

void HeadDetectionDialog::onFilter() {
  if (m_we == nullptr) return;
  if (m_filter.GetCheck() == BST_CHECKED) {
    store("u", "1");
    const int r = textToInt(parameter("r").c_str());
    // Stored answers 1, 2 and 3 belong to buttons 0, 1 and 2. An empty or unknown answer falls to
    // button 1, the one for the largest head width.
    chooseOption(r == 1 ? 0 : r == 3 ? 2 : 1);
    return;
  }
  // Only "u" is emptied. "r" and the widths stay in the element, so ticking the filter again
  // brings back the former choice.
  store("u", "");
  enableWidths(0, false);
  enableWidths(1, false);
  checkOption(-1);
  if (WizardUiIfc* u = ui()) u->setPageEditor(kNoEditor);
}

// Serves a click as well as the replay of a stored answer, so it sets every control itself. Button
// 0 needs no widths and takes the marker editor off the page; the other two fill their row and
// show it.
void HeadDetectionDialog::chooseOption(int option) {
  WizardUiIfc* u = ui();
  if (m_we == nullptr || u == nullptr) return;
  if (option == 0) {
    enableWidths(0, false);
    enableWidths(1, false);
    store("u", "1");
    store("r", "1");
    m_filter.SetCheck(BST_CHECKED);
    checkOption(0);
    u->setPageEditor(kNoEditor);
    checkHeadDetectionSettings(false);
    return;
  }
  const int row = option - 1;
  // The other row: with button 1 the row is 0, so row 1 is disabled.
  enableWidths(1 - row, false);
  if (FaceWidthEditor* face = faceEditor()) {
    face->setMode(1);
    face->setCallback(this);
  }
  u->setPageEditor(kFaceSlot);
  store("u", "1");
  // Stored before the fields are filled, because notify() reads "r" to find the row it has to
  // write.
  store("r", option == 1 ? "2" : "3");
  m_filter.SetCheck(BST_CHECKED);
  const int globals[2] = {u->getFaceWidthMin(), u->getFaceWidthMax()};
  for (int side = 0; side < 2; ++side) {
    const std::string stored = parameter(kWidthKeys[row][side]);
    // A width not yet given starts from the global setting: with a global minimum of 20 and "d1"
    // empty, both the field and "d1" become 20. A stored width is kept.
    const int width = stored.empty() ? globals[side] : textToInt(stored.c_str());
    store(kWidthKeys[row][side], std::to_string(width));
    // Written whole: the field action that follows moves the marker.
    setText(m_widths[row][side].m_hWnd, decimalText(width));
  }
  checkOption(option);
  enableWidths(row, true);
  checkHeadDetectionSettings(false);
}

void HeadDetectionDialog::onWidth(int option, int side) {
  // While notify() fills the fields, their change notices must not be sent back to the editor as
  // if the user had typed.
  if (m_we == nullptr || m_updating) return;
  const CString text = m_widths[option][side].getText();
  const cstring typed(static_cast<LPCWSTR>(text));
  // The text is stored as typed, even when unfinished; HeadDetectionElement::getParameter() holds
  // back whatever is no whole number.
  store(kWidthKeys[option][side], typed.empty() ? std::string() : std::string(typed.c_str()));
  FaceWidthEditor* face = faceEditor();
  if (face == nullptr) return;
  const int width = textToInt(typed.c_str());
  if (side == 0) face->setMinWidth(width);
  else face->setMaxWidth(width);
}

// The limits are asked for again whenever a field gets the focus or a marker moves, so the fields
// do not keep outdated ones.
void HeadDetectionDialog::updateLimits() {
  WizardUiIfc* u = ui();
  if (u == nullptr) return;
  const CString lower(decimalText(u->getFaceWidthLowerLimit()).c_str());
  const CString upper(decimalText(u->getFaceWidthUpperLimit()).c_str());
  for (auto& row : m_widths) {
    for (CEditIP& field : row) {
      field.setMinimum(lower);
      field.setMaximum(upper);
    }
  }
}

void HeadDetectionDialog::notify(void*) {
  if (m_we == nullptr) return;
  // Raised before the first field is written: the change notice of the minimum would otherwise set
  // the editor's minimum again while the maximum is still the old one.
  m_updating = true;
  FaceWidthEditor* face = faceEditor();
  const int r = textToInt(parameter("r").c_str());
  // With r = 1 there is no row to fill. Any answer other than 3 goes to row 0, in line with the
  // default in onFilter().
  if (face != nullptr && r != 1) {
    updateLimits();
    const int row = r == 3 ? 1 : 0;
    const int widths[2] = {face->getMinWidth(), face->getMaxWidth()};
    for (int side = 0; side < 2; ++side) {
      setText(m_widths[row][side].m_hWnd, decimalText(widths[side]));
      store(kWidthKeys[row][side], std::to_string(widths[side]));
    }
  }
  m_updating = false;
}

// Gathers up to two complaints into one question and changes nothing unless the user answers Yes.
// `checkWidths` is off when an option is chosen, as the widths may still change, and on when the
// page is left forwards.
void HeadDetectionDialog::checkHeadDetectionSettings(bool checkWidths) {
  WizardUiIfc* u = ui();
  if (u == nullptr) return;
  std::u16string text;
  if ((u->conditions().trackingFlags & kHeadDetection) == 0) {
    text = trWizard(u"To use this feature you have to activate head detection.\n");
  }
  const FaceWidthEditor* face = faceEditor();
  // Without an editor all four values are 0, so the range never appears too narrow.
  const int emin = face != nullptr ? face->getMinWidth() : 0;
  const int emax = face != nullptr ? face->getMaxWidth() : 0;
  const int gmin = face != nullptr ? u->getFaceWidthMin() : 0;
  const int gmax = face != nullptr ? u->getFaceWidthMax() : 0;
  // The global range must enclose the chosen one: global 30 to 100 against 20 to 90 has to be
  // extended at the lower end only.
  const bool widen = checkWidths && (gmin > emin || gmax < emax);
  if (widen) text += trWizard(u"The detected head width range has to be extended.\n");
  if (text.empty()) return;
  text += trWizard(u"Do you want to correct the settings now?");
  if (MessageBoxW(m_hWnd, text.c_str(), trWizard(kCaptionNote), MB_YESNO) != IDYES) return;
  u->enableHeadDetection();
  if (!widen) return;
  bool refused = false;
  // Only the end that falls short is moved. The setter stands before `|| refused`, so the second
  // one is still called after the first has been refused. A negative width becomes 0 before the
  // unsigned conversion, which would make it huge.
  if (gmin > emin) refused = !u->setFaceWidthMin(static_cast<std::uint32_t>(emin < 0 ? 0 : emin)) || refused;
  if (gmax < emax) refused = !u->setFaceWidthMax(static_cast<std::uint32_t>(emax < 0 ? 0 : emax)) || refused;
  if (refused) {
    const std::u16string message = fillPlaceholders(
        trWizard(u"The head width range of the global settings cannot be extended to %d to %d pixels."),
        {decimalText(emin), decimalText(emax)});
    showWizardMessage(m_hWnd, message, kCaptionNote);
  }
}

BOOL HeadDetectionDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kIdFilter && code == BN_CLICKED) {
    onFilter();
    return TRUE;
  }
  for (int i = 0; i < 3; ++i) {
    if (id == kIdOptions[i] && code == BN_CLICKED) {
      chooseOption(i);
      return TRUE;
    }
  }
  for (int option = 0; option < 2; ++option) {
    for (int side = 0; side < 2; ++side) {
      if (id != kIdWidths[option][side]) continue;
      // Typing, leaving the field and Enter all store the current text. Storing the same text
      // twice does no harm.
      if (code == EN_CHANGE || code == EN_KILLFOCUS || code == EN_EDITIP_ENTER) {
        onWidth(option, side);
        return TRUE;
      }
      if (code == EN_SETFOCUS) {
        updateLimits();
        return TRUE;
      }
    }
  }
  // Notices not handled above, including other codes from these same controls, go on to the base
  // class.
  return CWizardDialog::OnCommand(wParam, lParam);
}

LRESULT HeadDetectionDialog::OnPageShown(WPARAM shown, LPARAM) {
  if (shown != 0) {
    m_filter.SetCheck(!parameter("u").empty() ? BST_CHECKED : BST_UNCHECKED);
    // Setting the check mark from code sends no click notice, so the handler is called directly.
    // It restores the option, the widths and the marker editor from the stored answers.
    onFilter();
    return 0;
  }
  // Only Next and Finish ask: Previous, Cancel, the session's end and another page window of
  // the plug-in leave the settings alone.
  if (!parameter("u").empty() && m_session != nullptr && m_session->isAdvancing()) checkHeadDetectionSettings(true);
  return 0;
}
