#pragma once
// HeadDetectionElement narrows a task by what the head detection reports for an object (no head
// ever, a largest head width in a range, a head now with a width in a range); IdleRemovedElement
// narrows an idle- or removed-object task by how the object became idle or removed. Both write
// their condition as the fragment of the empty key and check their answers when the page is
// left; head widths reach the script only as whole numbers.

#include "plugin_ryl/wizards/dialog/PagedElement.h"

class HeadDetectionElement : public PagedElement {
 public:
  static constexpr std::int32_t kKind = 18;
  // The allowed head widths in 1/256 of the image width.
  static constexpr std::uint8_t kLowestFraction = 11;
  static constexpr std::uint8_t kHighestFraction = 48;
  HeadDetectionElement();
  ~HeadDetectionElement() override;
  // d1, d2, s1, s2: whole numbers only.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  // The widths of the chosen option within the allowed range and in order; every message in
  // one box.
  bool validate(WizardSession* session, bool show) override;

 private:
  cstring fragment();
};

class IdleRemovedElement : public PagedElement {
 public:
  static constexpr std::int32_t kIdleKind = 29;
  static constexpr std::int32_t kRemovedKind = 30;
  explicit IdleRemovedElement(std::int32_t kind);
  ~IdleRemovedElement() override;
  // The empty key: "Idled", "Stopped", "Placed" (kind 29) or "Removed", "Started", "Taken"
  // (kind 30) for r = 0, 1, 2; empty otherwise.
  cstring getParameter(const cstring& key) override;
  void createPage(WizardSession* session, CWnd* parentWindow) override;
  // Refuses, saying why, an r above 2.
  bool validate(WizardSession* session, bool show) override;
};
