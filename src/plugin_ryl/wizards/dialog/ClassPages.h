#pragma once
// The pages that restrict a task to object classes. ClassificationDialog: a filter switch, the
// choice between the classes an object is detected as now and those it had been detected as, a
// drop-down list of the classes the configuration detects and a list of the chosen ones
// (element parameters `u`, `r`, `c`, class codes 0 not classified, 1 person, 3 car, 5 bike,
// 6 truck). SelectClassDialog: one check box per class (`c`, class indices 0 to 4). The
// classification page ignores Enter and Escape; the class page hands them to the session.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/controls/ColoredButton.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class ClassificationDialog : public CWizardDialog {
 public:
  static constexpr UINT kTemplate = 1223;
  enum : int {
    kIdFilter = 1238,
    kIdCurrentlyDetected = 1236,
    kIdHadBeenDetected = 1235,
    kIdChosen = 1130,
    kIdAvailable = 1237,
    kIdRemove = 1234,
  };

  ClassificationDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~ClassificationDialog() override;

  const std::set<int>& available() const { return m_available; }
  const std::set<int>& chosen() const { return m_chosen; }
  // The display name of a class code ("" for one without a name).
  static const char16_t* className(int code);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnFilter();
  afx_msg void OnHadBeenDetected();
  afx_msg void OnCurrentlyDetected();
  afx_msg void OnRemove();
  afx_msg void OnAvailableChanged();
  afx_msg LRESULT OnElementPageShown(WPARAM shown, LPARAM value);
  DECLARE_MESSAGE_MAP()

 private:
  void chooseRadio(int id, const char* which);
  // Moves the class between the sets; false when it is not in the other one.
  bool moveClass(int code, bool toChosen);
  // Fills both lists from the sets and writes the chosen codes into `c`.
  void rebuildLists();
  void fillAvailable();

  CComboBox m_availableBox;
  CListBox m_chosenBox;
  std::set<int> m_available;
  std::set<int> m_chosen;
  std::vector<int> m_availableCodes;
  std::vector<int> m_chosenCodes;
};

class SelectClassDialog : public CWizardDialog {
 public:
  static constexpr UINT kTemplate = 1411;
  static constexpr int kClasses = 5;
  // The boxes by class index: not classified (hidden), person, bike, car, truck.
  static constexpr int kBoxIds[kClasses] = {1075, 1071, 1073, 1072, 1074};

  SelectClassDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~SelectClassDialog() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnBoxClicked();
  afx_msg LRESULT OnElementPageShown(WPARAM shown, LPARAM value);
  DECLARE_MESSAGE_MAP()

 private:
  CColoredCheckBox m_boxes[kClasses];
};
