#pragma once
// WizardPageFactory: the makers of the element pages, by element kind number. The pages of the
// wizard's questions register here (one maker may serve several kinds); a kind without a maker
// gets a plain page that shows the element's title, so that every wizard runs from its first
// page to Finish whatever pages are registered. The plug-in UI keeps one factory.

#include <cstdint>
#include <map>

class CWizardDialog;
class CWnd;
class WizardElement;
class WizardSession;

class WizardPageFactory {
 public:
  // Builds the page of `element` (kind number included) for the session inside `parent` (the
  // page frame); the page creates and shows its own window. Null when it cannot be made.
  using Maker = CWizardDialog* (*)(WizardSession* session, CWnd* parent, WizardElement* element);

  // Registers (or, with null, removes) the maker of a kind.
  void setMaker(std::int32_t kind, Maker make);
  Maker maker(std::int32_t kind) const;
  // The page of the element: its kind's maker, else a plain page.
  CWizardDialog* createPage(WizardSession* session, CWnd* parent, WizardElement* element) const;

 private:
  std::map<std::int32_t, Maker> m_makers;
};

// The page of an element kind whose page is not registered: the element's `title` (or the
// kind's default) in a static, placed like every page.
CWizardDialog* createPlainPage(WizardSession* session, CWnd* parent, WizardElement* element);
