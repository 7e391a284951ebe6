/*
 * Keeps the editor's overlay ids of one kind in a fixed array and mirrors them as list box
 * entries. refresh is the only method that changes the ids; the lookups and button states work
 * from what it last took, so it has to run before them. It rebuilds the box only when the ids
 * differ.
 */
#include "plugin_ryl/dialogs/OverlayList.h"

#include <algorithm>
#include <string>

#include "common/controls/ColorScheme.h"
#include "common/controls/ColoredButton.h"
#include "common/controls/ColoredListBox.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"

namespace {
constexpr std::size_t kMaxEntryLength = 49;
}  // namespace

// The clamp keeps the capacity within the 16-entry arrays, since refresh hands it to the editor as
// the room available.
OverlayList::OverlayList(int kind, int capacity, const char16_t* entryText)
    : m_kind(kind), m_capacity(std::clamp(capacity, 0, kMaxIds)), m_entryText(entryText) {}

bool OverlayList::refresh(const SettingsUiIfc& ui, CColoredListBox& list) {
  std::array<int, kMaxIds> ids{};
  // Goes in as the room in the array and comes back as the number of ids.
  int count = m_capacity;
  // More overlays than the page lists: the first `capacity` of them are shown.
  ui.getGeometryOverlayIds(m_kind, ids.data(), count);
  count = std::clamp(count, 0, m_capacity);
  // Leaving an unchanged list alone also keeps its selection, which ResetContent would drop.
  if (count == m_count && std::equal(ids.begin(), ids.begin() + count, m_ids.begin())) return false;
  m_ids = ids;
  m_count = count;
  if (list.m_hWnd == nullptr) return true;
  list.ResetContent();
  for (int i = 0; i < m_count; ++i) {
    const CString number = pagetext::format(u"%d", m_ids[static_cast<std::size_t>(i)]);
    std::u16string entry = fillPlaceholders(trWizard(m_entryText), {number.GetString()});
    if (entry.size() > kMaxEntryLength) entry.resize(kMaxEntryLength);
    // Entries are added in id order, so a box position serves as an index for id as long as the
    // box does not sort.
    list.AddString(entry.c_str());
  }
  return true;
}

void OverlayList::enableButtons(CWnd& add, CWnd& remove) const {
  if (add.m_hWnd != nullptr) add.EnableWindow(m_count < m_capacity ? TRUE : FALSE);
  if (remove.m_hWnd != nullptr) remove.EnableWindow(m_count > 0 ? TRUE : FALSE);
}

void OverlayList::colour(CColoredListBox& list, CColoredButton& add, CColoredButton& remove) {
  const ColorScheme* scheme = ColorScheme::instance(-1);
  list.SetBkColor(scheme->getColor(kBackTextBox));
  list.SetSelectedBkColor(scheme->getColor(kBackSelected));
  list.SetTextColor(scheme->getColor(kForeTextBox));
  list.SetSelectedTextColor(scheme->getColor(kForeSelected));
  list.SetErrorColors(scheme->getColor(kForeError), scheme->getColor(kBackError));
  add.SetBkColor(scheme->getColor(kBackGroupBox));
  remove.SetBkColor(scheme->getColor(kBackGroupBox));
}

int OverlayList::id(int position) const {
  return position >= 0 && position < m_count ? m_ids[static_cast<std::size_t>(position)] : 0;
}

int OverlayList::positionOf(int id) const {
  for (int i = 0; i < m_count; ++i) {
    if (m_ids[static_cast<std::size_t>(i)] == id) return i;
  }
  return -1;
}
