#pragma once
// CSelectAreaDialog: the page of the field questions: objects in a field ("selectarea"),
// removed objects ("removedobject") and idle objects ("idleobject"). The user picks a field,
// draws a new one or takes the whole screen (an empty value); the area variant sets the field's
// debounce time (each keystroke applies it, held within 0 and the maximum), and where the
// analytics version offers it every variant chooses the point of an object that decides whether
// it is inside. The idle variant without that choice shows the global setting instead.

#include "common/controls/ColoredCombo.h"
#include "common/controls/EditIP.h"
#include "plugin_ryl/wizards/dialog/GeometryPage.h"

class CSelectAreaDialog : public CGeometryPage {
 public:
  enum Variant { kArea = 0, kRemoved = 1, kIdle = 2 };
  static constexpr UINT kTemplate = 1031;
  static constexpr int kIdFields = 1113;
  static constexpr int kIdTrigger = 1114;
  static constexpr int kIdDebounce = 1153;
  static constexpr int kIdGlobalValue = 1156;

  // The variant follows the element's kind.
  CSelectAreaDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CSelectAreaDialog() override;

  void geometryChanged() override;
  // Whether the algorithm offers the trigger point: class 0x000D, or class 0x000A from level 4.
  static bool offersTriggerPoint(std::uint32_t algorithmId);
  // The trigger entry that shows the flags (-1: none, a foot point) and the flags of an entry.
  static int triggerEntryOf(std::uint8_t flags);
  static std::uint8_t triggerFlagsOf(int entry);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void showStoredProperties() override;
  std::uint16_t geometryKind() const override { return geometrykind::Field; }

  afx_msg void OnDebounceChange();
  afx_msg void OnDebounceCheck();
  afx_msg void OnFieldChosen() { chooseEntry(); }
  afx_msg void OnTriggerChosen();
  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  int wholeScreenEntry() const { return m_fieldCount; }
  void fillFields();
  bool showFieldProperties(int id);
  void chooseEntry();
  // The value becomes the whole screen: the debounce field and the trigger list go dark.
  void chooseWholeScreen();
  void showGlobalValue();
  bool triggerOffered() const;

  CEditIP m_debounce;
  CEditIP m_globalValue;
  CColoredCombo m_fields;
  CColoredCombo m_trigger;
  int m_fieldIds[kMaxListed] = {};
  int m_fieldCount = 0;
  int m_variant = kArea;
  bool m_constructing = false;
  float m_maxDebounce = kDefaultMaxDebounce;
};
