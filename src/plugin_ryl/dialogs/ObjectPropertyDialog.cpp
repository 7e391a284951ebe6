/*
 * Collects readings of a picked object in four bounded lists and shows each list as one median,
 * both as a number and in a histogram. Callers on any thread add values and colours under m_lock;
 * a refresh command on the page's thread copies and empties the lists, releases the lock and only
 * then touches windows. A reset empties the shared data at once and clears the drawn parts on the
 * page's thread, through a posted command when it is called from another one. The constructor
 * creates the window, and the object deletes itself once that window is gone, so it must come from
 * new.
 */
#include "plugin_ryl/dialogs/ObjectPropertyDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "common/controls/ApplicationFont.h"
#include "common/graphics/WindowLockScope.h"
#include "common/util/MessageIds.h"
#include "plugin_ryl/dialogs/PageKeyboardHook.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SectionLock.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

BEGIN_MESSAGE_MAP(ObjectPropertyDialog, CDialog)
  ON_COMMAND(kCmdReloadConfiguration, &ObjectPropertyDialog::OnRefresh)
  ON_COMMAND(kCmdLiveValues, &ObjectPropertyDialog::OnLiveValues)
  ON_COMMAND(kMsgObjectPageReset, &ObjectPropertyDialog::OnResetShown)
  ON_WM_CTLCOLOR()
  ON_WM_MOUSEMOVE()
  ON_WM_DESTROY()
  ON_WM_HELPINFO()
  ON_MESSAGE(kMsgPageShown, &ObjectPropertyDialog::OnPageShown)
  ON_BN_CLICKED(1180, &ObjectPropertyDialog::OnTestArea)
  ON_BN_CLICKED(1181, &ObjectPropertyDialog::OnTestAspect)
  ON_BN_CLICKED(1182, &ObjectPropertyDialog::OnTestSpeed)
  ON_BN_CLICKED(1183, &ObjectPropertyDialog::OnTestDirection)
END_MESSAGE_MAP()

namespace {

constexpr char kContext[] = "ObjectPropertyDialog";
constexpr char16_t kSourceFile[] = u"ObjectPropertyDialog.cpp";
// One metre per second is 3.6 km/h; the constructor multiplies this by the controller's own speed
// factor.
constexpr float kMetresPerSecondToKmh = 3.6f;
constexpr int kHistogramSamples = 30;
constexpr int kBarsLeft = 7;
constexpr int kBarsTop = 15;
constexpr int kBarsWidthTrim = 14;
constexpr int kBarsHeightTrim = 23;
// Marks a property without readings. add drops negative readings, so a median cannot be mistaken
// for it while the unit factors are positive.
constexpr int kNoValue = -1;

// All instances of the page share this one slot, which is why teardown removes the hook by holder.
PageKeyboardHook& mouseHook() { return PageKeyboardHook::of(PageKeyboardHook::Slot::kObjectProperties); }

// The upper median of a list (the value at n / 2 once sorted), -1 for an empty one.
template <std::size_t N>
float medianOf(std::array<float, N>& values, int count) {
  if (count <= 0) return static_cast<float>(kNoValue);
  const auto end = values.begin() + count;
  // Sorts the caller's array in place, and only its filled part. The values 1, 2, 3, 4 give index
  // 2 and so 3, not the mean 2.5.
  std::sort(values.begin(), end);
  return values[static_cast<std::size_t>(count / 2)];
}

}  // namespace

LRESULT ObjectPropertyDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Creating the window in the constructor already sends messages through here, so m_windowLock
  // has to be set in the initialiser list.
  const WindowLockScope hold(m_windowLock);
  return CDialog::WindowProc(message, wParam, lParam);
}

ObjectPropertyDialog::ObjectPropertyDialog(CWnd* parent, SettingsUiIfc* ui, CRITICAL_SECTION* lock)
    : CDialog(kTemplate, parent), m_ui(ui), m_windowLock(ui != nullptr ? ui->windowLock() : nullptr), m_lock(lock) {
  // Without a controller the member defaults stay: areas unscaled, speeds times 3.6.
  if (ui != nullptr) {
    m_areaFactor = ui->areaUnitFactor();
    m_speedFactor = kMetresPerSecondToKmh * ui->speedUnitFactor();
  }
  // OnInitDialog runs inside this call, so whatever it reads must be set before.
  Create(kTemplate, parent);
}

ObjectPropertyDialog::~ObjectPropertyDialog() { mouseHook().removeHeldBy(this); }

void ObjectPropertyDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kAreaField, m_areaField);
  DDX_Control(exchange, kAspectField, m_aspectField);
  DDX_Control(exchange, kDirectionField, m_directionField);
  DDX_Control(exchange, kSpeedField, m_speedField);
  DDX_Control(exchange, kDirectionBox, m_directionBox);
  DDX_Control(exchange, kAspectBox, m_aspectBox);
  DDX_Control(exchange, kAreaBox, m_areaBox);
  DDX_Control(exchange, kSpeedBox, m_speedBox);
  DDX_Control(exchange, kColorBox, m_colorBox);
}

BOOL ObjectPropertyDialog::OnInitDialog() {
  CFont* font = m_ui != nullptr ? m_ui->getNormalFont() : nullptr;
  if (font != nullptr) EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(font));
  // The base call runs DoDataExchange, which attaches the control members to the template's
  // windows; the boxes and fields used below have no window before it.
  CDialog::OnInitDialog();
  EnableToolTips(TRUE);
  if (font != nullptr && font->GetSafeHandle() != nullptr) {
    LOGFONTW logFont{};
    font->GetLogFont(&logFont);
    for (CXPGroupBox* box : std::initializer_list<CXPGroupBox*>{&m_areaBox, &m_aspectBox, &m_speedBox, &m_directionBox, &m_colorBox})
      box->SetCaptionFont(logFont);
  }
  // A page without a controller counts as calibrated and labels the area in square metres.
  m_calibrationUsed = m_ui == nullptr || m_ui->isCalibrationUsed();
  const auto set = [this](int id, const char16_t* english, int line) {
    pagetext::setTranslated(*this, id, kContext, english, kSourceFile, line);
  };
  set(kAreaBox, m_calibrationUsed ? u"Object Area [m\u00B2]" : u"Object Area [%of image]", __LINE__);
  set(kAspectBox, u"Aspect Ratio V/H", __LINE__);
  set(kSpeedBox, u"Speed [km/h]", __LINE__);
  set(kDirectionBox, u"Direction [\u00B0]", __LINE__);
  set(kColorBox, u"Color", __LINE__);
  const std::pair<CXPObjectPropertyHistoGroupBox*, CEditIP*> pairs[] = {
      {&m_areaBox, &m_areaField}, {&m_aspectBox, &m_aspectField}, {&m_speedBox, &m_speedField},
      {&m_directionBox, &m_directionField}};
  for (const auto& [box, field] : pairs) {
    CRect inner;
    // This rectangle is in screen coordinates, and CreateHistogram receives it that way.
    field->GetWindowRect(&inner);
    box->CreateHistogram(kHistogramSamples, inner);
    field->SetWindowText(u"");
    // The fields start empty and disabled; showMedian enables one when it has a number to show.
    field->EnableWindow(FALSE);
  }
  UpdateData(FALSE);
  // The tool is the whole page window, and it gets its mouse events from PreTranslateMessage.
  if (m_toolTip.Create(this, TTS_ALWAYSTIP) && m_toolTip.AddTool(this, u"ColorHistogramm")) {
    m_toolTip.SetMaxTipWidth(32767);
    // Delays are in milliseconds, so the tip stays for about 33 seconds.
    m_toolTip.SetDelayTime(TTDT_AUTOPOP, 32767);
    m_toolTip.SetDelayTime(TTDT_INITIAL, 200);
    m_toolTip.SetDelayTime(TTDT_RESHOW, 200);
  }
  if (m_toolTip.m_hWnd != nullptr) m_toolTip.Activate(TRUE);
  return TRUE;
}

// ---- Values (any thread) ----

void ObjectPropertyDialog::add(Property property, float value, float largest, float factor) {
  // Checked before the conversion; a value that is no number is no value.
  if (!std::isfinite(value) || value < 0.0f || value > largest) return;
  SectionLock lock(m_lock);
  ValueList& list = m_lists[property];
  if (list.count >= kMaxValues) return;
  // The limit was tested before scaling: a speed of 10000 passes and, with a controller factor of
  // 1, is stored as 36000.
  list.values[static_cast<std::size_t>(list.count++)] = value * factor;
}

void ObjectPropertyDialog::addArea(float squareMetres) { add(kArea, squareMetres, kLargestValue, m_areaFactor); }

void ObjectPropertyDialog::addAspectRatio(float heightPerWidth) { add(kAspect, heightPerWidth, kLargestValue, 1.0f); }

void ObjectPropertyDialog::addSpeed(float metresPerSecond) { add(kSpeed, metresPerSecond, kLargestValue, m_speedFactor); }

void ObjectPropertyDialog::addDirection(float degrees) { add(kDirection, degrees, kLargestDirection, 1.0f); }

void ObjectPropertyDialog::setColors(const ColorList& colors) {
  SectionLock lock(m_lock);
  m_colors = colors;
  // The flag stays set from the first call on, so each later refresh that finds a reading draws
  // the colours last given.
  m_colorsPresent = true;
}

int ObjectPropertyDialog::valueCount(int property) const {
  // The parameter is a plain int, so it is checked before it becomes an index; an unknown property
  // counts as empty.
  if (property < 0 || property >= kProperties) return 0;
  SectionLock lock(m_lock);
  return m_lists[static_cast<std::size_t>(property)].count;
}

bool ObjectPropertyDialog::onOwnThread() const {
  return m_hWnd != nullptr && GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId();
}

void ObjectPropertyDialog::reset() {
  {
    SectionLock lock(m_lock);
    // Zeroing the count is enough, since readers stop at it and add overwrites the old values.
    for (ValueList& list : m_lists) list.count = 0;
    m_colors.clear();
  }
  // The windows are the page's thread's: from another thread the reset reaches them posted.
  if (onOwnThread()) {
    // The lock's scope has ended here, so no window work runs while other threads wait to add
    // values.
    resetShown();
  } else if (m_hWnd != nullptr) {
    // Until this command is handled the page still shows the old markers, though the lists are
    // already empty.
    PostMessage(WM_COMMAND, kMsgObjectPageReset, 0);
  }
}

void ObjectPropertyDialog::resetShown() {
  m_colorBox.ClearHistogram();
  // With no bars counted, colorBarAt answers -1 instead of matching rectangles that are no longer
  // drawn.
  m_colorBarCount = 0;
  if (m_colorBox.m_hWnd != nullptr) m_colorBox.Invalidate(TRUE);
  for (CXPObjectPropertyHistoGroupBox* box : {&m_speedBox, &m_areaBox, &m_directionBox, &m_aspectBox}) box->ResetValue();
}

void ObjectPropertyDialog::OnResetShown() { resetShown(); }

// ---- Showing the values (the page's thread) ----

void ObjectPropertyDialog::refreshValues() {
  std::array<ValueList, kProperties> lists;
  ColorList colors;
  bool colorsPresent = false;
  {
    SectionLock lock(m_lock);
    const bool none = std::all_of(m_lists.begin(), m_lists.end(), [](const ValueList& l) { return l.count == 0; });
    // With all four lists empty the last medians stay on show. New colours alone do not cause a
    // redraw; they wait for the next reading.
    if (none) return;
    // Copying and emptying under one hold of the lock puts each concurrent reading either in this
    // refresh or in the next, never in both. Sorting then works on the private copy.
    lists = m_lists;
    for (ValueList& list : m_lists) list.count = 0;
    colorsPresent = m_colorsPresent;
    if (colorsPresent) colors = m_colors;
  }
  float medians[kProperties];
  // A property without readings gets -1 here even when others have some: its field is blanked and
  // its histogram is passed the -1.
  for (int p = 0; p < kProperties; ++p) medians[p] = medianOf(lists[static_cast<std::size_t>(p)].values, lists[static_cast<std::size_t>(p)].count);
  showMedian(m_areaField, medians[kArea], false);
  showMedian(m_aspectField, medians[kAspect], false);
  showMedian(m_speedField, medians[kSpeed], false);
  showMedian(m_directionField, medians[kDirection], true);
  m_speedBox.SetValue(medians[kSpeed]);
  m_areaBox.SetValue(medians[kArea]);
  m_directionBox.SetValue(medians[kDirection]);
  m_aspectBox.SetValue(medians[kAspect]);
  if (colorsPresent) showColors(colors);
}

void ObjectPropertyDialog::showMedian(CEditIP& field, float median, bool keepEnabled) {
  // The exact comparison works because -1 has an exact float form and reaches this point
  // unchanged.
  if (median != static_cast<float>(kNoValue)) {
    field.SetWindowText(pagetext::format(u"%.2f", static_cast<double>(median)));
    field.EnableWindow(TRUE);
    return;
  }
  field.SetWindowText(u"");
  field.EnableWindow(keepEnabled ? TRUE : FALSE);
}

void ObjectPropertyDialog::showColors(const ColorList& colors) {
  CRect client;
  m_colorBox.GetClientRect(&client);
  // A client area of 200 by 100 gives the arguments 7, 15, 186 and 77.
  auto record = std::make_unique<ColorHistoData>(kBarsLeft, kBarsTop, client.Width() - kBarsWidthTrim,
                                                 client.Height() - kBarsHeightTrim, colors);
  // Taken before the move, which leaves the unique_ptr empty. The pointer is used only within this
  // call and relies on the box keeping the record.
  ColorHistoData* bars = record.get();
  m_colorBox.SetHistogram(std::move(record));
  m_colorBox.Invalidate(TRUE);
  bars->Draw(m_colorBars.data());
  // The cap keeps the mapping below and colorBarAt within the array's 20 entries.
  m_colorBarCount = std::min(bars->barCount(), kMaxColorBars);
  // Converts from the box's coordinates to the page's, in which colorBarAt receives its point.
  for (int i = 0; i < m_colorBarCount; ++i) m_colorBox.MapWindowPoints(this, &m_colorBars[static_cast<std::size_t>(i)]);
}

int ObjectPropertyDialog::colorBarAt(POINT p) const {
  if (m_colorBarCount <= 0) return -1;
  const RECT& first = m_colorBars[0];
  const RECT& last = m_colorBars[static_cast<std::size_t>(m_colorBarCount - 1)];
  // The first and last bars bound the row, which relies on bars running left to right at one
  // height. Right and bottom edges are outside: with bars at 10 to 20 and 22 to 32, x = 20 falls
  // in the gap and gives -1, x = 22 gives bar 1.
  if (p.y < first.top || p.y >= first.bottom || p.x < first.left || p.x >= last.right) return -1;
  for (int i = 0; i < m_colorBarCount; ++i) {
    const RECT& bar = m_colorBars[static_cast<std::size_t>(i)];
    if (p.x >= bar.left && p.x < bar.right) return i;
  }
  return -1;
}

// ---- Messages ----

void ObjectPropertyDialog::OnRefresh() {
  if (m_ui == nullptr) return;
  // Blanked first because refreshValues returns early when nothing was collected. OnLiveValues
  // skips this, so the last numbers stay between live updates.
  for (CEditIP* field : {&m_areaField, &m_aspectField, &m_directionField, &m_speedField}) field->SetWindowText(u"");
  refreshValues();
}

void ObjectPropertyDialog::OnLiveValues() { refreshValues(); }

BOOL ObjectPropertyDialog::PreTranslateMessage(MSG* msg) {
  // Only messages addressed to the page itself are relayed, not those of its child controls.
  if (m_toolTip.m_hWnd != nullptr && msg != nullptr && msg->hwnd == m_hWnd) {
    switch (msg->message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
        m_toolTip.RelayEvent(msg);
        break;
      default:
        break;
    }
  }
  return CDialog::PreTranslateMessage(msg);
}

LRESULT ObjectPropertyDialog::OnPageShown(WPARAM shown, LPARAM) {
  if (shown != 0) {
    // Replacing makes this page the holder, so the later removeHeldBy(this) matches.
    mouseHook().install(this, true);
  } else {
    mouseHook().remove();
  }
  return 0;
}

void ObjectPropertyDialog::OnMouseMove(UINT, CPoint) {}

void ObjectPropertyDialog::OnDestroy() {
  // Taken out before the window goes, so the hook stops passing mouse moves on for this page.
  mouseHook().removeHeldBy(this);
  m_colorBarCount = 0;
  CDialog::OnDestroy();
}

BOOL ObjectPropertyDialog::OnHelpInfo(HELPINFO* info) {
  if (m_ui != nullptr) m_ui->showHelp();
  SetFocus();
  return CDialog::OnHelpInfo(info);
}

HBRUSH ObjectPropertyDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  const HBRUSH brush = CDialog::OnCtlColor(dc, control, ctlColor);
  return m_drawLines.CtlColorWithBrush(dc, control, ctlColor, brush);
}

void ObjectPropertyDialog::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // This still runs inside WindowProc, so nothing there may touch a member after the base call
  // returns.
  delete this;
}

// The hidden buttons put test values into the property histograms.
void ObjectPropertyDialog::OnTestArea() {
  m_areaBox.SetValue(30.0f);
  m_areaBox.SetValue(29.0f);
}

void ObjectPropertyDialog::OnTestAspect() { m_aspectBox.SetValue(static_cast<float>(std::abs(std::rand()) % 360)); }

// Steps through 0 to 29 and starts again.
void ObjectPropertyDialog::OnTestSpeed() { m_speedBox.SetValue(static_cast<float>(m_testStep++ % 30)); }

void ObjectPropertyDialog::OnTestDirection() {
  // Sends as many equal values as the histogram was created with samples.
  for (int i = 0; i < 30; ++i) m_directionBox.SetValue(15.0f);
}
