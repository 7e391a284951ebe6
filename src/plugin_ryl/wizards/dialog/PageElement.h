#pragma once
// PageElement: one page of a task wizard: the elements shown on it (its children), its four
// button descriptors and the name of its help page. PageButton is one descriptor. The session
// gives the page its frame (CPageDialog) the first time it shows the page; the page owns the
// frame and, unless the plug-in is closing, destroys its window with itself.

#include "common/util/cstring.h"
#include "common/util/cwstring.h"
#include "common/wizard/template/WizardElement.h"

class CPageDialog;

struct PageButton {
  bool enabled = true;
  bool visible = true;
  // Next: the page to go to (the if-empty target for an ifempty expression); Previous: the page
  // the session came from.
  cstring target;
  cwstring title;

  cwstring getTitle() const { return title; }
  void setTitle(const cwstring& text) { title = text.toOwned(); }
};

// Next: the button conditions of the wizard file.
struct NextPageButton : PageButton {
  cstring notEmpty;     // while this expands to an empty text the button is disabled
  cstring falseTarget;  // the page for a non-empty ifempty result
  cstring ifEmpty;      // chooses between target and falseTarget
};

struct FinishPageButton : PageButton {
  cstring notEmpty;
};

class PageElement : public WizardElement {
 public:
  static constexpr std::int32_t kKind = 3;

  // The default captions (translated), the window-owning flag set, the help page, no frame.
  explicit PageElement(const cwstring& helpPage);
  // Destroys the frame's window when the flag is set (the frame then deletes itself); otherwise
  // the frame only forgets the page and the session.
  ~PageElement() override;

  // Creates the page of every child that has none (asking again the children that make no page
  // of their own) or shows the existing one, then makes the frame the current page window.
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  // The children's validations in insertion order; false at the first that fails.
  bool validate(WizardSession* session, bool show) override;

  PageButton& prevButton() { return m_prevButton; }
  PageButton& cancelButton() { return m_cancelButton; }
  NextPageButton& nextButton() { return m_nextButton; }
  FinishPageButton& finishButton() { return m_finishButton; }
  const cwstring& helpPage() const { return m_helpPage; }
  bool ownsWindow() const { return m_ownsWindow; }
  void setOwnsWindow(bool owns) { m_ownsWindow = owns; }
  CPageDialog* frame() const { return m_frame; }
  void setFrame(CPageDialog* frame) { m_frame = frame; }
  // The frame's window went away (the frame deletes itself).
  void frameGone() { m_frame = nullptr; }

 private:
  bool m_ownsWindow = true;
  cwstring m_helpPage;
  PageButton m_prevButton;
  NextPageButton m_nextButton;
  FinishPageButton m_finishButton;
  PageButton m_cancelButton;
  CPageDialog* m_frame = nullptr;
};
