#pragma once
// CXPHistoGroupBox: a group box showing the distribution of a measured value in two series,
// normal and alarm, as step curves over the value bins of a HistoData record that it owns,
// with value labels under the plot (a label without room is left out).

#include <memory>

#include "common/controls/GdiplusObjects.h"
#include "common/controls/HistoData.h"
#include "common/controls/XPGroupBox.h"

class CXPHistoGroupBox : public CXPGroupBox {
  DECLARE_DYNAMIC(CXPHistoGroupBox)

 public:
  CXPHistoGroupBox();
  ~CXPHistoGroupBox() override;

  // Takes the record (the previous one is deleted).
  void SetHistogram(std::unique_ptr<HistoData> histogram);
  HistoData* GetHistogram() const { return m_histogram.get(); }
  // 0: only the background and the frame are drawn.
  void ShowData(BYTE shown);
  // 0: the labels are percentages ("%" after them); otherwise absolute values.
  void SetPercentMode(BYTE absoluteValues);

  void DrawContents(CRect* rect, CDC* dc) override;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void drawLabels(CDC& dc, const HistoData& h, const CRect& bounds);
  void drawCurves(CDC& dc, const HistoData& h);

  std::unique_ptr<HistoData> m_histogram;
};

// Fills the plot of a chart, or its bands (from == to: the whole plot; a band whose start lies
// at or after its end wraps around the plot's ends), and draws the plot's frame.
void fillPlotBands(GpGraphics* graphics, GpBrush* brush, GpPen* frame, int x, int y, int width, int height,
                   const HistoData::Band& first, const HistoData::Band& second, float xOffset, float xScale);
