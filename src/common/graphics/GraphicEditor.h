#pragma once
// GraphicEditor: the task-geometry editor as the plug-in core builds it: GraphicEditorBase with
// its context menu, whose entries depend on the selection, on what the pointer is over, on the
// room left for new items, on the product edition and on the page shown.

#include "common/graphics/GraphicEditorBase.h"

class CMenu;

class GraphicEditor : public GraphicEditorBase {
 public:
  GraphicEditor() = default;

  // Builds the menu and shows it at the cursor; the chosen entry comes back as WM_COMMAND.
  void showContextMenu(const PointF* point) override;
  void toggleCrowdLevelDisplay() override;

  // "Menu" translations.
  static const char16_t* menuText(const char16_t* text);

 private:
  struct MenuInputs;
  void appendSelectionEntries(CMenu& menu, const MenuInputs& in);
  void appendCreateEntries(CMenu& menu, const MenuInputs& in, bool shortTexts);
  void appendNodeEntries(CMenu& menu, const MenuInputs& in);
  void appendShowMenu(CMenu& menu, const MenuInputs& in);
  void appendAdvancedMenu(CMenu& menu, const MenuInputs& in);
};
