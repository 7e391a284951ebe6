// The task editor's context menu.
#include "common/graphics/GraphicEditor.h"

#include "common/graphics/DisplayPlaneOptions.h"
#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/GO_DetectorBase.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/Geometry2D.h"
#include "common/util/MessageIds.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/mfc/afx_menu.h"

namespace {

// Builds the editor's right-click menu from the state at the moment of the click. showContextMenu
// collects that state in a MenuInputs, hands it to the append methods in the order in which the
// entries appear, and then tracks the popup. The create entries stand in the main menu when the
// selection offers no edit at the point, else in a Create submenu below the node entries. The
// append methods rely on showContextMenu having checked m_owner.
constexpr UINT kEnabled = MF_STRING;
constexpr UINT kGreyed = MF_GRAYED | MF_DISABLED;
// Extra script size that has to fit before new items (kMenuRoom) or one more node (kNodeRoom) are
// offered; scriptHasRoom tests both against the owner's limit.
constexpr std::uint32_t kMenuRoom = 200;
constexpr std::uint32_t kNodeRoom = 20;

UINT enabledIf(bool on) { return on ? kEnabled : kGreyed; }
UINT checkedIf(bool on) { return on ? MF_CHECKED : MF_UNCHECKED; }

}  // namespace

// What the entries depend on, read once per menu. With the items hidden or without a point,
// selected and capabilities stay 0, so neither cut and copy nor node entries appear.
struct GraphicEditor::MenuInputs {
  bool itemsShown = false;
  std::size_t selected = 0;
  std::uint32_t capabilities = 0;
  FreeCounts room;
  bool search = false;
  bool normalised = false;
  bool restricted = false;
  std::uint32_t logLevel = 0;
  std::uint32_t page = 0;
};

const char16_t* GraphicEditor::menuText(const char16_t* text) { return tr("Menu", text); }

void GraphicEditor::toggleCrowdLevelDisplay() {
  // The cast gives null when the display layer has no such options, and the toggle then does
  // nothing.
  auto* display = m_owner != nullptr ? dynamic_cast<DisplayPlaneOptions*>(m_owner->displayPlane()) : nullptr;
  if (display != nullptr) display->setShowsCrowdLevel(!display->showsCrowdLevel());
}

void GraphicEditor::showContextMenu(const PointF* point) {
  if (m_owner == nullptr) return;
  MenuInputs in;
  in.itemsShown = isDisplayOptionSet(kCmdShowItems);
  if (in.itemsShown && point != nullptr) {
    in.selected = m_selection.size();
    // The capabilities of the selected objects are merged: if one allows inserting a node at the
    // point and another deleting one, both bits are set.
    for (GraphicObject* o : m_selection) in.capabilities |= o->editCapabilities(truncateToInt(point->X), truncateToInt(point->Y));
  }
  // Without room in the script the counts keep their defaults instead of being asked for.
  if (scriptHasRoom(kMenuRoom)) in.room = getFreeCounts();
  in.search = isSearchPlugin();
  in.normalised = isNormalisedVariant();
  in.restricted = isRestricted();
  in.logLevel = m_owner->registryLogLevel();
  in.page = m_owner->currentPage();
  CMenu menu;
  menu.CreatePopupMenu();
  if (!in.search) appendSelectionEntries(menu, in);
  if (in.capabilities == 0 && !in.search && !in.restricted) {
    appendCreateEntries(menu, in, false);
    // The mask names the same five kinds as the table in appendCreateEntries, so the separator
    // appears only when at least one entry was added above it.
    if ((m_creatable & (kindbit::CrowdField | kindbit::Field | kindbit::Line | kindbit::Route | kindbit::Mask)) != 0)
      menu.AppendMenu(MF_SEPARATOR);
  }
  if (in.capabilities != 0 && m_creatable != 0) appendNodeEntries(menu, in);
  appendShowMenu(menu, in);
  // With log level 0 the submenu is limited to page 0; any other log level shows it on every page.
  if (in.logLevel != 0 || in.page == 0) appendAdvancedMenu(menu, in);
  trackPopupMenu(&menu, point);
}

void GraphicEditor::appendSelectionEntries(CMenu& menu, const MenuInputs& in) {
  // An editor that can create crowd fields offers no clipboard entries at all.
  if ((m_creatable & kindbit::CrowdField) != 0) return;
  if (in.selected > 0 && isCreatable(selectedOverlay())) {
    menu.AppendMenu(kEnabled, kCmdCut, menuText(u"Cut"));
    menu.AppendMenu(kEnabled, kCmdCopy, menuText(u"Copy"));
  }
  if (m_clipboard != nullptr && isCreatable(m_clipboard)) {
    // Paste stays visible but greyed when no further geometry fits.
    menu.AppendMenu(enabledIf(in.room.geometry >= 1), kCmdPaste, menuText(u"Paste"));
    menu.AppendMenu(MF_SEPARATOR);
  }
}

void GraphicEditor::appendCreateEntries(CMenu& menu, const MenuInputs& in, bool shortTexts) {
  struct Entry {
    std::uint32_t bit;
    std::uint32_t command;
    const char16_t* text;
    const char16_t* shortText;
    std::int32_t room;
  };
  const Entry entries[] = {
      {kindbit::CrowdField, kCmdCreateCrowdField, u"Create Crowd Field", u"Crowd Field", in.room.crowdFields},
      {kindbit::Field, kCmdCreateField, u"Create Field", u"Field", in.room.fields},
      {kindbit::Line, kCmdCreateLine, u"Create Line", u"Line", in.room.lines},
      {kindbit::Route, kCmdCreateRoute, u"Create Route", u"Route", in.room.routes},
      {kindbit::Mask, kCmdCreateMask, u"Create Zam Mask", u"Zam Mask", in.room.masks},
  };
  for (const Entry& e : entries) {
    // A kind that may not be created is left out, while one that has merely run out of room is
    // shown greyed.
    if ((m_creatable & e.bit) == 0) continue;
    menu.AppendMenu(enabledIf(e.room > 0), e.command, menuText(shortTexts ? e.shortText : e.text));
  }
}

void GraphicEditor::appendNodeEntries(CMenu& menu, const MenuInputs& in) {
  menu.AppendMenu(enabledIf((in.capabilities & kCanInsertNode) != 0 && scriptHasRoom(kNodeRoom)), kCmdInsertNode,
                  menuText(u"Insert Node"));
  menu.AppendMenu(enabledIf((in.capabilities & kCanDeleteNode) != 0), kCmdDeleteNode, menuText(u"Delete Node"));
  menu.AppendMenu(MF_SEPARATOR);
  if (in.search || in.restricted) return;
  CMenu create;
  create.CreatePopupMenu();
  appendCreateEntries(create, in, true);
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(create.m_hMenu), menuText(u"Create"));
  // The popup destroys its submenus with itself.
  create.Detach();
}

void GraphicEditor::appendShowMenu(CMenu& menu, const MenuInputs& in) {
  CMenu show;
  show.CreatePopupMenu();
  if (!in.search) {
    // Both variants use the same command; only the label differs.
    show.AppendMenu(checkedIf(isDisplayOptionSet(kCmdShowMasks)), kCmdShowMasks,
                    menuText(in.normalised ? u"Zam Mask" : u"Sensitive Area"));
  }
  const std::pair<std::uint32_t, const char16_t*> options[] = {
      {kCmdShowOutlines, u"Object Outlines"}, {kCmdShowBoxes, u"Object Bounding Boxes"}, {kCmdShowItems, u"Items"},
      {kCmdShowTrajectories, u"Trajectories"}, {kCmdShowClass, u"Class Flag"}};
  for (const auto& [command, text] : options) show.AppendMenu(checkedIf(isDisplayOptionSet(command)), command, menuText(text));
  if (in.logLevel != 0) {
    const auto* display = dynamic_cast<const DisplayPlaneOptions*>(m_owner->displayPlane());
    show.AppendMenu(checkedIf(display != nullptr && display->showsCrowdLevel()), kCmdShowCrowdLevel,
                    menuText(u"Crowd Density"));
  }
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(show.m_hMenu), menuText(u"Show"));
  // The parent menu holds the handle now; still attached, it would be destroyed when show leaves
  // scope.
  show.Detach();
}

void GraphicEditor::appendAdvancedMenu(CMenu& menu, const MenuInputs& in) {
  CMenu advanced;
  advanced.CreatePopupMenu();
  advanced.AppendMenu(kEnabled, kCmdRuleEditor, menuText(u"Ryl Task Editor"));
  if (!in.search && in.logLevel != 0) {
    // Shown untranslated.
    advanced.AppendMenu(checkedIf(m_originalDataView != 0), kCmdViewOriginalData, u"View Original Data");
  }
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(advanced.m_hMenu), menuText(u"Advanced"));
  advanced.Detach();
}
