#pragma once
// The element kinds that give a wizard its structure without asking a question of their own:
// free ids for the task's states, events and counters (EIDCreatorElement), whether the plug-in
// runs with all its features (CapabilityElement), the plug-in's current settings
// (CheckStateElement), the copy of answers between elements when their page is shown
// (CopyElement), and the calibration page (CalibWizardElement).

#include <cstdint>

#include "common/util/IdMask.h"
#include "plugin_ryl/wizards/dialog/PagedElement.h"

class RuleScriptDocument;
class WizardUiIfc;

class EIDCreatorElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 2;
  // Id kinds: the first id free in the whole first triple, or in the simple-state, event or
  // counter mask.
  enum IdKind { kAnyState = 0, kSimpleState = 1, kEvent = 2, kCounter = 3 };

  // `isexternal` 1 answers the task's own id at once; another non-zero value searches upward
  // from 1, zero downward from 32. `document` is the session's working copy (not owned).
  EIDCreatorElement(RuleScriptDocument* document, std::uint16_t taskId, int isexternal, int eidtype);
  ~EIDCreatorElement() override;

  // The id, for every key: allocated at the first request and marked in the working document
  // so that the next creator gets another; empty for an unknown id kind or when no id is free.
  cstring getParameter(const cstring& key) override;
  // Refuses, saying why, when no id is free.
  bool validate(WizardSession* session, bool show) override;

 private:
  bool m_external;
  std::int32_t m_idKind;
  RuleScriptDocument* m_document;
};

class CapabilityElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 22;
  CapabilityElement(const std::uint32_t capabilityRecord[4], std::uint8_t capabilityFlag);
  ~CapabilityElement() override;
  // "normal": "true" unless the capability flag is 1; other keys the stored parameters.
  cstring getParameter(const cstring& key) override;

 private:
  std::uint32_t m_capabilityRecord[4];
  std::uint8_t m_capabilityFlag;
};

class CheckStateElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 23;
  explicit CheckStateElement(WizardUiIfc* ui);
  ~CheckStateElement() override;
  // "class", "head", "config", "bev", "calib" and "ri": the key itself when the plug-in's
  // setting holds, else empty; every other key empty.
  cstring getParameter(const cstring& key) override;

 private:
  WizardUiIfc* m_ui;
};

class CopyElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 21;
  // Paths of elements, each optionally followed by ['key'].
  CopyElement(const cstring& from, const cstring& to);
  ~CopyElement() override;
  // Copies: with keys on both paths one parameter, else every answer of the source.
  void createPage(WizardSession* session, CWnd* parentWindow) override;

 private:
  cstring m_from;
  cstring m_to;
};

class CalibWizardElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 20;
  CalibWizardElement();
  ~CalibWizardElement() override;
  // Nothing for the script: the empty key answers an empty text.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  bool validate(WizardSession* session, bool show) override;
};
