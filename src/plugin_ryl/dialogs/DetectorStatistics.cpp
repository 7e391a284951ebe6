/*
 * Collects object areas, speeds and directions into three histograms and shows them in a child
 * dialog that builds itself during construction. Values enter through addValue, which scales them
 * to display units and files them in the record owned by the matching box. The boxes draw those
 * same records, so feeding, drawing, resetting and the check for new counts all take the lock
 * passed to the constructor. Feeding does not repaint: invalidateIfDirty has to be called
 * afterwards to bring new counts to the screen.
 */
#include "plugin_ryl/dialogs/DetectorStatistics.h"

#include <memory>

#include "common/controls/ApplicationFont.h"
#include "common/graphics/WindowLockScope.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SectionLock.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

BEGIN_MESSAGE_MAP(DetectorStatistics, CDialog)
  ON_BN_CLICKED(DetectorStatistics::kReset, &DetectorStatistics::OnReset)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr char kContext[] = "Task_Wizard";
constexpr char16_t kSourceFile[] = u"DetectorStatistics.cpp";
// An object at 10 m/s is counted at 36 km/h before the unit factor of the UI controller is
// applied.
constexpr float kMetresPerSecondToKmh = 3.6f;
constexpr float kDirectionLabelStep = 90.0f;
enum : std::uint32_t { kKindArea = 0, kKindDirection = 2, kKindSpeed = 3 };


}  // namespace

// Holds the lock for the whole drawing, so addValue on another thread cannot change the counts
// halfway through and has to wait until the box is painted.
void LockedHistoGroupBox::DrawContents(CRect* rect, CDC* dc) {
  SectionLock lock(m_lock);
  CXPHistoGroupBox::DrawContents(rect, dc);
}

// Handlers such as OnReset take the histogram lock inside this one, so the order is window lock
// first, then histogram lock. Code that already holds the histogram lock must not wait for the
// window lock, or the two threads can block each other.
LRESULT DetectorStatistics::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowLockScope hold(m_windowLock);
  return CDialog::WindowProc(message, wParam, lParam);
}

DetectorStatistics::DetectorStatistics(CWnd* parent, SettingsUiIfc* ui, CRITICAL_SECTION* lock)
    : CDialog(kTemplate, parent), m_speed(lock), m_area(lock), m_direction(lock), m_ui(ui),
      m_windowLock(ui != nullptr ? ui->windowLock() : nullptr), m_lock(lock) {
  if (ui != nullptr) {
    m_areaFactor = ui->areaUnitFactor();
    m_speedFactor = kMetresPerSecondToKmh * ui->speedUnitFactor();
  }
  // Creating the window runs OnInitDialog before the constructor returns, so the locks, the UI
  // pointer and the factors must be set by now.
  Create(kTemplate, parent);
}

DetectorStatistics::~DetectorStatistics() = default;

void DetectorStatistics::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kSpeedBox, m_speed);
  DDX_Control(exchange, kAreaBox, m_area);
  DDX_Control(exchange, kDirectionBox, m_direction);
  DDX_Control(exchange, kReset, m_reset);
}

BOOL DetectorStatistics::OnInitDialog() {
  CFont* font = m_ui != nullptr ? m_ui->getNormalFont() : nullptr;
  if (font != nullptr) EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(font));
  // The base class runs DoDataExchange here, which attaches the box members to their windows; the
  // code below that uses m_area, m_speed and m_direction depends on it.
  CDialog::OnInitDialog();
  // Without a UI controller the page labels areas as square metres.
  m_areaInMetres = m_ui == nullptr || m_ui->isCalibrationUsed();
  pagetext::setTranslated(*this, kAreaBox, kContext,
                          m_areaInMetres ? u"Object Area Histogram [m\u00B2]" : u"Object Area Histogram [% of Image]",
                          kSourceFile, __LINE__);
  pagetext::setTranslated(*this, kSpeedBox, kContext, u"Object Speed Histogram [km/h]", kSourceFile, __LINE__);
  pagetext::setTranslated(*this, kDirectionBox, kContext, u"Object Direction Histogram [\u00B0]", kSourceFile, __LINE__);
  pagetext::setTranslated(*this, kReset, kContext, u"Reset", kSourceFile, __LINE__);
  if (font != nullptr && font->GetSafeHandle() != nullptr) {
    LOGFONTW logFont{};
    font->GetLogFont(&logFont);
    for (CXPGroupBox* box : {static_cast<CXPGroupBox*>(&m_area), static_cast<CXPGroupBox*>(&m_direction),
                             static_cast<CXPGroupBox*>(&m_speed)}) {
      box->SetCaptionFont(logFont);
    }
  }
  if (m_area.GetHistogram() == nullptr) buildHistograms();
  invalidateIfDirty(true);
  // FALSE tells the dialog manager not to move the keyboard focus to a control of this page.
  return FALSE;
}

// Lays out the plot from the client size of the area box and uses the same rectangle for all
// three. A client of 200 x 170 gives t = 30, width 174 and height 108.
void DetectorStatistics::buildHistograms() {
  CRect client;
  m_area.GetClientRect(&client);
  const int w = client.Width();
  const int h = client.Height();
  const int t = (3 * h) / 17;
  const int x = 13;
  const int width = w - 26;
  const int height = h - 2 * t - 2;
  auto area = std::make_unique<HistoData>(0, kAreaRange, kBins, x, t, width, height, m_areaInMetres ? 1 : 0);
  auto speed = std::make_unique<HistoData>(0, kSpeedRange, kBins, x, t, width, height, 1);
  auto direction = std::make_unique<HistoData>(0, kDirectionRange, kBins, x, t, width, height, 1);
  direction->tickStep = kDirectionLabelStep;
  // The records are built without the lock; only handing them to the boxes needs it, because
  // addValue may already be looking for them.
  SectionLock lock(m_lock);
  m_area.SetHistogram(std::move(area));
  m_speed.SetHistogram(std::move(speed));
  m_direction.SetHistogram(std::move(direction));
}

// May be called from any thread. The value is scaled first and counted second, so the ranges of
// the histograms are in display units; directions are counted as they come.
void DetectorStatistics::addValue(std::uint32_t kind, bool alarm, float value) {
  SectionLock lock(m_lock);
  HistoData* target = nullptr;
  switch (kind) {
    case kKindArea:
      target = m_area.GetHistogram();
      value *= m_areaFactor;
      break;
    case kKindSpeed:
      target = m_speed.GetHistogram();
      value *= m_speedFactor;
      break;
    case kKindDirection:
      target = m_direction.GetHistogram();
      break;
    default:
      return;
  }
  // The records exist from the page's set-up to its end; before and after, values are ignored.
  if (target != nullptr) target->addValue(value, alarm);
}

// The caller must hold the lock, since the change marks are written by addValue.
bool DetectorStatistics::anyDirty() const {
  for (const HistoData* h : {m_area.GetHistogram(), m_speed.GetHistogram(), m_direction.GetHistogram()}) {
    if (h != nullptr && h->changed != 0) return true;
  }
  return false;
}

void DetectorStatistics::invalidateIfDirty(bool erase) {
  bool dirty = false;
  {
    // The lock covers only the check and is released before the windows are invalidated.
    SectionLock lock(m_lock);
    dirty = anyDirty();
  }
  if (!dirty || m_hWnd == nullptr) return;
  InvalidateRect(nullptr, erase ? TRUE : FALSE);
  for (CWnd* box : {static_cast<CWnd*>(&m_area), static_cast<CWnd*>(&m_speed), static_cast<CWnd*>(&m_direction)}) {
    if (box->m_hWnd != nullptr) box->Invalidate(erase ? TRUE : FALSE);
  }
}

void DetectorStatistics::applySpeedMode() {
  SectionLock lock(m_lock);
  m_area.SetPercentMode(m_areaInMetres ? 1 : 0);
  m_speed.SetPercentMode(1);
  m_direction.SetPercentMode(1);
}

// The area and speed records go back to their first ranges, while the direction record is passed
// 0. The repaint follows after the lock is released and happens only if a record reports a change.
void DetectorStatistics::OnReset() {
  {
    SectionLock lock(m_lock);
    if (HistoData* h = m_area.GetHistogram()) h->reset(kAreaRange);
    if (HistoData* h = m_speed.GetHistogram()) h->reset(kSpeedRange);
    if (HistoData* h = m_direction.GetHistogram()) h->reset(0);
  }
  invalidateIfDirty(true);
}

HBRUSH DetectorStatistics::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  const HBRUSH brush = CDialog::OnCtlColor(dc, control, ctlColor);
  return m_drawLines.CtlColorWithBrush(dc, control, ctlColor, brush);
}

void DetectorStatistics::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // The page frees itself once its window is gone, so it must be created with new, and nothing may
  // touch a member after this.
  delete this;
}
