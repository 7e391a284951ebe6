#pragma once
// The pages of the condition questions: how the task's lines must be crossed and within which
// time span (CLineConnectionDialog), the loitering radius and time (CLoiteringConditionDialog),
// the number of objects in a field (CObjectNumberDialog), the time span within which the task's
// conditions must change (CTemporalConditionDialog), and TemplateDialog, an empty page that no
// element shows. Each writes its answers into its element's parameters as the user types or
// clicks (numbers with "."), and has the session recompute its buttons after every change; the
// elements check the answers when the page is left. Enter and Escape go to the session (the
// template page ignores them).

#include "common/controls/EditIP.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class CLineConnectionDialog : public CWizardDialog {
 public:
  static constexpr UINT kTemplate = 1034;
  enum : int {
    kIdHeading = 1156,
    kIdAnyLine = 1136,
    kIdAnyLineCaption = 1128,
    kIdAllLines = 1137,
    kIdAllLinesCaption = 1127,
    kIdTimeSpan = 1107,
    kIdTimeSpanCaption = 1129,
    kIdMinimumCaption = 1121,
    kIdMinimum = 1135,
    kIdMaximumCaption = 1120,
    kIdMaximum = 1134,
  };
  static constexpr int kFieldLength = 6;

  CLineConnectionDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CLineConnectionDialog() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnAnyLine();
  afx_msg void OnAllLines();
  afx_msg void OnTimeSpan();
  afx_msg void OnMinimumChanged();
  afx_msg void OnMaximumChanged();
  DECLARE_MESSAGE_MAP()

 private:
  void enableFields(bool enable);

  CEditIP m_minimum;
  CEditIP m_maximum;
};

class CLoiteringConditionDialog : public CWizardDialog {
 public:
  static constexpr UINT kTemplate = 1036;
  enum : int {
    kIdHeading = 1159,
    kIdRadiusText = 1132,
    kIdRadiusCaption = 1129,
    kIdRadius = 1128,
    kIdTimeText = 1160,
    kIdTimeCaption = 1130,
    kIdTime = 1131,
  };
  static constexpr int kFieldLength = 8;

  CLoiteringConditionDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CLoiteringConditionDialog() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnRadiusChanged();
  afx_msg void OnTimeChanged();
  DECLARE_MESSAGE_MAP()

 private:
  float lengthFactor() const;

  CEditIP m_time;
  CEditIP m_radius;
};

class CObjectNumberDialog : public CWizardDialog {
 public:
  static constexpr UINT kTemplate = 1033;
  enum : int {
    kIdHeading = 1118,
    kIdMinimumCaption = 1121,
    kIdMinimum = 1138,
    kIdMaximumCaption = 1120,
    kIdMaximum = 1139,
  };
  // The largest number of objects a task can ask for.
  static constexpr long long kMaxObjects = 1000000000;

  CObjectNumberDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CObjectNumberDialog() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnMinimumChanged();
  afx_msg void OnMaximumChanged();
  DECLARE_MESSAGE_MAP()

 private:
  CEditIP m_minimum;
  CEditIP m_maximum;
};

class CTemporalConditionDialog : public CWizardDialog {
 public:
  static constexpr UINT kTemplate = 1037;
  enum : int {
    kIdTimeSpan = 1107,
    kIdTimeSpanCaption = 1131,
    kIdMinimumCaption = 1121,
    kIdMinimum = 1135,
    kIdMaximumCaption = 1120,
    kIdMaximum = 1134,
  };
  static constexpr int kFieldLength = 6;

  CTemporalConditionDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CTemporalConditionDialog() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnTimeSpan();
  afx_msg void OnMinimumChanged();
  afx_msg void OnMaximumChanged();
  DECLARE_MESSAGE_MAP()

 private:
  CButton m_timeSpan;
  CEditIP m_minimum;
  CEditIP m_maximum;
};

class TemplateDialog : public CWizardDialog {
 public:
  static constexpr UINT kTemplate = 1399;

  TemplateDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~TemplateDialog() override;

 protected:
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg LRESULT OnElementPageShown(WPARAM shown, LPARAM value);
  DECLARE_MESSAGE_MAP()
};
