#pragma once
// The element kinds that restrict a task to objects of chosen classes, as a class condition
// "HasClass( ... )". ClassificationElement also records whether its filter is used and which
// classes count; SelectClassElement only the classes. A choice that names no class of the rule
// language gives no condition (the grammar has no empty class set), and a filter that is used
// without one refuses the page, saying why.

#include <vector>

#include "plugin_ryl/wizards/dialog/PagedElement.h"

class ClassificationElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 19;
  ClassificationElement();
  ~ClassificationElement() override;
  // The empty key: the condition of the class codes in `c` (0 NoClass, 1 Person, 3 Car, 5 Bike,
  // 6 Truck), each followed by "|".
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  bool validate(WizardSession* session, bool show) override;
};

class SelectClassElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 28;
  SelectClassElement();
  ~SelectClassElement() override;
  // The empty key: the condition of the class indices in `c` (0 NoClass, 1 Person, 2 Bike,
  // 3 Car, 4 Truck); empty for an empty `c`.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  bool validate(WizardSession* session, bool show) override;
};

// The pieces of a class choice (its first 1022 characters split at "|", empty pieces skipped),
// each read as a number (atoi).
std::vector<int> classChoice(const cstring& choice);
// "HasClass( name ... )" of the pieces of `choice` (split at "|", at most its first 1022
// characters) through `nameOf`; empty when no piece names a class.
cstring classCondition(const cstring& choice, const char* (*nameOf)(int value));
