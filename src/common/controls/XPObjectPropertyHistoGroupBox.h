#pragma once
// CXPObjectPropertyHistoGroupBox: a group box showing the recent history of one property of the
// picked object as a line over its last samples (the newest at the right edge), with a value
// scale rounded to labels of two significant digits. A negative value is no value: the line
// breaks there.

#include <memory>

#include "common/controls/ObjectPropertyHistoData.h"
#include "common/controls/XPGroupBox.h"

class CXPObjectPropertyHistoGroupBox : public CXPGroupBox {
  DECLARE_DYNAMIC(CXPObjectPropertyHistoGroupBox)

 public:
  static constexpr int kPlotRightMargin = 158;  // the plot: client width - 158, client height - 58
  static constexpr int kPlotBottomMargin = 58;
  static constexpr int kPlotWidth = 147;
  static constexpr int kPlotHeight = 37;

  CXPObjectPropertyHistoGroupBox();
  ~CXPObjectPropertyHistoGroupBox() override;

  // (Re)makes the history for `capacity` samples, and keeps the four parts of the box around a
  // control inside it (its screen rectangle) that new values repaint, so that the control does
  // not flicker.
  void CreateHistogram(int capacity, CRect inner);
  // Appends the value as the newest sample (-1 or any negative value: none) and repaints.
  void SetValue(float value);
  // Forgets the samples; the scale is made again from the next ones.
  void ResetValue();
  ObjectPropertyHistoData* GetHistogram() const { return m_histogram.get(); }

  void DrawContents(CRect* rect, CDC* dc) override;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void drawAxis(CDC& dc, ObjectPropertyHistoData& h);
  void drawCurve(CDC& dc, const ObjectPropertyHistoData& h);
  void invalidateAroundInner();

  std::unique_ptr<ObjectPropertyHistoData> m_histogram;
  CRect m_updateRects[4];
};
