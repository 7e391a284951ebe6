#pragma once
// CPrecisionSliderCtrl: the "Precision" slider of the pages: a small picture (bitmap 1099)
// above its track, tinted to match the dialog's colour, and the rest of the control in that
// colour.

#include "common/controls/SchemeSliderCtrl.h"

class CPrecisionSliderCtrl : public CSchemeSliderCtrl {
 public:
  CPrecisionSliderCtrl();
  ~CPrecisionSliderCtrl() override;

  // Keeps a tinted copy of the picture (the source stays the caller's). The tint follows the
  // control colour at the time of the call, so SetColor comes first: near-grey pixels are
  // multiplied by a light colour, or lightened toward a dark one (R + G + B below 380). A
  // source that cannot be read leaves no picture.
  void SetBitmap(HBITMAP source);
  HBITMAP GetTintedBitmap() const { return static_cast<HBITMAP>(m_tinted.m_hObject); }

 protected:
  afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  void paintBackground(CDC& dc, const Geometry& g);

  CBitmap m_tinted;
  BITMAP m_tintedInfo{};
};
