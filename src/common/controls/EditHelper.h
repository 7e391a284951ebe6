#pragma once
// CEditHelper: the edit control of in-place renaming (item list box, task dialog). It reports the
// end of an edit to its parent with WM_EDITHELPER_DONE: wParam 1 to accept, 0 to drop; lParam 1
// when a key ended the edit (Enter, Escape), 0 when the focus was lost. No double quote reaches
// its text: it cannot be typed, and pasted or set texts lose theirs. Asking for help while
// editing does not end the edit.

#include "platform/mfc/afx_controls.h"
#include "platform/mfc/afx_gdi.h"

constexpr UINT WM_EDITHELPER_DONE = WM_APP + 0x67;  // 0x8067

class CEditHelper : public CEdit {
 public:
  CEditHelper();
  ~CEditHelper() override;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg HBRUSH CtlColor(CDC* dc, UINT kind);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  // Sends the end of the edit with the accept flag of a non-empty text.
  void done(bool accept, bool byKey);
  // The edit's own paste, then the double quotes taken out of what it inserted.
  LRESULT pasteWithoutQuotes(WPARAM wParam, LPARAM lParam);

  CBrush m_brush;
  BOOL m_skip = FALSE;
};
