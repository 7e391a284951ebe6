#pragma once
// CColorSliderCtrl: the brightness slider of the colour selection page: a four-step scale
// (white, light grey, dark grey, black) along the thumb's travel. The page gives it the range
// 0 to 79 with ticks every 20, so that the position divided by 20 is one of four levels.

#include "common/controls/SchemeSliderCtrl.h"

class CColorSliderCtrl : public CSchemeSliderCtrl {
 public:
  CColorSliderCtrl();
  ~CColorSliderCtrl() override;

 protected:
  afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  void paintScale(CDC& dc, const Geometry& g);
};
