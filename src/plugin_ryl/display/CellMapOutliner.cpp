#include "plugin_ryl/display/CellMapOutliner.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// A piece of a region's bottom boundary on the run's top line, traversed leftwards (from a to
// b), that overlaps the run by more than a point. Pieces already cut (a pen-up) are not drawn
// and count no more.
bool coversPiece(const OutlinePoint& a, const OutlinePoint& b, const CellRun& run) {
  const float top = run.topLeft.y;
  return a.penUp == 0 && a.y == top && b.y == top && b.x < run.bottomRight.x && run.topLeft.x < a.x;
}

std::size_t findPiece(const std::vector<OutlinePoint>& outline, const CellRun& run) {
  for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
    if (coversPiece(outline[i], outline[i + 1], run)) return i;
  }
  return kNone;
}

}  // namespace

// ---------------------------------------------------------------- OutlineRegion

bool OutlineRegion::extend(const CellRun& run) {
  const float left = run.topLeft.x;
  const float top = run.topLeft.y;
  const float right = run.bottomRight.x;
  const OutlinePoint tl = run.topLeft;
  const OutlinePoint br = run.bottomRight;
  const OutlinePoint tr(right, top, 0);
  const OutlinePoint bl(left, run.bottomRight.y, 0);
  if (m_outline.empty()) {
    m_outline = {tl, tr, br, bl, tl};
  } else {
    const std::size_t p = findPiece(m_outline, run);
    if (p == kNone) return false;
    const bool cameFromAbove = p > 0 && m_outline[p - 1].y < top;
    // The outline leaves the old bottom line at p (or at TR), runs down the run's right side,
    // leftwards along its bottom and up its left side.
    std::array<OutlinePoint, 4> block{};
    std::size_t count = 0;
    std::size_t at = p + 1;
    if (right != m_outline[p].x) {
      block[count++] = tr;
      if (!cameFromAbove) at = p;
    }
    block[count++] = br;
    block[count++] = bl;
    // It rejoins the old line at the point after BL, through TL unless that point lies on the
    // run's left edge already.
    const bool withTopLeft = m_outline[at].x != left;
    if (withTopLeft) block[count++] = tl;
    m_outline.insert(m_outline.begin() + static_cast<std::ptrdiff_t>(at), block.begin(),
                     block.begin() + static_cast<std::ptrdiff_t>(count));
    if (withTopLeft) {
      const std::size_t tlIndex = at + count - 1;
      cutCoveredPieces(tlIndex, tlIndex + 1, m_outline.size() - 1, run);
    }
  }
  m_cellCount += static_cast<std::uint32_t>(run.lastColumn - run.firstColumn + 1);
  if (m_lastRun.row < run.row) {
    m_previousRun = m_lastRun;
    m_lastRun = run;
  } else {
    m_lastRun.lastColumn = run.lastColumn;
  }
  return true;
}

// The pieces of the bottom line that the run covers, between outline points `from` and `to`,
// are no longer drawn (their first points go pen-up); after point `after` the outline then
// walks the run's top line from piece to piece, jumping over each piece without a line, so that
// the stretches between two pieces become the lower boundaries of the holes the run closes.
void OutlineRegion::cutCoveredPieces(std::size_t after, std::size_t from, std::size_t to, const CellRun& run) {
  std::vector<OutlinePoint> jumps;
  for (std::size_t j = from; j < to && j + 1 < m_outline.size(); ++j) {
    if (!coversPiece(m_outline[j], m_outline[j + 1], run)) continue;
    OutlinePoint b = m_outline[j + 1];
    b.penUp = 1;
    jumps.insert(jumps.begin(), {b, m_outline[j]});
    m_outline[j].penUp = 1;
  }
  m_outline.insert(m_outline.begin() + static_cast<std::ptrdiff_t>(after + 1), jumps.begin(), jumps.end());
}

bool OutlineRegion::merge(const CellRun& run, OutlineRegion& other) {
  if (m_outline.empty()) {
    m_outline = other.m_outline;
  } else {
    const float top = run.topLeft.y;
    const std::vector<OutlinePoint>& theirs = other.m_outline;
    std::size_t g = kNone;
    for (std::size_t i = 0; i + 1 < theirs.size(); ++i) {
      const OutlinePoint& a = theirs[i];
      const OutlinePoint& b = theirs[i + 1];
      if (a.y == top && b.y == top && b.x < run.bottomRight.x && run.topLeft.x <= a.x) {
        g = i;
        break;
      }
    }
    if (g == kNone) return false;
    const OutlinePoint& g0 = theirs[g];
    const OutlinePoint& g1 = theirs[g + 1];
    std::size_t f = kNone;
    for (std::size_t i = 0; i + 1 < m_outline.size(); ++i) {
      const OutlinePoint& a = m_outline[i];
      const OutlinePoint& b = m_outline[i + 1];
      if (a.y == top && b.y == top && g1.x < b.x && a.x < g0.x) {
        f = i;
        break;
      }
    }
    if (f == kNone) return false;
    // From f to g1, once around the other region, from g to f1 and on as before.
    const auto at = m_outline.begin() + static_cast<std::ptrdiff_t>(f + 1);
    const auto it = m_outline.insert(at, theirs.begin() + static_cast<std::ptrdiff_t>(g + 1), theirs.end());
    m_outline.insert(it + static_cast<std::ptrdiff_t>(theirs.size() - g - 1), theirs.begin(),
                     theirs.begin() + static_cast<std::ptrdiff_t>(g + 1));
    // Further pieces of the other region's bottom that the run covers lie inside the region now:
    // they are cut as extend cuts its own, the run's top walked from f.
    cutCoveredPieces(f, f + 1, f + theirs.size(), run);
  }
  m_cellCount += other.m_cellCount;
  m_highValue = m_highValue || other.m_highValue;
  CellRun& mine = other.m_lastRun.row < m_lastRun.row ? m_previousRun : m_lastRun;
  const CellRun& yours = other.m_lastRun.row < m_lastRun.row ? other.m_previousRun : other.m_lastRun;
  mine.firstColumn = std::min(mine.firstColumn, yours.firstColumn);
  mine.lastColumn = std::max(mine.lastColumn, yours.lastColumn);
  return true;
}

bool OutlineRegion::touches(const CellRun& run) {
  if (m_finished || m_cellCount == 0) return false;
  if (m_lastRun.row + 1 < run.row) {
    m_finished = true;
    return false;
  }
  if (m_lastRun.row + 1 == run.row) m_previousRun = m_lastRun;
  return m_previousRun.row + 1 == run.row && m_previousRun.firstColumn <= run.lastColumn &&
         m_previousRun.lastColumn >= run.firstColumn;
}

// ---------------------------------------------------------------- CellMapOutliner

CellMapOutliner::CellMapOutliner(const MotionMapRecord& map) { build(map); }

void CellMapOutliner::build(const MotionMapRecord& map) {
  m_boundingBox = CellRun{};
  m_map = map;
  m_active.clear();
  for (std::size_t i = 0; i < m_regions.size(); ++i) {
    if (!m_regions[i].m_finished) m_active.push_back(static_cast<std::uint32_t>(i));
  }
  m_candidateRow = -1;
  m_candidates.clear();
  scan();
  // Regions merged into others leave the list; the rest keep their order.
  m_regions.erase(std::remove_if(m_regions.begin(), m_regions.end(),
                                 [](const OutlineRegion& r) { return r.m_merged; }),
                  m_regions.end());
  m_active.clear();
  m_candidates.clear();
}

void CellMapOutliner::reset() {
  m_regions.clear();
  m_boundingBox = CellRun{};
}

const OutlinePoint* CellMapOutliner::outlineBegin(std::uint32_t region) const {
  return m_regions[region].m_outline.data();
}

const OutlinePoint* CellMapOutliner::outlineEnd(std::uint32_t region) const {
  const std::vector<OutlinePoint>& outline = m_regions[region].m_outline;
  return outline.data() + outline.size();
}

float CellMapOutliner::columnX(std::uint32_t column) const {
  return static_cast<float>(m_map.header.cellWidth * column + m_map.header.offsetX);
}

float CellMapOutliner::rowY(std::uint32_t row) const {
  return static_cast<float>(m_map.header.cellHeight * row + m_map.header.offsetY);
}

void CellMapOutliner::scan() {
  const std::uint32_t columns = std::min(m_map.header.columns, kVcdMapMaxColumns);
  const std::uint32_t rows = std::min(m_map.header.rows, kVcdMapMaxRows);
  for (std::uint32_t y = 0; y < rows; ++y) {
    bool open = false;
    std::uint8_t flag = 0;
    for (std::uint32_t x = 0; x < columns; ++x) {
      const std::uint8_t value = m_map.cell(x, y);
      if (value != 0) {
        if (!open) beginRun(x, y);
        open = true;
        flag = static_cast<std::uint8_t>(flag | (value >> 7));
      } else if (open) {
        endRun(x, flag);
        open = false;
        flag = 0;
      }
    }
    if (open) endRun(columns, flag);
  }
}

void CellMapOutliner::beginRun(std::uint32_t column, std::uint32_t row) {
  m_currentRun.topLeft = OutlinePoint(columnX(column), rowY(row), 0);
  m_currentRun.bottomRight = OutlinePoint(columnX(column), rowY(row + 1), 0);
  m_currentRun.row = static_cast<std::int32_t>(row);
  m_currentRun.firstColumn = static_cast<std::int32_t>(column);
}

void CellMapOutliner::growBoundingBox() {
  const CellRun& run = m_currentRun;
  if (m_boundingBox.row == -1) {
    m_boundingBox = run;
    return;
  }
  m_boundingBox.topLeft.x = std::min(m_boundingBox.topLeft.x, run.topLeft.x);
  m_boundingBox.topLeft.y = std::min(m_boundingBox.topLeft.y, run.topLeft.y);
  m_boundingBox.bottomRight.x = std::max(m_boundingBox.bottomRight.x, run.bottomRight.x);
  m_boundingBox.bottomRight.y = std::max(m_boundingBox.bottomRight.y, run.bottomRight.y);
}

// The first run of a row meets every region that can still grow, as OutlineRegion::touches
// does: a region whose last run lies two or more rows up is finished, one whose last run lies on
// the row above takes it as its previous run. The regions whose previous run lies on the row
// above are the row's candidates, ordered by their first column.
void CellMapOutliner::startRow(std::int32_t row) {
  std::size_t kept = 0;
  m_candidates.clear();
  for (const std::uint32_t index : m_active) {
    OutlineRegion& region = m_regions[index];
    if (region.m_merged) continue;
    if (region.m_lastRun.row + 1 < row) {
      region.m_finished = true;
      continue;
    }
    if (region.m_lastRun.row + 1 == row) region.m_previousRun = region.m_lastRun;
    m_active[kept++] = index;
    if (region.m_previousRun.row + 1 == row) {
      m_candidates.push_back({index, region.m_previousRun.firstColumn, region.m_previousRun.lastColumn, false});
    }
  }
  m_active.resize(kept);
  std::sort(m_candidates.begin(), m_candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.firstColumn != b.firstColumn ? a.firstColumn < b.firstColumn : a.index < b.index;
  });
  m_candidateRow = row;
  m_windowBegin = 0;
  m_windowEnd = 0;
}

// The candidates whose previous run overlaps the run, in list order. Runs of a row come from
// left to right, so the window over the candidates only moves right.
void CellMapOutliner::findTouching(const CellRun& run) {
  while (m_windowEnd < m_candidates.size() && m_candidates[m_windowEnd].firstColumn <= run.lastColumn) ++m_windowEnd;
  while (m_windowBegin < m_windowEnd && (m_candidates[m_windowBegin].merged ||
                                         m_candidates[m_windowBegin].lastColumn < run.firstColumn)) {
    ++m_windowBegin;
  }
  m_touching.clear();
  for (std::size_t k = m_windowBegin; k < m_windowEnd; ++k) {
    const Candidate& c = m_candidates[k];
    if (!c.merged && c.firstColumn <= run.lastColumn && c.lastColumn >= run.firstColumn) m_touching.push_back(k);
  }
  std::sort(m_touching.begin(), m_touching.end(),
            [&](std::size_t a, std::size_t b) { return m_candidates[a].index < m_candidates[b].index; });
}

void CellMapOutliner::endRun(std::uint32_t columnEnd, std::uint8_t flag) {
  m_currentRun.bottomRight.x = columnX(columnEnd);
  m_currentRun.lastColumn = static_cast<std::int32_t>(columnEnd) - 1;
  growBoundingBox();
  const CellRun& run = m_currentRun;
  if (run.row != m_candidateRow) startRow(run.row);
  findTouching(run);
  // The first touching region in list order that takes the run, then every further one that
  // the run connects to it.
  std::size_t first = kNone;
  for (const std::size_t k : m_touching) {
    Candidate& c = m_candidates[k];
    OutlineRegion& region = m_regions[c.index];
    if (first == kNone) {
      if (region.extend(run)) first = k;
    } else if (m_regions[m_candidates[first].index].merge(run, region)) {
      region.m_merged = true;
      region.m_outline = std::vector<OutlinePoint>();
      c.merged = true;
      // The merge may have widened the first region's previous run.
      Candidate& survivor = m_candidates[first];
      const CellRun& previous = m_regions[survivor.index].m_previousRun;
      survivor.firstColumn = previous.firstColumn;
      survivor.lastColumn = previous.lastColumn;
    }
  }
  if (first == kNone) {
    OutlineRegion region;
    region.m_highValue = flag != 0;
    region.extend(run);
    m_active.push_back(static_cast<std::uint32_t>(m_regions.size()));
    m_regions.push_back(std::move(region));
  }
}
