#pragma once
// The element kinds that describe an object by its look: SelectColorElement holds up to five
// colours with weights and a precision and writes them as a colour-histogram definition;
// PickObjectElement holds no condition of its own: its page copies a picked object's measured
// values into two other elements of the wizard, named by paths.

#include "common/rule_engine/colour/ColorList.h"
#include "common/util/IdMask.h"
#include "plugin_ryl/wizards/dialog/PagedElement.h"

class RuleScriptDocument;
class WizardUiIfc;

class SelectColorElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 16;
  // `document` is the session's working copy, `otherTasks` the ids the other tasks of the
  // document use (both not owned, either may be null); the converter comes from `ui`.
  SelectColorElement(RuleScriptDocument* document, WizardUiIfc* ui, const IdMaskSet* otherTasks = nullptr);
  ~SelectColorElement() override;

  // The empty key: "ColorHistogram #i:= { HSV(...) ... Similarity(s) Outlier(rest) };", empty
  // without colours, precision or a free id. The id `i` is allocated at the first request (and
  // again when another task now uses a kept one) and marked in the working document.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  // Refuses, saying why, when a histogram is to be written and its list holds a colour that is
  // not on the wheel, or no id is free.
  bool validate(WizardSession* session, bool show) override;

  // The similarity of a precision 1 to 4 (55, 75, 85, 90); 0 for another.
  static int similarityOf(int precision);
  // The colours of a stored list text that are colours of the wheel: four hexadecimal digits of
  // a bin 0..191 and a weight; a shorter rest is ignored. `dropped` tells whether the text held
  // others (hand-edited groups), which are left out, never read as another colour.
  static ColorList wheelColours(const char* text, bool& dropped);
  // The element's message for such groups (untranslated).
  static constexpr char16_t kColourNotOnWheel[] = u"The color list holds a color that is not on the color wheel.";

 private:
  cstring histogramId();

  RuleScriptDocument* m_document;
  WizardUiIfc* m_ui;
  const IdMaskSet* m_otherTasks;
};

class PickObjectElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 17;
  PickObjectElement(const cstring& target, const cstring& target2);
  ~PickObjectElement() override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  // The paths of the elements that take the constraints and the colours.
  const cstring& target() const { return m_target; }
  const cstring& target2() const { return m_target2; }

 private:
  cstring m_target;
  cstring m_target2;
};
