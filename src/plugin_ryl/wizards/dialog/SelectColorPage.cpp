/*
 * Keeps the element's parameters `c`, `pr` and `i` in step with the slots, the sliders and the
 * wheel. A click on the wheel or on Clear edits m_list, writes it to the element, commits the
 * session task and ends in updateSlots, which enables the slots and redraws the wheel through
 * refreshWheel. The commit comes before the redraw because refreshWheel reads the parameters back.
 * m_selected remembers the slot being edited while the buttons are unchecked. Showing the page
 * reloads everything from the element.
 */
#include "plugin_ryl/wizards/dialog/SelectColorPage.h"

#include "common/controls/ColorScheme.h"
#include "common/graphics/WindowLockScope.h"
#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/display/ObjectPropertySnapshot.h"
#include "plugin_ryl/wizards/dialog/ColorElements.h"
#include "plugin_ryl/wizards/dialog/ElementChecks.h"
#include "plugin_ryl/wizards/dialog/PagedElement.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

constexpr std::uint32_t kNoGraphicEditor = 31;
// Weights go by position in the list: storeList gives the first colour 25 and the fifth 5, so the
// order of the slots matters.
constexpr std::uint8_t kWeights[CSelectColorDialog::kSlots] = {25, 20, 15, 10, 5};
constexpr int kFirstColourPrecision = 2;

// Gives null for a missing session, so callers need a single test before they use the interface.
WizardUiIfc* uiOf(WizardSession* session) { return session != nullptr ? session->ui() : nullptr; }

}  // namespace

// The five slot buttons share one handler, which needs no index because refreshWheel looks up the
// checked slot itself. The ids listed here must match kSlotIds.
BEGIN_MESSAGE_MAP(CSelectColorDialog, CWizardDialog)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_BN_CLICKED(kIdClear, &CSelectColorDialog::OnClear)
  ON_BN_CLICKED(1181, &CSelectColorDialog::OnSlotClicked)
  ON_BN_CLICKED(1185, &CSelectColorDialog::OnSlotClicked)
  ON_BN_CLICKED(1186, &CSelectColorDialog::OnSlotClicked)
  ON_BN_CLICKED(1187, &CSelectColorDialog::OnSlotClicked)
  ON_BN_CLICKED(1188, &CSelectColorDialog::OnSlotClicked)
  ON_MESSAGE(wizardmsg::kElementPageShown, &CSelectColorDialog::OnElementPageShown)
END_MESSAGE_MAP()

CSelectColorDialog::CSelectColorDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  // The session, the element, the converter and the colour checker are set before the window
  // opens, because OnInitDialog already renders the wheel and reads the element's parameters.
  m_session = session;
  m_we = element;
  WizardUiIfc* ui = uiOf(session);
  if (ui != nullptr) {
    if (ColorConvert* convert = ui->colorConvert()) m_list.converter() = *convert;
    if (const ObjectPropertySnapshot* snapshot = ui->propertySnapshot()) m_wheel.setColorChecker(snapshot->getSource());
  }
  openPageWindow(*this, kTemplate, parent, element);
  if (ui != nullptr) {
    ui->setPageEditor(kNoGraphicEditor);
    ui->setDisplayPlaneVisible(true, 0);
  }
}

CSelectColorDialog::~CSelectColorDialog() {
  // Withdraws the registration if the page is destroyed while still shown; otherwise the interface
  // would keep a pointer to a dead object.
  if (WizardUiIfc* ui = uiOf(m_session); ui != nullptr && m_registered) ui->setPickCallback(0, nullptr);
  if (m_sliderBitmap != nullptr) ::DeleteObject(m_sliderBitmap);
}

void CSelectColorDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdPrecision, m_precision);
  for (int i = kSlots; i-- > 0;) DDX_Control(exchange, kSlotIds[i], m_slots[i]);
  DDX_Control(exchange, kIdBrightness, m_brightness);
  DDX_Control(exchange, kIdClear, m_clear);
}

BOOL CSelectColorDialog::OnInitDialog() {
  // The base call below attaches the control members through DoDataExchange, so nothing may use
  // m_clear, the sliders or the slots before it.
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  const COLORREF body = ColorScheme::instance(-1)->getColor(kBackWizardBody);
  m_clear.SetBkColor(body);
  m_brightness.SetTicFreq(kBrightnessBand);
  m_brightness.SetRange(0, kBrightnessMaximum);
  // The middle of the first band, position 10, which valueLevel turns into level 3. This matches
  // the level passed to Render below.
  m_brightness.SetPos(kBrightnessBand / 2);
  m_precision.SetRange(0, kMaxPrecision);
  setItemTranslation(m_hWnd, kIdPrecisionLabel, u"Precision");
  setItemTranslation(m_hWnd, kIdClear, u"Clear");
  m_wheel.Render(3, 0, nullptr);
  for (ColorButton& button : m_slots) {
    button.SetStyle(7);
    button.SetGroup(CString(u"1"));
    button.m_backColor = body;
    button.Invalidate(TRUE);
  }
  m_selected = -1;
  // The page owns this bitmap and deletes it in the destructor.
  m_sliderBitmap = loadPrecisionBitmap();
  m_precision.SetBitmap(m_sliderBitmap);
  updateSlots();
  return TRUE;
}

BOOL CSelectColorDialog::PreTranslateMessage(MSG* msg) {
  // Delete does the same as the Clear button. The key is consumed even when no slot is checked, so
  // the focused control does not receive it.
  if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_DELETE) {
    const WindowLockScope hold(windowLock());
    OnClear();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

// Enter and Escape are handed to the session, since the base versions would end this dialog alone
// and leave the wizard around it open.
void CSelectColorDialog::OnOK() { sessionDefaultButton(m_session); }
void CSelectColorDialog::OnCancel() { sessionCancel(m_session); }

void CSelectColorDialog::notify(void*) { updateSessionButtons(m_session); }

// The slider's top is the brightest level. With bands of 20, position 10 gives 3 - 0 = 3, position
// 45 gives 3 - 2 = 1 and position 79 gives 3 - 3 = 0. Before the slider has a window the level is
// 3.
int CSelectColorDialog::valueLevel() const {
  const int position = m_brightness.m_hWnd != nullptr ? m_brightness.GetPos() : kBrightnessBand / 2;
  const int level = 3 - position / kBrightnessBand;
  return level < 0 ? 0 : level > 3 ? 3 : level;
}

int CSelectColorDialog::firstCheckedSlot() const {
  for (int i = 0; i < kSlots; ++i) {
    if (m_slots[i].GetCheck()) return i;
  }
  return -1;
}

void CSelectColorDialog::showSlotColours() {
  for (int i = 0; i < kSlots; ++i) {
    // An empty slot is filled with 0. Comparing with the previous fill means that just the
    // swatches that changed are repainted.
    const COLORREF colour =
        slotHasColour(i) ? RGB(m_list.entry(static_cast<unsigned int>(i)).r, m_list.entry(static_cast<unsigned int>(i)).g,
                               m_list.entry(static_cast<unsigned int>(i)).b)
                         : 0;
    if (m_slots[i].m_fillColor != colour) {
      m_slots[i].m_fillColor = colour;
      if (m_slots[i].m_hWnd != nullptr) m_slots[i].Invalidate(TRUE);
    }
  }
}

void CSelectColorDialog::updateSlots() {
  if (m_list.count() > static_cast<unsigned int>(kSlots)) m_list.entries().resize(kSlots);
  showSlotColours();
  // The slider position, not the stored parameter, decides whether the slots are usable.
  // m_selected is left alone here, so raising the slider again checks the same slot as before.
  if (m_precision.GetPos() == 0) {
    m_clear.EnableWindow(FALSE);
    for (ColorButton& button : m_slots) {
      button.SetCheck(false);
      button.Enable(false);
    }
    refreshWheel();
    return;
  }
  // With two colours in the list, slots 0 and 1 are enabled, slot 2 is enabled as the next free
  // one, and slots 3 and 4 are unchecked and disabled.
  bool walking = true;
  for (int i = 0; i < kSlots; ++i) {
    if (!walking) {
      m_slots[i].SetCheck(false);
      m_slots[i].Enable(false);
      continue;
    }
    if (i == m_selected) {
      m_slots[i].SetCheck(true);
      // Clear is pointless only in an empty first slot. In an empty later slot it still moves the
      // selection one slot back.
      m_clear.EnableWindow(i != 0 || slotHasColour(0));
    }
    m_slots[i].Enable(true);
    // The first slot beyond the list is the one a new colour goes into; the walk ends there.
    if (!slotHasColour(i)) walking = false;
  }
  refreshWheel();
}

void CSelectColorDialog::refreshWheel() {
  // Without a precision or a colour there is no running condition, so the stored histogram id is
  // ignored and 0 is passed to the wheel.
  const bool active = textToInt(parameterOf(m_we, "pr").c_str()) > 0 && m_list.count() > 0;
  const int histogramId = active ? textToInt(parameterOf(m_we, "i").c_str()) : 0;
  const int checked = firstCheckedSlot();
  // The buttons lead when one is checked; this is how a click on a slot reaches m_selected.
  if (checked >= 0) m_selected = checked;
  if (checked >= 0 && slotHasColour(checked)) {
    // The slot being edited may take any colour that the other colours leave acceptable.
    ColorList others(m_list);
    others.entries().erase(others.entries().begin() + checked);
    m_wheel.Render(valueLevel(), histogramId, &others);
  } else {
    m_wheel.Render(valueLevel(), 0, nullptr);
  }
  // Drawn at once rather than through invalidation, so the new wheel appears without waiting for
  // WM_PAINT.
  if (m_hWnd != nullptr) {
    CClientDC dc(this);
    m_wheel.Draw(dc.GetSafeHdc());
  }
}

void CSelectColorDialog::OnPaint() {
  // The base call validates the update region, and the wheel goes on top afterwards. Draw shows
  // what the last Render produced, so painting does not render again.
  CDialog::OnPaint();
  CClientDC dc(this);
  m_wheel.Draw(dc.GetSafeHdc());
}

void CSelectColorDialog::OnLButtonDown(UINT, CPoint point) { clickAt(point.x, point.y); }

// Puts the colour under the pixel into the checked slot: it replaces the slot's colour, or is
// appended when the slot is the free one after the list.
void CSelectColorDialog::clickAt(int x, int y) {
  int slotIndex = firstCheckedSlot();
  if (slotIndex < 0) {
    // Colours exist but no slot is checked, as with a precision of 0, so there is no target for
    // the click.
    if (m_list.count() > 0) return;
    // The first colour turns the condition on.
    setPrecision(kFirstColourPrecision);
    m_selected = 0;
    // Runs after setPrecision because updateSlots would disable every slot while the slider stands
    // at 0.
    updateSlots();
    slotIndex = 0;
  }
  const int left = CColorTracker::kDefaultX + CColorTracker::kDefaultMargin / 2;
  const int top = CColorTracker::kDefaultY + CColorTracker::kDefaultMargin / 2;
  const int side = CColorTracker::kDefaultSize - CColorTracker::kDefaultMargin;
  // Half the margin is cut off on each side; the left and top edges count as inside, the right and
  // bottom edges do not.
  if (x < left || x >= left + side || y < top || y >= top + side) return;
  const ColorEntry hit = m_wheel.HitTest(x, y);
  // A weight of 0 marks a point that gives no colour, so the list stays as it is.
  if (hit.weight == 0) return;
  std::vector<ColorEntry>& entries = m_list.entries();
  if (static_cast<unsigned int>(slotIndex) >= m_list.count()) {
    entries.push_back(hit);
    slotIndex = static_cast<int>(entries.size()) - 1;
  } else {
    entries[static_cast<std::size_t>(slotIndex)] = hit;
  }
  // The swatch shows the colour of the bin, as the list read back from `c` would.
  m_list.updateRgb();
  m_selected = slotIndex;
  storeList();
  commitSessionTask(m_session);
  updateSlots();
}

void CSelectColorDialog::storeList() {
  std::vector<ColorEntry>& entries = m_list.entries();
  // Weights are renumbered from the current order: three colours get 25, 20 and 15, whatever they
  // carried before.
  for (std::size_t i = 0; i < entries.size() && i < static_cast<std::size_t>(kSlots); ++i) entries[i].weight = kWeights[i];
  storeParameter(m_we, "c", m_list.toString());
}

// Sets the parameter and the slider together, since refreshWheel reads the first and updateSlots
// the second.
void CSelectColorDialog::setPrecision(int position) {
  storeParameter(m_we, "pr", cstring::fromLong(position));
  m_precision.SetPos(position);
}

void CSelectColorDialog::OnHScroll(UINT code, UINT position, CScrollBar* scrollBar) {
  // Both sliders report through scroll messages, so the sender is told by its window handle; a
  // null pointer means the dialog's own scroll bar.
  if (scrollBar != nullptr && scrollBar->m_hWnd == m_precision.m_hWnd) {
    const int p = m_precision.GetPos();
    if (p > 0) {
      // `c` is not touched in either branch, so the colours survive switching the condition off
      // and come back with the next precision.
      storeParameter(m_we, "pr", cstring::fromLong(p));
    } else {
      // No precision: the condition is off and its histogram id is free again.
      storeParameter(m_we, "pr", cstring());
      storeParameter(m_we, "i", cstring());
    }
    commitSessionTask(m_session);
    updateSlots();
  }
  CWnd::OnHScroll(code, position, scrollBar);
}

void CSelectColorDialog::OnVScroll(UINT code, UINT position, CScrollBar* scrollBar) {
  if (scrollBar != nullptr && scrollBar->m_hWnd == m_brightness.m_hWnd) {
    if (code == SB_PAGEUP || code == SB_PAGEDOWN || code == SB_ENDSCROLL) {
      // Snaps to the middle of the band: position 45 becomes 45 / 20 * 20 + 10 = 50, still level
      // 1. While the thumb is dragged it is not snapped, but the wheel follows.
      m_brightness.SetPos(m_brightness.GetPos() / kBrightnessBand * kBrightnessBand + kBrightnessBand / 2);
    }
    refreshWheel();
  }
  CWnd::OnVScroll(code, position, scrollBar);
}

void CSelectColorDialog::OnSlotClicked() { refreshWheel(); }

void CSelectColorDialog::OnClear() {
  const int i = firstCheckedSlot();
  if (i < 0) return;
  // Selects the slot to the left for updateSlots to check; clearing slot 3 moves to slot 2, and
  // slot 0 stays selected.
  m_selected = i > 0 ? i - 1 : 0;
  m_slots[i].SetFocus();
  // The later colours move one slot to the left with their weights.
  if (slotHasColour(i)) m_list.entries().erase(m_list.entries().begin() + i);
  storeParameter(m_we, "c", m_list.toString());
  // With no colour left there is no condition to own a histogram, so its id is released before the
  // commit.
  if (m_list.count() == 0) storeParameter(m_we, "i", cstring());
  commitSessionTask(m_session);
  updateSlots();
}

bool CSelectColorDialog::loadStoredAnswers() {
  const cstring stored = parameterOf(m_we, "c");
  bool dropped = false;
  m_list = SelectColorElement::wheelColours(stored.empty() ? "" : stored.c_str(), dropped);
  if (m_list.count() > static_cast<unsigned int>(kSlots)) m_list.entries().resize(kSlots);
  m_list.updateRgb();
  // A precision that is no position of the slider writes no colour condition: the page shows
  // none and keeps none.
  const cstring precision = parameterOf(m_we, "pr");
  const int p = precision.empty() ? 0 : textToInt(precision.c_str());
  const int shown = p >= 1 && p <= kMaxPrecision ? p : 0;
  m_precision.SetPos(shown);
  bool rewritten = false;
  const cstring list = m_list.toString();
  // Compares the text the page would write with the stored text, so a change of form also counts
  // as a rewrite.
  if (!(list == stored)) {
    if (dropped) refuseWith(m_session, SelectColorElement::kColourNotOnWheel, true);
    storeParameter(m_we, "c", list);
    rewritten = true;
  }
  // A stored "7" or "0" is shown as 0 and written back as an empty text, which also releases `i`
  // below.
  const cstring written = shown > 0 ? cstring::fromLong(shown) : cstring();
  if (!(written == precision)) {
    storeParameter(m_we, "pr", written);
    rewritten = true;
  }
  if (rewritten && (shown == 0 || m_list.count() == 0)) storeParameter(m_we, "i", cstring());
  return rewritten;
}

LRESULT CSelectColorDialog::OnElementPageShown(WPARAM shown, LPARAM) {
  WizardUiIfc* ui = uiOf(m_session);
  if (shown == 0) {
    if (ui != nullptr) ui->setPickCallback(0, nullptr);
    m_registered = false;
    return 0;
  }
  const int checked = firstCheckedSlot();
  if (checked >= 0) m_slots[checked].SetFocus();
  if (loadStoredAnswers()) commitSessionTask(m_session);
  // Offers the first free slot: two colours select slot 2, while a full list of five selects the
  // last one, slot 4. The list must be loaded first.
  m_selected = m_list.count() < static_cast<unsigned int>(kSlots) ? static_cast<int>(m_list.count()) : kSlots - 1;
  m_slots[m_selected].SetCheck(true);
  if (ui != nullptr) ui->setPageEditor(kNoGraphicEditor);
  updateSlots();
  if (ui != nullptr) ui->setPickCallback(0, this);
  m_registered = ui != nullptr;
  return 0;
}
