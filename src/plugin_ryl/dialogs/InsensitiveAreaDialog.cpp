// The masks page: set-up by algorithm class, the list of masks beside the task-geometry editor's
// mask overlays, the motion and tracking parameters, the change test and what Apply writes.
#include "plugin_ryl/dialogs/InsensitiveAreaDialog.h"

#include <algorithm>
#include <cmath>

#include "common/controls/ApplicationFont.h"
#include "common/controls/TitleDialog.h"
#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/dialogs/GeometryShape.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"

// EN_CHANGE also arrives when the code itself sets the text of an edit box; the two change
// handlers tell that apart by m_loading.
BEGIN_MESSAGE_MAP(InsensitiveAreaDialog, CConfigDialog)
  ON_BN_CLICKED(InsensitiveAreaDialog::kApply, &InsensitiveAreaDialog::OnApply)
  ON_BN_CLICKED(InsensitiveAreaDialog::kCancel, &InsensitiveAreaDialog::OnCancel)
  ON_BN_CLICKED(InsensitiveAreaDialog::kAdd, &InsensitiveAreaDialog::OnAdd)
  ON_BN_CLICKED(InsensitiveAreaDialog::kRemove, &InsensitiveAreaDialog::OnRemove)
  ON_LBN_SELCHANGE(InsensitiveAreaDialog::kList, &InsensitiveAreaDialog::OnListSelection)
  ON_BN_CLICKED(InsensitiveAreaDialog::kDurationCheck, &InsensitiveAreaDialog::OnDurationCheck)
  ON_BN_CLICKED(InsensitiveAreaDialog::kDistanceCheck, &InsensitiveAreaDialog::OnDistanceCheck)
  ON_EN_CHANGE(InsensitiveAreaDialog::kDuration, &InsensitiveAreaDialog::OnDurationChanged)
  ON_EN_CHANGE(InsensitiveAreaDialog::kDistance, &InsensitiveAreaDialog::OnDistanceChanged)
  ON_WM_HSCROLL()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

namespace {

constexpr char kContext[] = "Task_Wizard";
constexpr char16_t kSourceFile[] = u"InsensitiveAreaDialog.cpp";
// Both class values are compared with the family that kind() takes from the model's version; any
// other family counts as masks only.
constexpr std::uint16_t kMotionClass = 0xB0C2;
constexpr std::uint16_t kTrackingClass = 0x0008;
// Each maximum is the upper end of the slider and also the limit for what is read from and written
// to the record, so the slider can show whatever was loaded.
constexpr int kMotionSensitivityMax = 100;
constexpr int kTrackingSensitivityMax = 4;
// The motion box is lower because its duration and distance controls are hidden.
constexpr int kMotionGroupHeight = 88;
constexpr int kTrackingGroupHeight = 176;
// Durations are held in units of 1/150 second: 300 stands for 2.00 s.
constexpr float kDurationUnits = 150.0f;
// The title panel ends above the masks group box (50 dialog units, 81 pixels down), whose
// caption stays in view; the subtitle's three lines still fit above its closing line.
constexpr int kTitleHeight = 80;
constexpr int kParameterControls[] = {
    InsensitiveAreaDialog::kParametersGroup, InsensitiveAreaDialog::kDurationLabel,
    InsensitiveAreaDialog::kDistanceLabel,   InsensitiveAreaDialog::kSensitivityLabel,
    InsensitiveAreaDialog::kMinLabel,        InsensitiveAreaDialog::kMaxLabel,
    InsensitiveAreaDialog::kSlider,          InsensitiveAreaDialog::kDurationCheck,
    InsensitiveAreaDialog::kDuration,        InsensitiveAreaDialog::kDistanceCheck,
    InsensitiveAreaDialog::kDistance};

}  // namespace

InsensitiveAreaDialog::InsensitiveAreaDialog(CWnd* parent, SettingsUiIfc* ui)
    : CConfigDialog(kTemplate, parent), m_ui(ui), m_masks(kGeometryKindMask, kMaxMasks, u"Zam mask %d") {}

// Signs off from the UI controller, so that it does not keep a callback to a page that is gone.
InsensitiveAreaDialog::~InsensitiveAreaDialog() { detachUi(); }

// Edit mode and callback are given back only while the page is attached. Because m_ui is cleared
// at the end, a second call, such as the destructor's after an explicit one, has no further
// effect.
void InsensitiveAreaDialog::detachUi() {
  if (m_ui != nullptr && m_attached) {
    m_ui->setGeometryMaskEditMode(false);
    m_ui->removeGeometryCallback(this);
  }
  m_attached = false;
  m_ui = nullptr;
}

void InsensitiveAreaDialog::DoDataExchange(CDataExchange* exchange) {
  CConfigDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kDuration, m_durationEdit);
  DDX_Control(exchange, kDistance, m_distanceEdit);
  DDX_Control(exchange, kMasksGroup, m_masksGroup);
  DDX_Control(exchange, kList, m_list);
  DDX_Control(exchange, kApply, m_apply);
  DDX_Control(exchange, kAdd, m_add);
  DDX_Control(exchange, kRemove, m_remove);
  DDX_Control(exchange, kCancel, m_cancel);
  DDX_Control(exchange, kSlider, m_slider);
  DDX_Control(exchange, kParametersGroup, m_parametersGroup);
}

// Worked out from the model's version at each call, not cached. Without a UI controller the family
// is 0, which matches neither class, so the result is masks only.
InsensitiveAreaDialog::Kind InsensitiveAreaDialog::kind() const {
  const std::uint16_t family = m_ui != nullptr ? zamFamily(m_ui->model().version()) : 0;
  if (family == kMotionClass) return Kind::kMotion;
  if (family == kTrackingClass) return Kind::kTracking;
  return Kind::kMasksOnly;
}

BOOL InsensitiveAreaDialog::OnInitDialog() {
  CFont* normal = m_ui != nullptr ? m_ui->getNormalFont() : nullptr;
  if (normal != nullptr) EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(normal));
  CConfigDialog::OnInitDialog();
  m_title = new CTitleDialog(this, tr(kContext, u"Zam Masking"),
                             tr(kContext, u"Mask irrelevant areas to limit processing efforts and to prevent false "
                                          u"alarms. Draw a mask clicking the image for each node. Double-click to "
                                          u"finish."),
                             m_ui != nullptr ? m_ui->getBoldFont() : nullptr, normal);
  m_title->MoveWindow(0, 0, CTitleDialog::kWidth, kTitleHeight, TRUE);
  m_title->ShowWindow(SW_SHOW);
  OverlayList::colour(m_list, m_add, m_remove);
  const auto set = [this](int id, const char16_t* english, int line) {
    pagetext::setTranslated(*this, id, kContext, english, kSourceFile, line);
  };
  set(kApply, u"Apply", __LINE__);
  set(kCancel, u"Cancel", __LINE__);
  set(kMasksGroup, u"Zam Masks", __LINE__);
  set(kListLabel, u"List of Zam masks:", __LINE__);
  set(kAdd, u"Add", __LINE__);
  set(kRemove, u"Remove", __LINE__);
  LOGFONTW caption{};
  if (normal != nullptr) normal->GetLogFont(&caption);
  m_masksGroup.SetCaptionFont(caption);
  set(kMinLabel, u"Min.", __LINE__);
  set(kMaxLabel, u"Max.", __LINE__);
  // Ranges, limits and starting values have to stand before notify writes parameters into these
  // controls and fills the list.
  setUpParameters();
  notify(this);
  m_masks.enableButtons(m_add, m_remove);
  // notify ends by setting the buttons from a comparison; this call overrides that, so the page
  // opens with Apply disabled.
  showPending(false);
  return TRUE;
}

// Shapes the parameter group for the algorithm class: hidden for masks only, the slider alone for
// motion, the slider and both criteria for tracking. For tracking it also resets duration and
// distance to their lower limits, so calling it on a page with edits would lose them.
void InsensitiveAreaDialog::setUpParameters() {
  const auto set = [this](int id, const char16_t* english, int line) {
    pagetext::setTranslated(*this, id, kContext, english, kSourceFile, line);
  };
  const Kind k = kind();
  if (k == Kind::kMasksOnly) {
    for (const int id : kParameterControls) pagetext::show(*this, id, false);
    return;
  }
  LOGFONTW caption{};
  if (CFont* normal = m_ui != nullptr ? m_ui->getNormalFont() : nullptr) normal->GetLogFont(&caption);
  m_parametersGroup.SetCaptionFont(caption);
  const CRect group = pagetext::controlRect(*this, kParametersGroup);
  const bool motion = k == Kind::kMotion;
  pagetext::place(*this, kParametersGroup, group.left, group.top, group.Width(),
                  motion ? kMotionGroupHeight : kTrackingGroupHeight);
  set(kParametersGroup, motion ? u"Motion Parameter" : u"Tracking Parameters", __LINE__);
  // The range has to fit the class: 0 to 100 with a tick every 10 for motion, 0 to 4 with a tick
  // at every step for tracking.
  m_slider.SetRange(0, motion ? kMotionSensitivityMax : kTrackingSensitivityMax);
  m_slider.SetTicFreq(motion ? 10 : 1);
  m_slider.SetPos(0);
  set(kSensitivityLabel, motion ? u"Sensitivity" : u"Tracking sensitivity", __LINE__);
  for (const int id : kParameterControls) pagetext::show(*this, id, true);
  // Everything was shown just above, so only what motion does not use is hidden again.
  if (motion) {
    for (const int id : {kDurationLabel, kDistanceLabel, kDurationCheck, kDistanceCheck, kDuration, kDistance})
      pagetext::show(*this, id, false);
    return;
  }
  set(kDurationLabel, u"Min. tracking duration [s]", __LINE__);
  set(kDistanceLabel, u"Min. tracking distance", __LINE__);
  // Setting the texts raises EN_CHANGE. Without the flag, OnDurationChanged and OnDistanceChanged
  // would read half-prepared fields and switch the Apply button.
  m_loading = true;
  m_distanceEdit.setDecimals(0);
  m_distanceEdit.setLowerBound(pagetext::format(u"%d", kShortestDistance));
  m_distanceEdit.setUpperBound(pagetext::format(u"%d", kLongestDistance));
  m_distanceEdit.SetValueText(pagetext::format(u"%d", kShortestDistance));
  m_durationEdit.setDecimals(2);
  m_durationEdit.setLowerBound(pagetext::format(u"%.2f", kShortestDuration / 150.0));
  m_durationEdit.setUpperBound(pagetext::format(u"%.2f", kLongestDuration / 150.0));
  m_durationEdit.SetValueText(pagetext::format(u"%.2f", kShortestDuration / 150.0));
  m_loading = false;
  m_values.distance = kShortestDistance;
  m_values.duration = kShortestDuration;
  // Equal copies mean that nothing was edited, so the next refreshParameters takes over the
  // configured values.
  m_loaded = m_values;
}

// The state of the Apply button is itself the record of pending changes, so the answer is whatever
// showPending last set.
bool InsensitiveAreaDialog::hasPendingChanges() { return m_apply.m_hWnd != nullptr && m_apply.IsWindowEnabled(); }

// Takes and gives back the editor's mask mode as the page comes and goes. Without a UI controller
// it does nothing.
void InsensitiveAreaDialog::activate(bool active) {
  if (m_ui == nullptr) return;
  m_ui->setGeometryMaskEditMode(active);
  // m_attached is set before notify, so that notify also matches the list selection with the
  // editor's. The callback is registered after that, once the list is filled. m_masksShown starts
  // afresh on each visit; notify sets it again at once when masks are listed.
  if (active) {
    m_masksShown = false;
    m_attached = true;
    notify(this);
    m_ui->setGeometryCallback(this);
    return;
  }
  // Id 0 stands for no mask, so none stays selected when the page is left.
  m_ui->selectGeometryOverlay(kGeometryKindMask, 0);
  m_ui->removeGeometryCallback(this);
  m_attached = false;
}

// ---- Parameters ----

InsensitiveAreaDialog::Parameters InsensitiveAreaDialog::configuredParameters() const {
  // Starts from the page's own values, so a duration or distance that the configuration does not
  // supply compares as equal. Sensitivity is the exception: it restarts at 0, so without a record
  // a slider at 3 counts as a change.
  Parameters p = m_values;
  if (m_ui == nullptr) return p;
  const C_ZamConfigModel& model = m_ui->model();
  p.sensitivity = 0;
  switch (kind()) {
    case Kind::kMotion:
      if (model.seen(zamtag::Tag72) != 0) p.sensitivity = std::min<int>(model.records().tag72, kMotionSensitivityMax);
      break;
    case Kind::kTracking: {
      // Without tag 27 the page's own values stand, with the same rule as a loaded record: at
      // least one criterion stays on (what Apply stores then loads as it was).
      if (model.seen(zamtag::FlowSettings) == 0) {
        p.distanceOn = p.distanceOn || !p.durationOn;
        break;
      }
      // Stored numbers are brought into range on the way in: a tracking sensitivity of 9 loads as
      // 4. With both switches at 0, durationOn becomes false and distanceOn true.
      const ZamFlowSettings& flow = model.records().flow;
      p.sensitivity = std::min<int>(flow.value, kTrackingSensitivityMax);
      p.durationOn = flow.firstSwitch != 0;
      // At least one criterion stays on: the distance when both are off.
      p.distanceOn = flow.secondSwitch != 0 || !p.durationOn;
      p.duration = std::clamp<int>(flow.firstValue, kShortestDuration, kLongestDuration);
      p.distance = std::clamp<int>(flow.secondValue, kShortestDistance, kLongestDistance);
      break;
    }
    case Kind::kMasksOnly:
      break;
  }
  return p;
}

// Throws away the user's edits; refreshParameters is the variant that keeps them.
void InsensitiveAreaDialog::loadParameters() {
  m_values = m_loaded = configuredParameters();
  showParameters();
}

// Lets the configuration change while the user edits. If 2 was loaded and 2 is shown, a newly
// configured sensitivity of 1 is taken over; if the slider was moved to 3, the page keeps 3 and
// only m_loaded becomes 1. The comparison covers the whole set, so one edited parameter keeps the
// others as shown too.
void InsensitiveAreaDialog::refreshParameters() {
  const Parameters configured = configuredParameters();
  if (m_values == m_loaded) m_values = configured;
  m_loaded = configured;
  showParameters();
}

void InsensitiveAreaDialog::showParameters() {
  // The flag keeps the change handlers from reading the texts back, which would not be exact: 187
  // units show as 1.25, and 1.25 reads as 188, which would look like an edit.
  m_loading = true;
  if (m_slider.m_hWnd != nullptr && m_slider.GetPos() != m_values.sensitivity) m_slider.SetPos(m_values.sensitivity);
  if (kind() == Kind::kTracking) {
    CheckDlgButton(kDurationCheck, m_values.durationOn ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kDistanceCheck, m_values.distanceOn ? BST_CHECKED : BST_UNCHECKED);
    pagetext::enable(*this, kDuration, m_values.durationOn);
    pagetext::enable(*this, kDistance, m_values.distanceOn);
    // The box of the only criterion on cannot be cleared.
    pagetext::enable(*this, kDistanceCheck, m_values.durationOn);
    pagetext::enable(*this, kDurationCheck, m_values.distanceOn);
    const CString duration = pagetext::format(u"%.2f", m_values.duration / 150.0);
    // A field whose text already matches is left untouched.
    if (m_durationEdit.getText() != duration) m_durationEdit.SetValueText(duration);
    const CString distance = pagetext::format(u"%d", m_values.distance);
    if (m_distanceEdit.getText() != distance) m_distanceEdit.SetValueText(distance);
  }
  m_loading = false;
}

// The position is read from the slider and not from the message's arguments, so each kind of
// scroll message is handled alike. The masks-only page has its slider hidden and skips this.
void InsensitiveAreaDialog::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
  if (kind() != Kind::kMasksOnly && m_slider.m_hWnd != nullptr) {
    m_values.sensitivity = m_slider.GetPos();
    showPending(differsFromConfiguration());
  }
  CConfigDialog::OnHScroll(code, position, bar);
}

// Clearing this box disables the distance box and so keeps that criterion on; ticking it frees the
// distance box again. At least one criterion therefore stays on, the same rule that
// configuredParameters applies to a loaded record.
void InsensitiveAreaDialog::OnDurationCheck() {
  m_values.durationOn = IsDlgButtonChecked(kDurationCheck) == BST_CHECKED;
  pagetext::enable(*this, kDuration, m_values.durationOn);
  pagetext::enable(*this, kDistanceCheck, m_values.durationOn);
  showPending(differsFromConfiguration());
}

// The mirror of OnDurationCheck, with the roles of the two criteria exchanged.
void InsensitiveAreaDialog::OnDistanceCheck() {
  m_values.distanceOn = IsDlgButtonChecked(kDistanceCheck) == BST_CHECKED;
  pagetext::enable(*this, kDistance, m_values.distanceOn);
  pagetext::enable(*this, kDurationCheck, m_values.distanceOn);
  showPending(differsFromConfiguration());
}

void InsensitiveAreaDialog::OnDurationChanged() {
  if (m_loading) return;
  const auto seconds = static_cast<float>(pagetext::fieldNumber(m_durationEdit));
  // Rounds to the nearest unit: 1.25 s gives 187.5, and adding 0.5 before the floor gives 188,
  // which shows as 1.25 again. The clamp below ends one step outside either end of a 16-bit value,
  // so validateAndStore can still recognise a wild entry.
  const double units = std::floor(static_cast<double>(seconds * kDurationUnits) + 0.5);
  // Far outside the field's limits the value stays out of range without overflowing.
  m_values.duration = std::isfinite(units) ? static_cast<int>(std::clamp(units, -1.0, 65536.0)) : -1;
  m_durationEdit.validate();
  showPending(differsFromConfiguration());
}

void InsensitiveAreaDialog::OnDistanceChanged() {
  if (m_loading) return;
  // Clamped before it is narrowed to int, again to one step outside the 16-bit range, so an entry
  // that is far too large is still seen as out of limits.
  m_values.distance = static_cast<int>(std::clamp<long>(pagetext::fieldInteger(m_distanceEdit), -1, 65536));
  m_distanceEdit.validate();
  showPending(differsFromConfiguration());
}

// ---- Masks ----

void InsensitiveAreaDialog::notify(void* sender) {
  if (m_ui == nullptr || m_hWnd == nullptr) return;
  // While the page is attached, a call from the geometry editor concerns the overlays and leaves
  // the parameters alone. Other calls may follow a changed configuration, so they read it again.
  if (!m_attached || !m_ui->isGeometryEditor(sender)) refreshParameters();
  // Drawing is off while the rows change, to avoid flicker. Turning it on again does not repaint
  // what was missed, hence the Invalidate at the end.
  m_list.SetRedraw(FALSE);
  refreshList();
  if (m_attached) {
    // The editor's selection leads and the list follows. A row that is already current is not
    // selected again, as that would send the same selection back to the editor. If the editor has
    // none, the first mask is selected, or no row when the list is empty.
    const int id = m_ui->selectedGeometryId(kGeometryKindMask);
    if (id != 0) {
      const int position = m_masks.positionOf(id);
      if (position >= 0 && m_list.GetCurSel() != position) selectListed(position);
    } else {
      selectListed(m_masks.count() > 0 ? 0 : -1);
    }
  }
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
  showPending(differsFromConfiguration());
}

void InsensitiveAreaDialog::refreshList() {
  if (m_masks.refresh(*m_ui, m_list)) m_masks.enableButtons(m_add, m_remove);
}

// SetCurSel sends no LBN_SELCHANGE, so the handler is called by hand to pass the choice on to the
// editor.
void InsensitiveAreaDialog::selectListed(int position) {
  m_list.SetCurSel(position);
  OnListSelection();
}

void InsensitiveAreaDialog::OnListSelection() {
  if (m_ui == nullptr) return;
  const int position = m_list.GetCurSel();
  // Position -1, as for an empty list, stops here and leaves the editor's selection alone.
  if (position < 0 || position >= m_masks.count()) return;
  m_ui->selectGeometryOverlay(kGeometryKindMask, m_masks.id(position));
  m_remove.EnableWindow(TRUE);
  m_list.Invalidate();
}

// Tells two failures apart. If found is false, the id has no overlay shape; if found is true but
// the result is false, the shape exists and cannot be stored. masksDiffer skips the first and
// counts the second as a change, and validateAndStore reports only the second. The record is
// written only on success.
bool InsensitiveAreaDialog::storedMask(int id, ZamPolygon& record, bool& found) const {
  GeometryShape shape;
  found = m_ui != nullptr && m_ui->geometryShape(kGeometryKindMask, id, shape);
  if (!found) return false;
  std::uint16_t x[GeometryShape::kMaxPoints];
  std::uint16_t y[GeometryShape::kMaxPoints];
  if (!geometryshape::toStored(shape, m_ui->model().imageFormat(), geometryshape::Rounding::kNearest, true, x, y))
    return false;
  record = ZamPolygon{};
  record.firstFlag = static_cast<std::uint8_t>(id);
  record.secondFlag = 1;
  // The count is stored less the minimum, so with a minimum of 3 points a mask of 5 stores 2.
  record.countMinus3 = static_cast<std::uint8_t>(shape.count - GeometryShape::kMinPoints);
  // The whole array is copied, but masksDiffer looks only at the first pointCount() entries.
  for (int i = 0; i < GeometryShape::kMaxPoints; ++i) record.points[i] = ZamPoint{x[i], y[i]};
  return true;
}

// m_ui must not be null; differsFromConfiguration checks it beforehand. Masks are compared by
// their place in the list and not by id, so two different shapes that swap places count as a
// change.
bool InsensitiveAreaDialog::masksDiffer() const {
  const ZamPolygonList& stored = m_ui->model().records().masks.polygons;
  const int storedCount = std::min<int>(stored.count, kMaxMasks);
  for (int i = 0; i < m_masks.count(); ++i) {
    if (storedCount < i + 1) return true;
    ZamPolygon next;
    bool found = false;
    const bool storable = storedMask(m_masks.id(i), next, found);
    if (!found) continue;
    // A mask without a stored form differs from whatever the record holds.
    if (!storable) return true;
    const ZamPolygon& current = stored.polygons[i];
    // The counts are compared first, so that the comparison of the points covers the same number
    // in both records.
    if (next.countMinus3 != current.countMinus3) return true;
    const auto n = static_cast<std::ptrdiff_t>(next.pointCount());
    const auto same = [](const ZamPoint& a, const ZamPoint& b) { return a.x == b.x && a.y == b.y; };
    if (!std::equal(next.points, next.points + n, current.points, same)) return true;
  }
  // Catches removed masks: with three stored and two listed that match the first two, the loop
  // finds no difference, but 3 != 2 does.
  return storedCount != m_masks.count();
}

bool InsensitiveAreaDialog::differsFromConfiguration() {
  if (m_ui == nullptr) return false;
  const Parameters configured = configuredParameters();
  bool differs = false;
  switch (kind()) {
    case Kind::kMotion:
      differs = configured.sensitivity != m_values.sensitivity;
      break;
    case Kind::kTracking:
      // A duration or distance counts only while the configuration has its criterion on. Switching
      // a criterion on or off is caught by comparing the switches themselves.
      differs = configured.sensitivity != m_values.sensitivity || configured.durationOn != m_values.durationOn ||
                configured.distanceOn != m_values.distanceOn ||
                (configured.durationOn && configured.duration != m_values.duration) ||
                (configured.distanceOn && configured.distance != m_values.distance);
      break;
    case Kind::kMasksOnly:
      break;
  }
  // A side effect that update relies on. The flag stays set until the page is next activated, even
  // if the last mask is removed meanwhile, so update still sets the kind and invalidates the
  // geometry for the emptied list.
  if (m_masks.count() > 0) m_masksShown = true;
  return masksDiffer() || differs;
}

// ---- Apply and Cancel ----

bool InsensitiveAreaDialog::validateAndStore(CString& message) {
  // Only checks; the model is written in update. Problems are gathered one per line instead of
  // stopping at the first, so the user sees them together.
  if (m_ui == nullptr) return true;
  const auto add = [&message](const std::u16string& text) {
    if (!message.IsEmpty()) message += u"\n";
    message += text.c_str();
  };
  bool valid = true;
  for (int i = 0; i < m_masks.count(); ++i) {
    ZamPolygon record;
    bool found = false;
    // Passes over masks that can be stored and ids whose overlay is gone; what remains is a shape
    // without a stored form.
    if (storedMask(m_masks.id(i), record, found) || !found) continue;
    const CString number = pagetext::format(u"%d", m_masks.id(i));
    add(fillPlaceholders(tr(kContext, u"Zam mask %d needs 3 to 16 points inside the image."), {number.GetString()}));
    valid = false;
  }
  if (kind() == Kind::kTracking) {
    const auto outside = [](int value, int low, int high) { return value < low || value > high; };
    // The limits bind only a criterion that is on. Such values can occur because the change
    // handlers keep an entry outside the limits, down to -1 or up to 65536, instead of correcting
    // it.
    if (m_values.durationOn && outside(m_values.duration, kShortestDuration, kLongestDuration)) {
      add(tr(kContext, u"The minimum tracking duration lies outside its limits."));
      valid = false;
    }
    if (m_values.distanceOn && outside(m_values.distance, kShortestDistance, kLongestDistance)) {
      add(tr(kContext, u"The minimum tracking distance lies outside its limits."));
      valid = false;
    }
  }
  return valid;
}

void InsensitiveAreaDialog::update() {
  if (m_ui == nullptr) return;
  C_ZamConfigModel& model = m_ui->model();
  ZamModelRecords& records = model.records();
  const Kind k = kind();
  if (k == Kind::kMotion) {
    records.tag72 = static_cast<std::uint8_t>(std::clamp(m_values.sensitivity, 0, kMotionSensitivityMax));
    // Without the seen mark configuredParameters would take the record as absent and read a
    // sensitivity of 0. The OR keeps the marks that are already set.
    model.setSeen(zamtag::Tag72, model.seen(zamtag::Tag72) | C_ZamConfigModel::kSeenInAnalysis);
  } else if (k == Kind::kTracking) {
    ZamFlowSettings& flow = records.flow;
    flow.value = static_cast<std::uint8_t>(std::clamp(m_values.sensitivity, 0, kTrackingSensitivityMax));
    flow.firstSwitch = m_values.durationOn ? 1 : 0;
    // The clamp matters for a criterion that is off: validateAndStore lets its number pass, and
    // 65536 cast straight to 16 bits would become 0.
    flow.firstValue = static_cast<std::uint16_t>(std::clamp(m_values.duration, kShortestDuration, kLongestDuration));
    flow.secondSwitch = m_values.distanceOn ? 1 : 0;
    flow.secondValue = static_cast<std::uint16_t>(std::clamp(m_values.distance, kShortestDistance, kLongestDistance));
    model.setSeen(zamtag::FlowSettings, model.seen(zamtag::FlowSettings) | C_ZamConfigModel::kSeenInAnalysis);
  }
  ZamPolygonList& list = records.masks.polygons;
  // The list is rebuilt from the editor's overlays in list order. The count grows only for a mask
  // that is stored, so a skipped one leaves no gap, and kMaxMasks bounds the writes.
  list.clear();
  for (int i = 0; i < m_masks.count() && list.count < kMaxMasks; ++i) {
    ZamPolygon record;
    bool found = false;
    // Masks without a stored form stay out of the list.
    if (storedMask(m_masks.id(i), record, found)) list.polygons[list.count++] = record;
  }
  // If no masks were listed since the page was activated, the kind stays as the configuration had
  // it.
  if (m_masksShown) {
    records.masks.kind = 1;
    m_ui->invalidateGeometry();
  }
  m_ui->notifyConfigChanged();
  // Comes after the notification, so that the buttons end up disabled whatever it set off.
  showPending(false);
}

void InsensitiveAreaDialog::OnApply() { applyWithMessage(kContext); }

void InsensitiveAreaDialog::OnCancel() {
  if (m_ui == nullptr) return;
  // The overlays are put back first, because notify rebuilds the list from them. loadParameters is
  // needed as well: the refreshParameters inside notify would keep the user's edits.
  m_ui->updateMaskOverlays(m_ui->model().records().masks.polygons);
  loadParameters();
  notify(this);
  showPending(false);
}

void InsensitiveAreaDialog::OnAdd() {
  if (m_ui == nullptr) return;
  if (!m_ui->createGeometryMask()) {
    MessageBoxW(m_hWnd, tr(kContext, u"The maximum number for these items is already reached."), tr(kContext, u"Note"),
                MB_OK);
  }
  showPending(true);
}

void InsensitiveAreaDialog::OnRemove() {
  if (m_ui == nullptr) return;
  // The editor's selection decides what goes, not the list row; OnListSelection and notify keep
  // the two together.
  m_ui->deleteSelectedGeometry();
  showPending(true);
}

// Switches Apply and Cancel together and with them the answer of hasPendingChanges. The default
// button moves too, so the Enter key applies while something is pending. Before the controls exist
// the call does nothing.
void InsensitiveAreaDialog::showPending(bool pending) {
  if (m_apply.m_hWnd == nullptr) return;
  m_apply.EnableWindow(pending ? TRUE : FALSE);
  m_cancel.EnableWindow(pending ? TRUE : FALSE);
  pagetext::setDefaultButton(*this, pending ? kApply : kCancel);
}

BOOL InsensitiveAreaDialog::OnHelpInfo(HELPINFO*) {
  if (m_ui != nullptr) m_ui->showHelp();
  return FALSE;
}
