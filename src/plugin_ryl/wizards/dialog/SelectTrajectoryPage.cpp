/*
 * Keeps three things in step: the route shown in the list, the task's "id" parameter and the
 * property fields, which edit the route's geometry record directly. A choice in the list arrives
 * in OnRouteChosen, a change in the video in geometryChanged; both end by refreshing the buttons.
 * The positions m_emptyEntry and m_newEntry are shared by these paths and must move with every
 * insertion into or deletion from the list. An id of 0 stands for no route throughout, and it
 * clears and disables the property fields.
 */
#include "plugin_ryl/wizards/dialog/SelectTrajectoryPage.h"

#include <cmath>

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/ControlNotifications.h"
#include "common/graphics/GraphicEditorBase.h"
#include "common/util/TextFitChecker.h"
#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/wizards/dialog/PagedElement.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

BEGIN_MESSAGE_MAP(CSelectTrajectoryDialog, CWizardDialog)
  ON_CONTROL(EN_EDITIP_ENTER, CSelectTrajectoryDialog::kIdMinMatch, &CSelectTrajectoryDialog::OnMinMatch)
  ON_EN_KILLFOCUS(CSelectTrajectoryDialog::kIdMinMatch, &CSelectTrajectoryDialog::OnMinMatch)
  ON_CONTROL(EN_EDITIP_ENTER, CSelectTrajectoryDialog::kIdMaxGap, &CSelectTrajectoryDialog::OnMaxGap)
  ON_EN_KILLFOCUS(CSelectTrajectoryDialog::kIdMaxGap, &CSelectTrajectoryDialog::OnMaxGap)
  ON_CBN_SELCHANGE(CSelectTrajectoryDialog::kIdRoutes, &CSelectTrajectoryDialog::OnRouteChosen)
  ON_CBN_SELCHANGE(CSelectTrajectoryDialog::kIdDirection, &CSelectTrajectoryDialog::OnDirectionChosen)
  ON_MESSAGE(wizardmsg::kElementPageShown, &CSelectTrajectoryDialog::OnPageShown)
END_MESSAGE_MAP()

namespace {

// Paired by index with kTitleNames: the loop in OnInitDialog runs over this array and uses the
// same index for both, so they must keep equal lengths.
constexpr int kTitleIds[] = {1117, 1118, 1164, 1156, 1158};
constexpr const char* kTitleNames[] = {"title", "title2", "title3", "title4", "title5"};
constexpr int kPercentChars = 3;

}  // namespace

// Cuts the fraction off, then holds the result within 0 and 100: a value of 99.9 gives 99, and 250
// gives 100. On false, out is left untouched.
bool CSelectTrajectoryDialog::percentOf(std::u16string_view text, std::uint8_t& out) {
  const cstring ascii(std::u16string(text).c_str());
  if (!isDecimalNumber(ascii.c_str())) return false;
  const double value = std::trunc(static_cast<double>(textToFloat(ascii.c_str())));
  // The range is enforced before the cast, because converting a double outside the range of
  // uint8_t is undefined.
  out = static_cast<std::uint8_t>(value < 0.0 ? 0.0 : value > 100.0 ? 100.0 : value);
  return true;
}

CSelectTrajectoryDialog::CSelectTrajectoryDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CGeometryPage(kTemplate, parent) {
  m_session = session;
  m_we = element;
  // Stays set while the window is being made, so that OnPageShown sends no notification about a
  // half-built page. When creation fails the constructor returns early without a window, which a
  // caller can tell from the null m_hWnd.
  m_constructing = true;
  if (!openPageWindow(*this, kTemplate, parent, element)) return;
  m_constructing = false;
  if (m_session != nullptr && m_session->ui() != nullptr) m_session->ui()->setPageEditor(0);
}

CSelectTrajectoryDialog::~CSelectTrajectoryDialog() = default;

void CSelectTrajectoryDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdMinMatch, m_minMatch);
  DDX_Control(exchange, kIdMaxGap, m_maxGap);
  DDX_Control(exchange, kIdRoutes, m_routes);
  DDX_Control(exchange, kIdDirection, m_direction);
}

BOOL CSelectTrajectoryDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  for (std::size_t i = 0; i < std::size(kTitleIds); ++i) setItemAttribute(m_hWnd, kTitleIds[i], m_we, kTitleNames[i]);
  for (CEditIP* field : {&m_minMatch, &m_maxGap}) {
    field->setLowerBound(CString(u"0"));
    field->setUpperBound(CString(u"100"));
    field->LimitText(kPercentChars);
  }
  const ColorScheme* scheme = ColorScheme::instance(-1);
  for (CColoredCombo* combo : {&m_routes, &m_direction}) {
    combo->SetBkColor(scheme->getColor(kBackTextBox));
    combo->SetTextColor(scheme->getColor(kForeTextBox));
  }
  for (const char16_t* entry : {u"Any", u"Forward", u"Backward"}) m_direction.AddString(trWizard(entry));
  // The list starts without an empty entry; showEmptyEntry adds it below if no listed route is
  // stored.
  fillRoutes(false);
  // Must come before the id is read, so that the lookup below works with the parameter as
  // dropGoneId leaves it.
  if (dropGoneId("id")) commitTask();
  const int id = idParameter("id");
  const int k = id != 0 ? entryOf(m_routeIds, m_routeCount, id) : -1;
  if (k >= 0) {
    m_routes.SetCurSel(k);
    showRouteProperties(id);
    if (GraphicEditorBase* e = editor()) e->selectOverlay(geometrykind::Route, static_cast<std::uint32_t>(id));
  } else {
    // No route chosen: the empty entry shows it.
    showEmptyEntry();
    showRouteProperties(0);
  }
  return TRUE;
}

// Rebuilds the list and both role positions together. With three routes and no empty entry the
// routes are 0 to 2 and the new-route entry is 3; with an empty entry that one is 3 and the
// new-route entry 4.
void CSelectTrajectoryDialog::fillRoutes(bool withEmpty) {
  const std::u16string empty = m_session != nullptr ? m_session->emptyLabel() : std::u16string(u"<Empty>");
  if (withEmpty) {
    m_routeCount = fillList(m_routes, geometrykind::Route, u"Route %d", m_routeIds, kMaxListed,
                            {empty, bracketed(u"New route")});
    m_emptyEntry = m_routeCount;
    m_newEntry = m_routeCount + 1;
  } else {
    m_routeCount = fillList(m_routes, geometrykind::Route, u"Route %d", m_routeIds, kMaxListed, {bracketed(u"New route")});
    m_emptyEntry = -1;
    m_newEntry = m_routeCount;
  }
}

// Inserts at the position of the new-route entry, which pushes that entry down by one: with three
// routes the empty entry becomes 3 and the new-route entry moves from 3 to 4. A repeated call only
// selects. fillRoutes must have run before, since it sets m_newEntry.
void CSelectTrajectoryDialog::showEmptyEntry() {
  if (m_emptyEntry < 0) {
    m_routes.InsertString(m_newEntry, std::u16string(m_session != nullptr ? m_session->emptyLabel() : u"<Empty>").c_str());
    m_emptyEntry = m_newEntry;
    ++m_newEntry;
  }
  m_routes.SetCurSel(m_emptyEntry);
}

void CSelectTrajectoryDialog::showRouteProperties(int id) {
  GeometryRecord record;
  // A route whose record cannot be read leaves the fields as they are; only an id below 1 clears
  // them.
  if (id >= 1 && !readRecord(id, geometrykind::Route, record)) return;
  if (id < 1) {
    m_direction.SetCurSel(-1);
    showText(m_minMatch, u"");
    showText(m_maxGap, u"");
    m_minMatch.EnableWindow(FALSE);
    m_maxGap.EnableWindow(FALSE);
    m_direction.EnableWindow(FALSE);
    return;
  }
  showText(m_minMatch, decimalText(record.route.minPercentage));
  m_minMatch.EnableWindow(TRUE);
  showText(m_maxGap, decimalText(record.route.maxGap));
  m_maxGap.EnableWindow(TRUE);
  m_direction.EnableWindow(TRUE);
  // The stored direction is the list index itself, 0 to 2 for Any, Forward and Backward in the
  // order OnInitDialog adds them. A larger value shows no choice.
  m_direction.SetCurSel(record.route.direction <= 2 ? record.route.direction : -1);
}

void CSelectTrajectoryDialog::showStoredProperties() { showRouteProperties(selectedId()); }

// Reads the whole record, changes one percentage and writes it back, so the other properties
// survive. It runs both on Enter and on loss of focus, so one edit may pass through it twice.
void CSelectTrajectoryDialog::applyPercent(CEditIP& field, bool minimum) {
  GeometryRecord record;
  if (!readRecord(selectedId(), geometrykind::Route, record)) return;
  std::uint8_t percent = 0;
  if (!percentOf(static_cast<LPCWSTR>(field.getText()), percent)) {
    showRouteProperties(record.id);  // no number: the stored value stands
    return;
  }
  (minimum ? record.route.minPercentage : record.route.maxGap) = percent;
  // Shows the number as stored, so a typed 250 turns into 100 in the field, but only after a
  // successful write.
  if (writeRecord(record)) showText(field, decimalText(percent));
}

void CSelectTrajectoryDialog::OnRouteChosen() {
  GraphicEditorBase* e = editor();
  if (e == nullptr) return;
  const int k = currentEntry(m_routes);
  if (k < 0) return;  // no choice
  // The id parameter is not touched here; geometryChanged stores the new route's id when the
  // editor reports it as selected.
  if (k == m_newEntry) {
    if (!e->createRoute()) reportNoRoom();
    return;
  }
  // The empty entry lies past the routes, so it yields id 0 and clears the stored choice.
  const int id = k < m_routeCount ? m_routeIds[k] : 0;
  if (id != idParameter("id")) {
    showRouteProperties(id);
    setIdParameter("id", id);
    commitTask();
  }
  // Once a route is chosen the empty entry goes away. It stands behind all routes, so deleting it
  // does not shift k, while the new-route entry moves up by one.
  if (id != 0 && m_emptyEntry >= 0) {
    m_routes.DeleteString(static_cast<UINT>(m_emptyEntry));
    m_emptyEntry = -1;
    --m_newEntry;
    m_routes.SetCurSel(k);
  }
  updateButtons();
  e->selectOverlay(geometrykind::Route, static_cast<std::uint32_t>(id));
}

// Here the editor's selection wins over the stored id. The list is refilled without the empty
// entry, which resets m_emptyEntry to -1, so showEmptyEntry inserts it afresh after a deselection.
void CSelectTrajectoryDialog::geometryChanged() {
  GraphicEditorBase* e = editor();
  if (e == nullptr) return;
  const int id = static_cast<int>(e->getSelectedId(geometrykind::Route));
  fillRoutes(false);
  showRouteProperties(id);
  const int k = id != 0 ? entryOf(m_routeIds, m_routeCount, id) : -1;
  if (k >= 0) {
    // The task is committed only when the selection really differs, so changing the shape of the
    // chosen route does not commit it again.
    if (idParameter("id") != id) {
      setIdParameter("id", id);
      commitTask();
    }
    m_routes.SetCurSel(k);
  } else {
    setIdParameter("id", 0);
    commitTask();
    showEmptyEntry();
  }
  updateButtons();
}

void CSelectTrajectoryDialog::OnDirectionChosen() { storeDirection(m_direction); }

LRESULT CSelectTrajectoryDialog::OnPageShown(WPARAM shown, LPARAM) {
  // showWithEditor stands first in the condition because it has to run on hiding as well; the
  // notification follows only for a shown, fully constructed page.
  if (showWithEditor(shown != 0, kindbit::Route) && shown != 0 && !m_constructing) notify(this);
  return 0;
}
