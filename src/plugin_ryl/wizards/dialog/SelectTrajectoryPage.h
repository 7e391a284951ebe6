#pragma once
// CSelectTrajectoryDialog: the page of the "selecttrajectory" question. The user picks a route
// or draws a new one; the route's minimum match and maximum gap (percent, held within 0 and
// 100) and its direction go straight into its geometry record. The list knows its entries by
// role: the routes, then, while no route is chosen, the session's empty entry, then the
// new-route entry last; choosing the empty entry never creates a route, and a deselection in
// the video shows it again.

#include "common/controls/ColoredCombo.h"
#include "common/controls/EditIP.h"
#include "plugin_ryl/wizards/dialog/GeometryPage.h"

class CSelectTrajectoryDialog : public CGeometryPage {
 public:
  static constexpr UINT kTemplate = 1032;
  static constexpr int kIdMinMatch = 1165;
  static constexpr int kIdMaxGap = 1154;
  static constexpr int kIdRoutes = 1113;
  static constexpr int kIdDirection = 1166;

  CSelectTrajectoryDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CSelectTrajectoryDialog() override;

  void geometryChanged() override;
  // A typed percentage as stored: whole, held within 0 and 100; false for no number.
  static bool percentOf(std::u16string_view text, std::uint8_t& out);
  // The entries of the roles, -1 when absent.
  int emptyEntry() const { return m_emptyEntry; }
  int newRouteEntry() const { return m_newEntry; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void showStoredProperties() override;
  std::uint16_t geometryKind() const override { return geometrykind::Route; }

  afx_msg void OnMinMatch() { applyPercent(m_minMatch, true); }
  afx_msg void OnMaxGap() { applyPercent(m_maxGap, false); }
  afx_msg void OnRouteChosen();
  afx_msg void OnDirectionChosen();
  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Fills the list; with `withEmpty` the empty entry stands before the new-route entry.
  void fillRoutes(bool withEmpty);
  void showRouteProperties(int id);
  void applyPercent(CEditIP& field, bool minimum);
  // The list shows the empty entry (added when absent) as its choice.
  void showEmptyEntry();

  CEditIP m_minMatch;
  CEditIP m_maxGap;
  CColoredCombo m_routes;
  CColoredCombo m_direction;
  int m_routeIds[kMaxListed] = {};
  int m_routeCount = 0;
  int m_emptyEntry = -1;
  int m_newEntry = -1;
  bool m_constructing = false;
};
