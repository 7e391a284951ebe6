// The sensitive area page: the block editor's tools, Set All and Clear All, and the mask that
// Apply stores in the camera-parameters record.
#include "plugin_ryl/dialogs/SensitiveSettingsDialog.h"

#include <algorithm>
#include <iterator>

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/TitleDialog.h"
#include "common/graphics/BlockEditor.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/util/MessageIds.h"
#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

// Cancel has no entry here: its id 2 is IDCANCEL, which the dialog base routes to the virtual
// OnCancel, as it does the Escape key.
BEGIN_MESSAGE_MAP(CSensitiveSettingsDialog, CConfigDialog)
  ON_BN_CLICKED(CSensitiveSettingsDialog::kClearAll, &CSensitiveSettingsDialog::OnClearAll)
  ON_BN_CLICKED(CSensitiveSettingsDialog::kSetAll, &CSensitiveSettingsDialog::OnSetAll)
  ON_BN_CLICKED(CSensitiveSettingsDialog::kApply, &CSensitiveSettingsDialog::OnApply)
  ON_CBN_SELCHANGE(CSensitiveSettingsDialog::kTool, &CSensitiveSettingsDialog::OnToolChange)
  ON_COMMAND(kCmdReloadConfiguration, &CSensitiveSettingsDialog::OnMaskChanged)
  ON_COMMAND(kCmdBlockCellsChanged, &CSensitiveSettingsDialog::OnMaskChanged)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

namespace {

constexpr char kContext[] = "Task_Wizard";
constexpr char16_t kSourceFile[] = u"SensitiveSettingsDialog.cpp";
// The tool list: position 0 the rubber band (tool -1), then the squares (tools 0 to 2).
constexpr const char16_t* kToolTexts[] = {u"Rubber band", u"Small square", u"Medium square", u"Large square"};

}  // namespace

CSensitiveSettingsDialog::CSensitiveSettingsDialog(CWnd* parent, SettingsUiIfc* ui, C_BlockEditor* blockEditor)
    : CConfigDialog(kTemplate, parent), m_blocks(blockEditor), m_ui(ui) {}

CSensitiveSettingsDialog::~CSensitiveSettingsDialog() { detachUi(); }

// Takes the page out of the block editor's notifications only while the page is still the
// registered window, so a window registered since then stays. This must come before the pointers
// are cleared. A second call does nothing, which lets the destructor repeat it.
void CSensitiveSettingsDialog::detachUi() {
  if (m_ui != nullptr && m_blocks != nullptr && m_hWnd != nullptr && m_blocks->notifyWindow() == m_hWnd)
    m_ui->setBlockEditorNotifyWindow(nullptr);
  m_blocks = nullptr;
  m_ui = nullptr;
}

void CSensitiveSettingsDialog::DoDataExchange(CDataExchange* exchange) {
  CConfigDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kToolGroup, m_toolGroup);
  DDX_Control(exchange, kTool, m_tool);
  DDX_Control(exchange, kClearAll, m_clearAll);
  DDX_Control(exchange, kSetAll, m_setAll);
  DDX_Control(exchange, kApply, m_apply);
  DDX_Control(exchange, kCancel, m_cancel);
}

BOOL CSensitiveSettingsDialog::OnInitDialog() {
  CFont* normal = m_ui != nullptr ? m_ui->getNormalFont() : nullptr;
  if (normal != nullptr) EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(normal));
  // The base attaches the control members through DoDataExchange, so colours, list entries and
  // button states can only be set after it.
  CConfigDialog::OnInitDialog();
  m_title = new CTitleDialog(this, tr(kContext, u"Sensitive Area"),
                             tr(kContext, u"Choose a tool and select the sensitive area."),
                             m_ui != nullptr ? m_ui->getBoldFont() : nullptr, normal);
  m_title->MoveWindow(0, 0, CTitleDialog::kWidth, 74, TRUE);
  m_title->ShowWindow(SW_SHOW);
  const ColorScheme* scheme = ColorScheme::instance(-1);
  m_clearAll.SetBkColor(scheme->getColor(kBackGroupBox));
  m_setAll.SetBkColor(scheme->getColor(kBackGroupBox));
  // The list position must equal the index in kToolTexts, because toolOfPosition works from the
  // position alone: "Medium square" at position 2 becomes tool 1. A sorted or reordered list would
  // choose wrong tools.
  for (const char16_t* text : kToolTexts) m_tool.AddString(tr(kContext, text));
  m_tool.SetCurSel(0);
  m_tool.SetBkColor(scheme->getColor(kBackTextBox));
  m_tool.SetTextColor(scheme->getColor(kForeTextBox));
  // A disabled Apply button means that nothing is pending, so the page starts clean.
  m_apply.EnableWindow(FALSE);
  m_cancel.EnableWindow(FALSE);
  // The line is a parameter so that the checker's log names the place of each text and not this
  // lambda.
  const auto set = [this](int id, const char16_t* english, int line) {
    pagetext::setTranslated(*this, id, kContext, english, kSourceFile, line);
  };
  set(kClearAll, u"Clear All", __LINE__);
  set(kSetAll, u"Set All", __LINE__);
  set(kApply, u"Apply", __LINE__);
  set(kCancel, u"Cancel", __LINE__);
  set(kToolGroup, u"Tool", __LINE__);
  return TRUE;
}

// The enabled state of Apply is the page's only record of pending changes; there is no separate
// flag. Code that enables or disables the button therefore also changes this answer.
bool CSensitiveSettingsDialog::hasPendingChanges() { return m_apply.m_hWnd != nullptr && m_apply.IsWindowEnabled(); }

void CSensitiveSettingsDialog::activate(bool active) {
  CConfigDialog::activate(active);
  if (m_ui == nullptr || m_blocks == nullptr || m_hWnd == nullptr) return;
  // While current the page is the block editor's notify window, so that every stroke marks it
  // pending; also when it becomes current again without the sheet preparing it anew.
  if (active) {
    m_ui->setBlockEditorNotifyWindow(m_hWnd);
  } else if (m_blocks->notifyWindow() == m_hWnd) {
    m_ui->setBlockEditorNotifyWindow(nullptr);
  }
}

// ---- Tools ----

void CSensitiveSettingsDialog::OnToolChange() {
  const int position = m_tool.GetCurSel();
  // No selection (CB_ERR) names no tool: the block editor keeps its own.
  if (m_blocks == nullptr || position < 0 || position >= static_cast<int>(std::size(kToolTexts))) return;
  // The cell under the cursor is invalidated with the old tool, so this has to come before
  // setTool; afterwards tool() would name the new one.
  m_blocks->invalidateCell(m_blocks->cursorX(), m_blocks->cursorY(), m_blocks->tool());
  m_blocks->setTool(toolOfPosition(position));
}

void CSensitiveSettingsDialog::redrawCanvas() {
  if (m_blocks != nullptr && m_blocks->canvas() != nullptr) m_blocks->canvas()->invalidate();
}

// Cancel becomes the default button here, unlike after Set All, so Enter takes the clearing back
// instead of storing an empty mask, unless another button has the focus. The page becomes pending
// even when the mask was already empty.
void CSensitiveSettingsDialog::OnClearAll() {
  if (m_blocks != nullptr) m_blocks->setAll(false);
  redrawCanvas();
  showPending(true, kCancel);
}

void CSensitiveSettingsDialog::OnSetAll() {
  if (m_blocks != nullptr) m_blocks->setAll(true);
  redrawCanvas();
  showPending(true, kApply);
}

// The mask is not compared with the backup: a stroke that is painted and then undone by hand still
// leaves the page pending.
void CSensitiveSettingsDialog::OnMaskChanged() { showPending(true, kApply); }

// Switches Apply and Cancel together. `defaultId` counts only when `pending` is true; otherwise
// the default button stays as it was.
void CSensitiveSettingsDialog::showPending(bool pending, UINT defaultId) {
  if (m_apply.m_hWnd == nullptr) return;
  m_apply.EnableWindow(pending ? TRUE : FALSE);
  m_cancel.EnableWindow(pending ? TRUE : FALSE);
  if (pending) pagetext::setDefaultButton(*this, defaultId);
}

// ---- Apply and Cancel ----

bool CSensitiveSettingsDialog::validateAndStore(CString& message) {
  // Despite the name nothing is stored here: the method only checks and adds its reasons to
  // `message`, one per line, after any text already there. Both checks always run, so the user
  // sees both reasons at once. Without a controller there is nothing to check and the answer is
  // true, so a caller must test m_ui itself.
  if (m_ui == nullptr) return true;
  const auto add = [&message](const char16_t* text) {
    if (!message.IsEmpty()) message += u"\n";
    message += tr(kContext, text);
  };
  bool valid = true;
  if (m_blocks == nullptr || !C_CellGrid::isValidGrid(m_blocks->mask())) {
    add(u"The sensitive area has no valid cell grid.");
    valid = false;
  }
  const C_ZamConfigModel& model = m_ui->model();
  // One of the two records is enough; only when the configuration has neither is the mask refused.
  if (model.seen(zamtag::CameraParametersV1) == 0 && model.seen(zamtag::CameraParameters) == 0) {
    add(u"The configuration holds no camera parameters to store the sensitive area in.");
    valid = false;
  }
  return valid;
}

void CSensitiveSettingsDialog::update() {
  CString refused;
  // Never stored where the configuration cannot carry it.
  if (m_ui == nullptr || !validateAndStore(refused)) return;
  // m_blocks needs no test of its own: with a controller present, validateAndStore refuses a null
  // block editor. On refusal the text in `refused` is dropped and the page stays pending.
  m_blocks->storeBackup();
  ZamCameraParameters& camera = m_ui->model().records().camera;
  camera.mask = m_blocks->mask();
  // The other flag bits are kept. Mask and flag must both be in the record before
  // notifyConfigChanged, because the configuration is rebuilt from the model then.
  camera.flags = static_cast<std::uint8_t>(camera.flags | kZamCameraHasMask);
  m_ui->notifyConfigChanged();
  showPending(false, kApply);
}

void CSensitiveSettingsDialog::OnApply() { applyWithMessage(kContext); }

// The base's OnCancel is not called, since it would end the dialog; the page stays open with the
// restored mask and both buttons disabled.
void CSensitiveSettingsDialog::OnCancel() {
  showPending(false, kApply);
  if (m_blocks != nullptr) m_blocks->restoreBackup();
  notify(this);
}

BOOL CSensitiveSettingsDialog::OnHelpInfo(HELPINFO*) {
  if (m_ui != nullptr) m_ui->showHelp();
  // The focus returns to the page after the help call, and TRUE marks the request as handled.
  SetFocus();
  return TRUE;
}
