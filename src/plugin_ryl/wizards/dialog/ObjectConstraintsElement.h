#pragma once
// ObjectConstraintsElement: narrows the objects that trigger a task by area, aspect ratio,
// speed and one or two ranges of direction. Its fragment (the empty key) is the condition text
// of the constraints that are on; its validation checks each constraint that is written against
// the global object-size limits and the aspect-ratio limits the page showed. A value that is no
// number is written as the constraint's default (0 or "*"; 0 degrees for a direction).

#include "plugin_ryl/wizards/dialog/PagedElement.h"

class ObjectConstraintsElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 4;
  static constexpr float kMaxSpeed = 999999.0f;

  ObjectConstraintsElement();
  ~ObjectConstraintsElement() override;

  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  bool validate(WizardSession* session, bool show) override;

 private:
  cstring fragment();
  // "Name within(min,max) " with the defaults for empty or non-numeric bounds.
  cstring rangeClause(const char* name, const char* minimumKey, const char* maximumKey);
  // "Direction within(start,end)" of a direction range.
  cstring directionClause(const char* startKey, const char* endKey);
  bool validateArea(WizardSession* session, bool show);
  bool validateAspectRatio(WizardSession* session, bool show);
  bool validateSpeed(WizardSession* session, bool show);
};
