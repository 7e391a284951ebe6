#pragma once
// ThresholdSliderCtrl: the slider of the crowd-density page. Its thumb stands for a threshold
// and gets a pointed top; beside it a two-coloured bar shows a measured level, which the owner
// feeds in hundredths of the thumb's travel (100 is the whole travel).

#include "common/controls/SchemeSliderCtrl.h"

class ThresholdSliderCtrl : public CSchemeSliderCtrl {
 public:
  ThresholdSliderCtrl();
  ~ThresholdSliderCtrl() override;

  // Stores a new level and redraws the control at once; an equal level changes nothing.
  void SetLevel(int level);
  int GetLevel() const { return m_level; }

  // The bar's lengths in pixels for the control as it stands: the level's, and the range's.
  struct Bar {
    float start;      // where the thumb's travel starts, moved half a unit back
    float length;     // the travel along the bar (widened by a unit at each end when horizontal)
    int levelPixels;  // at least 0
    int rangePixels;
  };
  Bar bar() const;

 protected:
  afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  struct Layout;
  Layout layout(const Geometry& g) const;
  void paint(CDC& target, const Geometry& g);
  void paintHorizontal(CDC& dc, const Geometry& g, const Layout& l);
  void paintVertical(CDC& dc, const Geometry& g, const Layout& l);

  int m_level = 0;
};
