#pragma once
// CColoredCombo: a combo box whose edit part and drop-down list draw in its own background and
// text colours (it answers their colour requests), as does its own background.

#include "common/controls/ColoredEdit.h"
#include "platform/mfc/afxwin.h"

class CColoredCombo : public CComboBox {
 public:
  // White background, black text.
  CColoredCombo();
  ~CColoredCombo() override;

  // The background (and the brush of the edit part and the list); passed on to the edit part.
  void SetBkColor(COLORREF color);
  // The text colour; passed on to the edit part.
  void SetTextColor(COLORREF color);
  COLORREF GetBkColor() const { return m_backColor; }
  COLORREF GetTextColor() const { return m_textColor; }
  // The edit-part object, kept in the combo box's colours. The combo box does not attach it to
  // its edit child; a window that wants its messages subclasses the child with it.
  CColoredEditInCombo& EditPart() { return m_editPart; }

 protected:
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);

  DECLARE_MESSAGE_MAP()

 private:
  CColoredEditInCombo m_editPart;
  CBrush m_backBrush;
  COLORREF m_backColor = RGB(255, 255, 255);
  COLORREF m_textColor = RGB(0, 0, 0);
};
