#pragma once
// The element kinds that refine a task after its objects and geometry are chosen: how several
// lines must be crossed, loitering, the number of objects in a field, the time span within
// which conditions must change, and the camera faults that raise the alarm. Numbers that reach
// the script are numbers: a value that is none reads as empty (the template's default).

#include "common/util/IdMask.h"
#include "plugin_ryl/wizards/dialog/PagedElement.h"

class RuleScriptDocument;

class LineConnectionElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 9;
  LineConnectionElement();
  ~LineConnectionElement() override;
  // l2, l3: numbers only.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  // The time span, when the lines are ordered and the span is on.
  bool validate(WizardSession* session, bool show) override;
};

class LoiteringConditionElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 10;
  static constexpr const char* kDefaultRadius = "15";
  static constexpr const char* kDefaultTime = "10";
  // The largest answers the rule engine takes: the radius as 16-bit centimetres, the time as
  // 32-bit ticks of 90 kHz.
  static constexpr double kMaxRadius = 655.0;
  static constexpr double kMaxTime = 47721.0;

  // `document` is the session's working copy (not owned).
  explicit LoiteringConditionElement(RuleScriptDocument* document);
  ~LoiteringConditionElement() override;
  // The empty key: the loitering detector's definition; "i" its id, allocated at the first
  // request and marked in the working document (so no two elements share one).
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  // Refuses, saying why, when a detector is to be written and no id is free.
  bool validate(WizardSession* session, bool show) override;

 private:
  cstring detectorId();

  RuleScriptDocument* m_document;
};

class ObjectNumberElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 11;
  ObjectNumberElement();
  ~ObjectNumberElement() override;
  // The empty key: "within(min,max)"; o2, o3 numbers only.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  bool validate(WizardSession* session, bool show) override;
};

class TemporalConditionElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 12;
  TemporalConditionElement();
  ~TemporalConditionElement() override;
  // t2, t3, t2x: numbers only.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  bool validate(WizardSession* session, bool show) override;
};

class VideoErrorElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 13;
  // The bits of the trigger mask that name conditions (0 to 6).
  static constexpr int kTriggerBits = 7;
  VideoErrorElement();
  ~VideoErrorElement() override;
  // The empty key: the chosen conditions joined by " or ".
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  bool validate(WizardSession* session, bool show) override;
};
