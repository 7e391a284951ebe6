#pragma once
// The element kinds of counting tasks: the counter's maximum, mode and alarm
// (CounterSettingsWizardElement), what is counted (CounterTriggerWizardElement), the counters'
// names and directions (CounterDescriptionWizardElement) and, without a page, where a counter's
// display lies in the image (CounterPositionElement). The template writes their values into
// the counter statements; names reach the script without quotes or line breaks, and the maximum
// only as a number.

#include "plugin_ryl/wizards/dialog/PagedElement.h"

class RuleScriptDocument;

class CounterSettingsWizardElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 25;
  static constexpr const char* kDefaultMaximum = "1000000000";
  static constexpr long long kLargestMaximum = 1000000000;
  CounterSettingsWizardElement();
  ~CounterSettingsWizardElement() override;
  // m: the maximum, a whole number held to 0..kLargestMaximum as the page holds typed ones, else
  // the default.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
};

class CounterTriggerWizardElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 26;
  CounterTriggerWizardElement();
  ~CounterTriggerWizardElement() override;
  // n (the task's name) is kept script-safe.
  bool setParameter(const cstring& key, const cstring& value) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
};

class CounterDescriptionWizardElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 27;
  static constexpr unsigned int kMaxNameLength = 30;
  CounterDescriptionWizardElement();
  ~CounterDescriptionWizardElement() override;
  // t1 to t4 (the counters' names) are kept script-safe and at most kMaxNameLength characters.
  bool setParameter(const cstring& key, const cstring& value) override;
  // s1 to s3: line ids.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
};

class CounterPositionElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 24;
  // `document` is the plug-in's live document (not owned).
  explicit CounterPositionElement(const RuleScriptDocument* document);
  ~CounterPositionElement() override;
  // "TopLeft(x,y)" of the counter whose id the key gives: its record's point, else its place in
  // the default grid (columns of 11 rows from (4, 4)), in script coordinates.
  cstring getParameter(const cstring& key) override;

 private:
  const RuleScriptDocument* m_document;
};
