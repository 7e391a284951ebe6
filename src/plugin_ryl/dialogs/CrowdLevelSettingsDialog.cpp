// The crowd fields page: set-up, the list of fields beside the task-geometry editor's crowd-field
// overlays, Add and Remove, and what Apply writes.
#include "plugin_ryl/dialogs/CrowdLevelSettingsDialog.h"

#include <algorithm>

#include "common/controls/ApplicationFont.h"
#include "common/controls/TitleDialog.h"
#include "common/util/MessageIds.h"
#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/dialogs/GeometryShape.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"

BEGIN_MESSAGE_MAP(CCrowdLevelSettingsDialog, CConfigDialog)
  ON_BN_CLICKED(CCrowdLevelSettingsDialog::kApply, &CCrowdLevelSettingsDialog::OnApply)
  ON_BN_CLICKED(CCrowdLevelSettingsDialog::kAdd, &CCrowdLevelSettingsDialog::OnAdd)
  ON_BN_CLICKED(CCrowdLevelSettingsDialog::kRemove, &CCrowdLevelSettingsDialog::OnRemove)
  ON_LBN_SELCHANGE(CCrowdLevelSettingsDialog::kList, &CCrowdLevelSettingsDialog::OnListSelection)
  ON_COMMAND(kCmdReloadConfiguration, &CCrowdLevelSettingsDialog::OnMarkModified)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

namespace {

constexpr char kContext[] = "Task_Wizard";
constexpr char16_t kSourceFile[] = u"CrowdLevelSettingsDialog.cpp";
// Variant that selects the CrowdFields2 tag and the normalised form of the stored coordinates.
constexpr std::uint8_t kNormalisedVariant = 0x0F;
constexpr std::uint8_t kUnusedSlotPoints = 3;

}  // namespace

CCrowdLevelSettingsDialog::CCrowdLevelSettingsDialog(CWnd* parent, SettingsUiIfc* ui)
    : CConfigDialog(kTemplate, parent), m_ui(ui), m_fields(kGeometryKindCrowdField, kMaxFields, u"Crowd field %d") {}

// Unregisters the geometry callback, so the controller does not keep a pointer to a destroyed
// page.
CCrowdLevelSettingsDialog::~CCrowdLevelSettingsDialog() { detachUi(); }

void CCrowdLevelSettingsDialog::detachUi() {
  // m_attached guards against removing a callback that was never set or that activate(false)
  // already removed.
  if (m_ui != nullptr && m_attached) m_ui->removeGeometryCallback(this);
  m_attached = false;
  m_ui = nullptr;
}

void CCrowdLevelSettingsDialog::DoDataExchange(CDataExchange* exchange) {
  CConfigDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kGroup, m_group);
  DDX_Control(exchange, kList, m_list);
  DDX_Control(exchange, kApply, m_apply);
  DDX_Control(exchange, kAdd, m_add);
  DDX_Control(exchange, kRemove, m_remove);
  DDX_Control(exchange, kCancel, m_cancel);
}

BOOL CCrowdLevelSettingsDialog::OnInitDialog() {
  // A page without a controller is still built, only with null fonts and an empty list.
  CFont* normal = m_ui != nullptr ? m_ui->getNormalFont() : nullptr;
  if (normal != nullptr) EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(normal));
  CConfigDialog::OnInitDialog();
  m_title = new CTitleDialog(
      this, tr(kContext, u"Crowd Field Settings"),
      tr(kContext, u"Set a reference image on the standard Zam configuration page. Then add up to three fields for "
                   u"crowd detection."),
      m_ui != nullptr ? m_ui->getBoldFont() : nullptr, normal);
  m_title->MoveWindow(0, 0, CTitleDialog::kWidth, 74, TRUE);
  m_title->ShowWindow(SW_SHOW);
  OverlayList::colour(m_list, m_add, m_remove);
  if (m_ui != nullptr) refreshList();
  showClean();
  const auto set = [this](int id, const char16_t* english, int line) {
    pagetext::setTranslated(*this, id, kContext, english, kSourceFile, line);
  };
  set(kApply, u"Apply", __LINE__);
  set(kCancel, u"Cancel", __LINE__);
  set(kGroup, u"Crowd Fields", __LINE__);
  set(kListLabel, u"List of active crowd fields:", __LINE__);
  set(kAdd, u"Add", __LINE__);
  set(kRemove, u"Remove", __LINE__);
  m_fields.enableButtons(m_add, m_remove);
  // Stays all zero when there is no font to copy from.
  LOGFONTW caption{};
  if (normal != nullptr) normal->GetLogFont(&caption);
  m_group.SetCaptionFont(caption);
  return TRUE;
}

// The same crowdFields record is announced under one of two tags, depending on the variant.
std::uint16_t CCrowdLevelSettingsDialog::crowdTag() const {
  return normalised() ? zamtag::CrowdFields2 : zamtag::CrowdDensityEstimatorSettings;
}

bool CCrowdLevelSettingsDialog::normalised() const {
  return m_ui != nullptr && zamResolutionClass(m_ui->model().version()) == kNormalisedVariant;
}

// The enabled state of Apply is itself the pending flag: markModified sets it and showClean clears
// it. Enabling the button anywhere else would make the sheet ask about unsaved changes.
bool CCrowdLevelSettingsDialog::hasPendingChanges() { return m_apply.m_hWnd != nullptr && m_apply.IsWindowEnabled(); }

// ---- The editor ----

void CCrowdLevelSettingsDialog::activate(bool active) {
  if (m_ui == nullptr) return;
  if (active) {
    m_ui->setGeometryEditKinds(kGeometryCrowdFieldEditKinds);
    // The list is filled before the callback is registered.
    refreshList();
    m_ui->setGeometryCallback(this);
    m_attached = true;
    return;
  }
  // Undoes the activation in full: default edit kinds, no selected crowd field (id 0) and no
  // callback.
  m_ui->setGeometryEditKinds(kGeometryDefaultEditKinds);
  m_ui->selectGeometryOverlay(kGeometryKindCrowdField, 0);
  m_ui->removeGeometryCallback(this);
  m_attached = false;
}

// Returns whether the list changed. The error marks are renewed even if it did not, since a shape
// can become invalid while the list of fields stays the same.
bool CCrowdLevelSettingsDialog::refreshList() {
  if (m_ui == nullptr) return false;
  const bool changed = m_fields.refresh(*m_ui, m_list);
  if (changed) m_fields.enableButtons(m_add, m_remove);
  // A field that Apply would refuse shows in the error colours, as an out-of-range number does.
  for (int k = 0; k < m_fields.count(); ++k) m_list.SetItemError(k, storedShape(m_fields.id(k)) == ShapeState::kRefused);
  return changed;
}

void CCrowdLevelSettingsDialog::notify(void*) {
  if (m_ui == nullptr || m_hWnd == nullptr) return;
  // Drawing is held back until the list, selection and marks agree, and is followed by one
  // repaint.
  m_list.SetRedraw(FALSE);
  refreshList();
  const int id = m_ui->selectedGeometryId(kGeometryKindCrowdField);
  // Id 0 means that the editor has no crowd field selected.
  if (id == 0) {
    m_list.SetCurSel(-1);
  } else if (const int position = m_fields.positionOf(id); position >= 0 && m_list.GetCurSel() != position) {
    m_list.SetCurSel(position);
  }
  // Setting the selection in code sends no LBN_SELCHANGE, so the handler is called by hand to
  // select the overlay and enable Remove.
  OnListSelection();
  // Changes are found by comparing the overlays with the record. This can only set the pending
  // state; clearing it is left to showClean.
  if (hasFieldChanges()) markModified();
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
}

void CCrowdLevelSettingsDialog::OnListSelection() {
  if (m_ui == nullptr) return;
  const int position = m_list.GetCurSel();
  // GetCurSel gives a negative value when nothing is selected.
  if (position < 0 || position >= m_fields.count()) return;
  m_ui->selectGeometryOverlay(kGeometryKindCrowdField, m_fields.id(position));
  m_remove.EnableWindow(TRUE);
}

// ---- The record ----

ZamCrowdDensityEstimatorSettings CCrowdLevelSettingsDialog::recordToApply(int& stored, int& refused) const {
  stored = 0;
  refused = 0;
  if (m_ui == nullptr) return {};
  // Starts from the model's record, so members that are not rewritten below keep their values.
  ZamCrowdDensityEstimatorSettings record = m_ui->model().records().crowdFields;
  // Every slot is first switched off; only fields that still have a valid shape are switched on
  // again, so a removed field disappears from the record.
  for (int s = 0; s < kMaxFields; ++s) {
    record.enabled[s] = 0;
    record.pointCount[s] = kUnusedSlotPoints;
  }
  for (int k = 0; k < m_fields.count(); ++k) {
    const int id = m_fields.id(k);
    std::uint16_t x[GeometryShape::kMaxPoints];
    std::uint16_t y[GeometryShape::kMaxPoints];
    int count = 0;
    const ShapeState state = storedShape(id, x, y, count);
    // A shape without a stored form leaves its slot disabled.
    if (state == ShapeState::kRefused) ++refused;
    if (state != ShapeState::kStored) continue;
    // The slot follows the field's id and not its row in the list: with field 1 removed, field 2
    // still goes to slot 1 and slot 0 stays disabled.
    const auto s = static_cast<std::size_t>(id - 1);
    record.enabled[s] = 1;
    record.pointCount[s] = static_cast<std::uint8_t>(count);
    std::copy(std::begin(x), std::end(x), record.x[s]);
    std::copy(std::begin(y), std::end(y), record.y[s]);
    ++stored;
  }
  // The count is the number of slots, not of fields in use; the enabled flags tell which slots
  // count.
  record.count = kMaxFields;
  return record;
}

// For callers that need only the state; the converted points are dropped.
CCrowdLevelSettingsDialog::ShapeState CCrowdLevelSettingsDialog::storedShape(int id) const {
  std::uint16_t x[GeometryShape::kMaxPoints];
  std::uint16_t y[GeometryShape::kMaxPoints];
  int count = 0;
  return storedShape(id, x, y, count);
}

CCrowdLevelSettingsDialog::ShapeState CCrowdLevelSettingsDialog::storedShape(
    int id, std::uint16_t (&x)[GeometryShape::kMaxPoints], std::uint16_t (&y)[GeometryShape::kMaxPoints],
    int& count) const {
  GeometryShape shape;
  // The id range also protects recordToApply, which uses id - 1 as an array index.
  if (m_ui == nullptr || id < 1 || id > kMaxFields || !m_ui->geometryShape(kGeometryKindCrowdField, id, shape))
    return ShapeState::kMissing;
  // The shape exists but has no valid stored form, which sets it apart from kMissing. The count is
  // left unset in both cases.
  if (!geometryshape::toStored(shape, m_ui->model().imageFormat(), geometryshape::Rounding::kTruncate, normalised(), x,
                               y))
    return ShapeState::kRefused;
  count = shape.count;
  return ShapeState::kStored;
}

bool CCrowdLevelSettingsDialog::hasFieldChanges() const {
  if (m_ui == nullptr) return false;
  const ZamCrowdDensityEstimatorSettings& current = m_ui->model().records().crowdFields;
  int stored = 0;
  int refused = 0;
  const ZamCrowdDensityEstimatorSettings next = recordToApply(stored, refused);
  // A field that Apply could not store differs from whatever the record holds.
  if (refused > 0) return true;
  for (int s = 0; s < kMaxFields; ++s) {
    if (next.enabled[s] != current.enabled[s]) return true;
    // Both sides are disabled here, so whatever points they hold do not matter.
    if (next.enabled[s] == 0) continue;
    if (next.pointCount[s] != current.pointCount[s]) return true;
    // Only the points in use are compared; with 4 points, array entries from index 4 on cannot
    // cause a difference.
    const int n = next.pointCount[s];
    if (!std::equal(next.x[s], next.x[s] + n, current.x[s]) || !std::equal(next.y[s], next.y[s] + n, current.y[s]))
      return true;
  }
  return false;
}

// Only checks; the record is written by update(). One line is added to the message for each
// refused field, so the user sees all of them at once.
bool CCrowdLevelSettingsDialog::validateAndStore(CString& message) {
  if (m_ui == nullptr) return true;
  bool valid = true;
  for (int k = 0; k < m_fields.count(); ++k) {
    const int id = m_fields.id(k);
    if (storedShape(id) != ShapeState::kRefused) continue;
    const CString number = pagetext::format(u"%d", id);
    const std::u16string text = fillPlaceholders(
        tr(kContext, u"Crowd field %d needs 3 to 16 points inside the image."), {number.GetString()});
    if (!message.IsEmpty()) message += u"\n";
    message += text.c_str();
    valid = false;
  }
  return valid;
}

// Refused fields are written as disabled slots, so validateAndStore should be called first.
void CCrowdLevelSettingsDialog::update() {
  if (m_ui == nullptr) return;
  int stored = 0;
  int refused = 0;
  const ZamCrowdDensityEstimatorSettings record = recordToApply(stored, refused);
  C_ZamConfigModel& model = m_ui->model();
  model.records().crowdFields = record;
  const std::uint16_t tag = crowdTag();
  // With no field left the tag is marked as absent. Otherwise it is added to the analysis part
  // only if it was missing; a tag already seen keeps its recorded place.
  if (stored == 0) {
    model.setSeen(tag, 0);
  } else if (model.seen(tag) == 0) {
    model.setSeen(tag, C_ZamConfigModel::kSeenInAnalysis);
  }
  // Announced after both the record and its tag are set, so listeners find a consistent model.
  m_ui->notifyConfigChanged();
  showClean();
}

// ---- Buttons ----

void CCrowdLevelSettingsDialog::markModified() {
  // The page's controls may not exist yet; there is no button state to change then.
  if (m_apply.m_hWnd == nullptr) return;
  m_apply.EnableWindow(TRUE);
  m_cancel.EnableWindow(TRUE);
  pagetext::setDefaultButton(*this, kApply);
}

void CCrowdLevelSettingsDialog::showClean() {
  if (m_apply.m_hWnd == nullptr) return;
  m_apply.EnableWindow(FALSE);
  m_cancel.EnableWindow(FALSE);
}

void CCrowdLevelSettingsDialog::OnMarkModified() { markModified(); }

void CCrowdLevelSettingsDialog::OnApply() { applyWithMessage(kContext); }

void CCrowdLevelSettingsDialog::OnCancel() {
  // The overlays are put back from the model's record, which discards the edits made in the video.
  if (m_ui != nullptr) m_ui->updateCrowdFieldOverlays(m_ui->model().records().crowdFields);
  notify(this);
  // Has to come last: notify compares the overlays with the record and may enable the buttons
  // again.
  showClean();
}

void CCrowdLevelSettingsDialog::OnAdd() {
  if (m_ui == nullptr) return;
  if (!m_ui->createGeometryCrowdField()) {
    const int answer = MessageBoxW(m_hWnd, tr(kContext, u"The maximum number for these items is already reached."),
                                   tr(kContext, u"Note"), MB_OK);
    if (answer == 0) return;
  }
  markModified();
}

void CCrowdLevelSettingsDialog::OnRemove() {
  if (m_ui == nullptr) return;
  // No record is written here; the removal reaches the model when update() rebuilds the record
  // from the remaining fields.
  m_ui->deleteSelectedGeometry();
  markModified();
}

BOOL CCrowdLevelSettingsDialog::OnHelpInfo(HELPINFO*) {
  if (m_ui != nullptr) m_ui->showHelp();
  return TRUE;
}
