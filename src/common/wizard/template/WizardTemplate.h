#pragma once
// WizardTemplate: one task wizard read from its wizard file. It is the root of the wizard's
// element tree (its children are the pages, their children the elements that ask the
// questions), keeps the wizard's type, name, version and script template and the name of the
// task being built, and expands template-language texts (TemplateLanguage.h) against the
// answers in its tree: p1.e reads element e of page p1 (its script fragment), p1.e['k'] its
// parameter k, and a name that leads to no element reads a variable of the template.
//
// Variables live as long as the template, so a later expansion sees what an earlier one
// assigned. An expansion whose text the language refuses, or whose text would grow longer than
// kMaxTemplateExpansion, gives an empty text.

#include <map>
#include <vector>

#include "common/util/cstring.h"
#include "common/util/cwstring.h"
#include "common/util/smart_ptr.h"
#include "common/wizard/template/WizardElement.h"
#include "common/wizard/template/WizardTemplateI.h"

// The longest text an expansion (or any piece of one) may have: that of the longest script the
// rule-script document holds.
constexpr unsigned int kMaxTemplateExpansion = 16382;

class WizardTemplate : public WizardElement, public WizardTemplateI {
 public:
  // An empty tree (kind 0) for the task named `taskName` (an own copy is kept).
  explicit WizardTemplate(const cwstring& taskName);
  ~WizardTemplate() override;

  // The expansion of `text`; an empty `text` expands the fallback script.
  cstring expand(cstring text);
  // The value annotation line (with its line feed, written after the expansion) followed by the
  // expansion of `text`.
  cstring expandWithAnnotation(cstring text);
  // Reads a task's value annotation back into the tree (WizardElement::readAnnotation). True.
  bool readAnnotation(cstring text);
  // The element that the "."-separated path of ids names, or an empty pointer (also for an
  // empty path and one that ends with ".").
  smart_ptr<WizardElement> findElementByPath(const cstring& path) const;
  // The text that expand uses when it is given an empty one.
  void setScript(cstring text) { m_fallbackScript = text.toOwned(); }

  cstring getWizardName() const { return m_wizardName; }
  void setWizardName(const cstring& name) { m_wizardName = name.toOwned(); }
  cstring getWizardVersion() const { return m_wizardVersion; }
  void setWizardVersion(const cstring& version) { m_wizardVersion = version.toOwned(); }
  cstring getWizardType() const { return m_wizardType; }
  void setWizardType(const cstring& type) { m_wizardType = type.toOwned(); }
  // The task's script template (the wizard file's script text).
  cstring getScriptText() const { return m_scriptText; }
  void setScriptText(const cstring& text) { m_scriptText = text.toOwned(); }
  cwstring getTaskName() const { return m_taskName; }

  // The template language's operations (WizardTemplateI.h), as this template answers them.
  void setResult(const cstring& text) override;
  cstring concat(const cstring& a, const cstring& b) override;
  cstring assignVariable(const cstring& name, const cstring& value) override;
  cstring conditional(const cstring& condition, const cstring& ifNonEmpty,
                      const cstring& ifEmpty) override;
  cstring firstNonEmpty(const cstring& a, const cstring& b) override;
  cstring stringLiteral(const cstring& text) override;
  cstring valueOf(const cstring& name, const cstring& key) override;
  void pathStart() override;
  cstring pathStep(const cstring& id, const cstring& pathSoFar) override;
  void pushContext() override;
  void popContext() override;

 private:
  // Expands `text` (or the fallback script) into m_result.
  void runExpansion(const cstring& text);
  // `text` when it fits the expansion limit; else an empty text, and the expansion fails.
  cstring limited(const cstring& text);
  // a followed by b, within the limit.
  cstring joined(const cstring& a, const cstring& b);

  cstring m_fallbackScript;
  smart_ptr<WizardElement> m_current;
  std::vector<smart_ptr<WizardElement>> m_contextStack;
  cstring m_result;
  std::map<cstring, cstring> m_variables;
  cstring m_wizardName;
  cstring m_wizardVersion = "-1";
  cstring m_wizardType = "-1";
  cstring m_scriptText;
  cwstring m_taskName;
  bool m_overflow = false;  // a piece of the running expansion outgrew the limit
};
