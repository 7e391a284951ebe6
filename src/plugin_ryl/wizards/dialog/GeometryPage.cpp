/*
 * Carries a change from a page's controls to the stored geometry and back. A typed time becomes
 * milliseconds, goes into a copy of the selected item's GeometryRecord, and writeRecord() shows
 * that copy on the overlay before offering it to the editor, undoing the display if it is refused.
 * The editor and the document are looked up through the session on each use, so a page without
 * them falls through without effect. Ids sit in the element as decimal text, and 0 stands for no
 * item throughout.
 */
#include "plugin_ryl/wizards/dialog/GeometryPage.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/controls/EditIP.h"
#include "common/graphics/GraphicEditorBase.h"
#include "common/util/TextFitChecker.h"
#include "common/wizard/task_model/RuleScriptDocument.h"
#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/wizards/dialog/PagedElement.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

constexpr char16_t kSourceFile[] = u"GeometryPage.cpp";

// The 8-bit form of a field's text (digits, sign, "." and exponent are all ASCII).
std::string asciiOf(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  // A character beyond ASCII becomes '?' instead of being cut to its low byte, which could pass
  // for a digit: U+0131 would turn into '1'.
  for (const char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

// Unregisters while the page is still whole, so that the editor is not left calling a destroyed
// object.
CGeometryPage::~CGeometryPage() { detachEditor(); }

// With a maximum of 120, "1.2346" gives 1234.6 + 0.5, cut to 1235, and "500" gives 120000. `out`
// is left untouched when the result is false.
bool CGeometryPage::debounceMilliseconds(std::u16string_view text, float maximum, std::uint32_t& out) {
  const std::string ascii = asciiOf(text);
  if (!isDecimalNumber(ascii.c_str())) return false;
  double seconds = static_cast<double>(textToFloat(ascii.c_str()));
  // A maximum that is not finite or not above 0 makes the top 0, so every number is then stored as
  // 0.
  const double top = std::isfinite(maximum) && maximum > 0.0f ? static_cast<double>(maximum) : 0.0;
  // Written as a negation so that NaN, which fails every comparison, also ends as 0.
  if (!(seconds >= 0.0)) seconds = 0.0;
  if (seconds > top) seconds = top;
  out = static_cast<std::uint32_t>(std::trunc(seconds * 1000.0 + 0.5));
  return true;
}

std::uint32_t CGeometryPage::maximumMilliseconds(float maximum) {
  if (!(maximum > 0.0f) || !std::isfinite(maximum)) return 0;
  const double ms = std::trunc(static_cast<double>(maximum) * 1000.0 + 0.5);
  // Converting a double beyond the 32-bit range to an integer is undefined in C++, so larger
  // values stop at the highest one. A maximum of 120 gives 120000.
  return ms < 4294967295.0 ? static_cast<std::uint32_t>(ms) : 4294967295u;
}

float CGeometryPage::maxDebounceOf(WizardElement* element) {
  if (element == nullptr) return kDefaultMaxDebounce;
  const cwstring text = element->getAttribute("maxDebounceTime");
  if (text.empty()) return kDefaultMaxDebounce;
  const float value = textToFloat(cstring(text.c_str()).c_str());
  // Beyond what the 32-bit milliseconds hold, the maximum is what they hold.
  constexpr float kLargest = 4294967.0f;
  // The negated test sends NaN to 0 together with zero and negative values.
  if (!(value > 0.0f)) return 0.0f;
  // 4294967 seconds are 4294967000 ms, just under the 32-bit limit of 4294967295, and a float
  // holds that whole number exactly.
  return value < kLargest ? value : kLargest;
}

GraphicEditorBase* CGeometryPage::editor() const {
  return m_session != nullptr && m_session->ui() != nullptr ? m_session->ui()->geometryEditor() : nullptr;
}

RuleScriptDocument* CGeometryPage::document() const {
  return m_session != nullptr && m_session->ui() != nullptr ? &m_session->ui()->document() : nullptr;
}

// Hands out a copy: callers change one property in it and pass the whole record to writeRecord(),
// so the other properties survive and the document's own record stays as it was until the editor
// accepts the change.
bool CGeometryPage::readRecord(int id, std::uint16_t kind, GeometryRecord& out) const {
  const RuleScriptDocument* doc = document();
  const GeometryRecord* record = doc != nullptr ? doc->findGeometry(id, kind) : nullptr;
  if (record == nullptr) return false;
  out = *record;
  return true;
}

bool CGeometryPage::writeRecord(const GeometryRecord& record) {
  GraphicEditorBase* e = editor();
  if (e == nullptr) return false;
  switch (record.kind) {
    case geometrykind::Line: e->updateLineOverlay(record.line); break;
    case geometrykind::Field: e->updateFieldOverlay(record.field); break;
    case geometrykind::Route: e->updateRouteOverlay(record.route); break;
    default: break;
  }
  // The overlay already shows the new value here, which is why a refusal has to be undone below.
  if (e->replaceGeometry(&record)) return true;
  // The script is full: the overlay and the page show what the document keeps.
  GeometryRecord stored;
  // `record` still holds the refused value, so the one to go back to is read from the document.
  if (readRecord(record.id, record.kind, stored)) {
    switch (stored.kind) {
      case geometrykind::Line: e->updateLineOverlay(stored.line); break;
      case geometrykind::Field: e->updateFieldOverlay(stored.field); break;
      case geometrykind::Route: e->updateRouteOverlay(stored.route); break;
      default: break;
    }
  }
  showStoredProperties();
  return false;
}

// Entry k below the returned count stands for ids[k], and the extra entries follow from that count
// on: with two lines listed, the first extra is entry 2. This holds only for a combo box that does
// not sort its entries.
int CGeometryPage::fillList(CComboBox& list, std::uint16_t kind, const char16_t* label, int* ids, int capacity,
                            std::initializer_list<std::u16string_view> extra) {
  list.ResetContent();
  int count = 0;
  // Slots that receive no item hold 0, the value for no item.
  for (int i = 0; i < capacity; ++i) ids[i] = 0;
  if (GraphicEditorBase* e = editor()) {
    std::uint32_t found[kMaxListed] = {};
    // `n` goes in as the room available, bounded by both arrays, and is used afterwards as the
    // number of ids delivered.
    std::int32_t n = capacity < kMaxListed ? capacity : kMaxListed;
    e->getOverlayIds(kind, found, &n);
    for (int i = 0; i < n; ++i) ids[i] = static_cast<int>(found[i]);
    count = n;
  }
  const std::u16string_view pattern = trWizard(label);
  for (int i = 0; i < count; ++i) list.AddString(fillNumberPlaceholder(pattern, ids[i]).c_str());
  for (const std::u16string_view entry : extra) list.AddString(std::u16string(entry).c_str());
  return count;
}

// Only the first `count` slots are searched, because the 0 in the unused ones would make id 0 look
// like a listed item.
int CGeometryPage::entryOf(const int* ids, int count, int id) {
  for (int i = 0; i < count; ++i) {
    if (ids[i] == id) return i;
  }
  return -1;
}

int CGeometryPage::currentEntry(const CComboBox& list) {
  const int k = list.GetCurSel();
  return k == CB_ERR ? -1 : k;
}

int CGeometryPage::idParameter(const char* key) const {
  if (m_we == nullptr) return 0;
  const int id = textToInt(m_we->getParameter(cstring(key)).c_str());
  return id > 0 ? id : 0;
}

void CGeometryPage::setIdParameter(const char* key, int id) {
  if (m_we == nullptr) return;
  m_we->setParameter(cstring(key), id > 0 ? cstring(std::to_string(id).c_str()).copy() : cstring());
}

int CGeometryPage::selectedId() const {
  GraphicEditorBase* e = editor();
  return e != nullptr ? static_cast<int>(e->getSelectedId(geometryKind())) : 0;
}

// Reads the record afresh and changes only the time, so direction and the other properties are
// written back as stored. With no item selected the id is 0 and the read is expected to find
// nothing.
void CGeometryPage::storeDebounce(std::uint32_t milliseconds) {
  GeometryRecord record;
  if (!readRecord(selectedId(), geometryKind(), record)) return;
  if (record.kind == geometrykind::Line) record.line.debounceTime = milliseconds;
  if (record.kind == geometrykind::Field) record.field.debounceTime = milliseconds;
  writeRecord(record);
}

// Runs while the user is still typing, so a text that is not a number yet is passed over and the
// field is not rewritten, unlike in checkDebounce().
void CGeometryPage::applyDebounce(CEditIP& field, float maximum) {
  std::uint32_t ms = 0;
  if (debounceMilliseconds(static_cast<LPCWSTR>(field.getText()), maximum, ms)) storeDebounce(ms);
}

void CGeometryPage::checkDebounce(CEditIP& field, float maximum) {
  if (editor() == nullptr) return;
  const CString text = field.getText();
  std::uint32_t ms = 0;
  if (!debounceMilliseconds(static_cast<LPCWSTR>(text), maximum, ms)) {
    showStoredProperties();  // nothing that is a number was typed: the stored time stands
    return;
  }
  // The typed number is needed here because `ms` is already limited: with a maximum of 120, both
  // "120" and "130" give 120000, and only the second must be reported.
  const double typed = static_cast<double>(textToFloat(cstring(static_cast<LPCWSTR>(text)).c_str()));
  if (typed <= static_cast<double>(maximum)) {
    storeDebounce(ms);
    if (typed < 0.0) showStoredProperties();  // stored as 0, shown as stored
    return;
  }
  reportDebounceAboveMaximum(maximum);
  // The message appears in any case, but without a selected item there is no record to set to the
  // maximum.
  if (selectedId() == 0) return;
  showText(field, wholeSecondsText(maximum));
  storeDebounce(maximumMilliseconds(maximum));
}

// Without an editor nothing can be looked up, so the id is kept rather than taken for a missing
// item.
bool CGeometryPage::dropGoneId(const char* key) {
  GraphicEditorBase* e = editor();
  const int id = idParameter(key);
  if (e == nullptr || id == 0 || e->findOverlay(geometryKind(), static_cast<std::uint32_t>(id)) != nullptr) return false;
  setIdParameter(key, 0);
  return true;
}

void CGeometryPage::commitTask() {
  if (m_session != nullptr) m_session->commitTask();
}

void CGeometryPage::updateButtons() {
  if (m_session != nullptr) m_session->updateButtons();
}

void CGeometryPage::reportNoRoom() const {
  const HWND owner = m_session != nullptr && m_session->ui() != nullptr ? m_session->ui()->panelWindow() : nullptr;
  showTranslatedMessage(owner, u"The maximum number for these items is already reached.", kCaptionNote);
}

void CGeometryPage::reportDebounceAboveMaximum(float maximum) const {
  const HWND owner = m_session != nullptr && m_session->ui() != nullptr ? m_session->ui()->panelWindow() : nullptr;
  const std::u16string text =
      fillNumberPlaceholder(trWizard(u"The debounce time must not be greater than the maximum value: %ds"),
                            static_cast<long long>(std::trunc(maximum)));
  showWizardMessage(owner, text, kCaptionError);
}

std::u16string CGeometryPage::bracketed(const char16_t* english) { return u"<" + std::u16string(trWizard(english)) + u">"; }

void CGeometryPage::showSeconds(CEditIP& field, double seconds) {
  // std::to_chars ignores the locale, so the separator is a point everywhere (1.5 gives "1.50").
  // It writes no terminator, hence the one byte held back.
  char buffer[64] = {};
  const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, seconds, std::chars_format::fixed, 2);
  *result.ptr = '\0';
  // Setting the text can raise the change notice before the call returns, so the flag needs to be
  // up only around it.
  m_writingField = true;
  field.SetValueText(CString(cwstring(buffer).c_str()));
  m_writingField = false;
}

void CGeometryPage::showText(CEditIP& field, std::u16string_view text) {
  m_writingField = true;
  TextFitChecker::instance().setWindowText(field.m_hWnd, text, u"text", kSourceFile, __LINE__);
  m_writingField = false;
}

std::u16string CGeometryPage::wholeSecondsText(float maximum) {
  return decimalText(static_cast<long long>(std::trunc(maximum)));
}

void CGeometryPage::attachEditor() {
  if (GraphicEditorBase* e = editor()) attach(e);
}

void CGeometryPage::detachEditor() { release(); }

bool CGeometryPage::showWithEditor(bool shown, std::uint32_t kinds) {
  GraphicEditorBase* e = editor();
  if (e == nullptr) return false;
  if (!shown) {
    e->setEditKinds(kindbit::Items);
    detachEditor();
    return true;
  }
  // editor() has returned an editor, which proves that the session and its UI exist, so neither is
  // checked again.
  m_session->ui()->setPageEditor(0);
  e->setEditKinds(kinds);
  attachEditor();
  return true;
}

// The entry's position is the stored value: entry 2 is written as direction 2. Reordering a page's
// direction list would therefore change what is stored.
void CGeometryPage::storeDirection(const CComboBox& list) {
  const int k = currentEntry(list);
  GeometryRecord record;
  if (k < 0 || !readRecord(selectedId(), geometryKind(), record)) return;
  if (record.kind == geometrykind::Line) record.line.direction = static_cast<std::uint8_t>(k);
  if (record.kind == geometrykind::Route) record.route.direction = static_cast<std::uint8_t>(k);
  writeRecord(record);
}

// The base class's OnOK() is not called, since CDialog would end the dialog there; the session
// decides what Enter does.
void CGeometryPage::OnOK() {
  if (m_session != nullptr) m_session->onDefaultButton();
}

void CGeometryPage::OnCancel() {
  if (m_session != nullptr) m_session->cancel();
}
