#pragma once
// CXPColorHistoGroupBox: a group box showing the colours of the picked object as a bar chart,
// from a ColorHistoData record that it owns.

#include <memory>

#include "common/controls/ColorHistoData.h"
#include "common/controls/XPGroupBox.h"

class CXPColorHistoGroupBox : public CXPGroupBox {
  DECLARE_DYNAMIC(CXPColorHistoGroupBox)

 public:
  CXPColorHistoGroupBox();
  ~CXPColorHistoGroupBox() override;

  // Takes the record (the previous one is deleted); null clears it.
  void SetHistogram(std::unique_ptr<ColorHistoData> histogram);
  ColorHistoData* GetHistogram() const { return m_histogram.get(); }
  void ClearHistogram() { m_histogram.reset(); }

  void DrawContents(CRect* rect, CDC* dc) override;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<ColorHistoData> m_histogram;
};
