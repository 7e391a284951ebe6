/*
 * Fills a group box with a bar chart: the base class calls DrawContents while painting, and the
 * owned record, if there is one, draws itself.
 */
#include "common/controls/XPColorHistoGroupBox.h"

IMPLEMENT_DYNAMIC(CXPColorHistoGroupBox, CXPGroupBox)

BEGIN_MESSAGE_MAP(CXPColorHistoGroupBox, CXPGroupBox)
END_MESSAGE_MAP()

CXPColorHistoGroupBox::CXPColorHistoGroupBox() = default;

CXPColorHistoGroupBox::~CXPColorHistoGroupBox() = default;

// Does not repaint; the new record shows at the next paint.
void CXPColorHistoGroupBox::SetHistogram(std::unique_ptr<ColorHistoData> histogram) { m_histogram = std::move(histogram); }

void CXPColorHistoGroupBox::DrawContents(CRect*, CDC* dc) {
  dc->SetBkColor(m_captionBackColor);
  if (m_histogram != nullptr) m_histogram->Draw(dc->m_hDC, nullptr);
}
