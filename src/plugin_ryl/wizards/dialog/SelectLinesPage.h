#pragma once
// CSelectLinesDialog: the page of the "selectlines" question. The user chooses up to three lines
// (s1, s2, s3), existing ones or new ones drawn over the video, and sets the debounce time and
// crossing direction of the selected line, which go straight into its geometry record. Each
// list holds the lines, then the empty entry, then the new-line entry. Emptying the first slot
// empties the other two; emptying the second empties the third as well, so that the task never
// uses a line that its disabled list hides.

#include "common/controls/ColoredCombo.h"
#include "common/controls/EditIP.h"
#include "plugin_ryl/wizards/dialog/GeometryPage.h"

class CSelectLinesDialog : public CGeometryPage {
 public:
  static constexpr UINT kTemplate = 1026;
  static constexpr int kIdDebounce = 1153;
  static constexpr int kIdSlot1 = 1107;
  static constexpr int kIdSlot2 = 1112;
  static constexpr int kIdSlot3 = 1113;
  static constexpr int kIdDirection = 1163;

  CSelectLinesDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CSelectLinesDialog() override;

  void geometryChanged() override;
  int currentSlot() const { return m_currentSlot; }
  float maxDebounce() const { return m_maxDebounce; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void showStoredProperties() override;
  std::uint16_t geometryKind() const override { return geometrykind::Line; }

  afx_msg void OnDebounceEnter();
  afx_msg void OnDebounceKillFocus();
  afx_msg void OnSlot1Chosen() { chooseEntry(1); }
  afx_msg void OnSlot2Chosen() { chooseEntry(2); }
  afx_msg void OnSlot3Chosen() { chooseEntry(3); }
  afx_msg void OnSlot1Focus() { focusSlot(1); }
  afx_msg void OnSlot2Focus() { focusSlot(2); }
  afx_msg void OnSlot3Focus() { focusSlot(3); }
  afx_msg void OnDirectionChosen();
  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CColoredCombo& list(int slot);
  static const char* key(int slot);
  int emptyEntry() const { return m_lineCount; }
  void fillSlot(int slot);
  void showLineProperties(int id);
  void chooseEntry(int slot);
  void focusSlot(int slot);
  void selectInEditor(int id);
  // The slot shows its stored line, or the empty entry when it names none listed.
  void showSlot(int slot);

  CEditIP m_debounce;
  CColoredCombo m_slot3;
  CColoredCombo m_slot2;
  CColoredCombo m_slot1;
  CColoredCombo m_direction;
  int m_lineIds[kMaxListed] = {};
  int m_lineCount = 0;
  CColoredCombo* m_currentCombo = nullptr;
  int m_currentSlot = 1;
  bool m_constructing = false;
  float m_maxDebounce = kDefaultMaxDebounce;
};
