#pragma once
// The element kinds that ask for the geometry a task watches and for the crowd-density
// threshold: one to three lines, a field (or the whole screen) for an object that enters, is
// removed or stays idle there, a route, a crowd field, and the density threshold with its
// timing. They hold the captions of their pages and the answers (the decimal ids of the chosen
// items, the density values and times); their pages edit the chosen items' properties in the
// document itself. An answer that is no id, or no number, reads as empty (the template then
// writes its own default), so that no such text reaches the script.

#include "plugin_ryl/wizards/dialog/PagedElement.h"

// The decimal id (1 or more, at most 9 digits) of `value`, or an empty text.
cstring geometryIdText(const cstring& value);

class SelectLinesElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 3;
  SelectLinesElement();
  ~SelectLinesElement() override;
  // s1, s2 and s3: line ids.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
};

// The field elements: the empty key holds the field's id, empty for the whole screen.
class FieldSelectionElement : public PagedElement {
 public:
  ~FieldSelectionElement() override;
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;

 protected:
  explicit FieldSelectionElement(std::int32_t kind) : PagedElement(kind) {}
};

class SelectAreaElement : public FieldSelectionElement {
 public:
  static constexpr std::int32_t kKind = 5;
  SelectAreaElement();
};

class RemovedObjectElement : public FieldSelectionElement {
 public:
  static constexpr std::int32_t kKind = 14;
  RemovedObjectElement();
};

class IdleObjectElement : public FieldSelectionElement {
 public:
  static constexpr std::int32_t kKind = 15;
  IdleObjectElement();
};

class SelectCrowdAreaElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 6;
  SelectCrowdAreaElement();
  ~SelectCrowdAreaElement() override;
  // The empty key: the crowd field's id.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
};

class CrowdDensityElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 7;
  CrowdDensityElement();
  ~CrowdDensityElement() override;
  // g2, g3 (percent), f2, f3 (seconds): numbers only.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
};

class SelectTrajectoryElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 8;
  SelectTrajectoryElement();
  ~SelectTrajectoryElement() override;
  // The route's id is kept under "id" whether it is given under "id" or the empty key; any
  // other key is refused.
  bool setParameter(const cstring& key, const cstring& value) override;
  // The empty key reads "id".
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
};
