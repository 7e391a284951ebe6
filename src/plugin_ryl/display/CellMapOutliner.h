#pragma once
// CellMapOutliner: the regions of a cell map (a motion map) as 4-connected groups of non-zero
// cells, each with its cell count, a high-value flag (a cell of 128 or more in the run that made
// the region or in a region merged into it) and one outline: a polyline in the map's pixel
// coordinates that runs clockwise on the screen around the region and, through points marked
// pen-up, around its holes too, so that one polyline per region draws every boundary of it.
//
// The outliner works in one pass over the rows: each row is cut into runs of non-zero cells,
// each run is attached to the regions of the row above that it touches, its corners go into the
// outline of the region it joins, and the outlines of two regions are spliced together where a
// run connects them. Pixel coordinates of column c and row r are cell width x c + origin x and
// cell height x r + origin y, in unsigned 32-bit arithmetic.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/vcd/stream/VCDMapRecords.h"

// One outline point as the host's scene-graph builder takes it: 20 bytes, the point at bytes 8
// to 15, the pen-up byte at 16.
struct OutlinePoint {
  float reserved0 = 0.0f;  // always 0
  float reserved1 = 0.0f;  // always 0
  float x = 0.0f;
  float y = 0.0f;
  std::uint8_t penUp = 0;  // 1: no line from this point to the next one
  std::uint8_t padding[3] = {};

  OutlinePoint() = default;
  OutlinePoint(float px, float py, std::uint8_t pen) : x(px), y(py), penUp(pen) {}
};

static_assert(sizeof(OutlinePoint) == 20, "the host reads outline points as 20-byte records");
static_assert(offsetof(OutlinePoint, x) == 8 && offsetof(OutlinePoint, penUp) == 16,
              "the host reads the point at bytes 8 to 15 and the pen-up byte at 16");

// A run of non-zero cells on one row, or the span of a region's runs on one row. Row -1 marks an
// empty run (both points zero, first column 0, last column -1).
struct CellRun {
  OutlinePoint topLeft;      // (x(first column), y(row))
  OutlinePoint bottomRight;  // (x(last column + 1), y(row + 1))
  std::int32_t row = -1;
  std::int32_t firstColumn = 0;
  std::int32_t lastColumn = -1;  // inclusive
};

class CellMapOutliner;

class OutlineRegion {
 public:
  // Attaches a run of the next row (or a further run of the same row) to the region; false,
  // with the region unchanged, when the run touches no piece of its bottom boundary.
  bool extend(const CellRun& run);
  // Joins `other`, which the run also touches, into this region after this one was extended
  // with the run: its outline is spliced in, and every piece of its bottom that the run covers
  // is cut as extend cuts its own, so that no line runs inside the joined region. False, both
  // unchanged, when the outlines cannot be spliced.
  bool merge(const CellRun& run, OutlineRegion& other);
  // The connection test of a run of `row` against the region (finishing a region left behind
  // and moving its last run up as the scan does).
  bool touches(const CellRun& run);

  std::uint32_t cellCount() const { return m_cellCount; }
  bool highValue() const { return m_highValue; }
  bool finished() const { return m_finished; }
  const std::vector<OutlinePoint>& outline() const { return m_outline; }
  const CellRun& previousRun() const { return m_previousRun; }
  const CellRun& lastRun() const { return m_lastRun; }

 private:
  friend class CellMapOutliner;

  void cutCoveredPieces(std::size_t after, std::size_t from, std::size_t to, const CellRun& run);

  std::uint32_t m_cellCount = 0;
  bool m_highValue = false;
  std::vector<OutlinePoint> m_outline;
  CellRun m_previousRun;  // the region's span on the row above the row being scanned
  CellRun m_lastRun;      // its span on the last row it reached
  bool m_finished = false;
  bool m_merged = false;  // joined into another region during a build, removed at its end
};

class CellMapOutliner {
 public:
  CellMapOutliner() = default;
  // Builds the regions of the map at once.
  explicit CellMapOutliner(const MotionMapRecord& map);

  // Copies the map's header and cells and scans them; the regions held so far stay (the display
  // resets the outliner first). Columns and rows beyond the 128 x 128 planes are cut to 128.
  void build(const MotionMapRecord& map);
  // Removes every region and empties the bounding box.
  void reset();

  std::uint32_t regionCount() const { return static_cast<std::uint32_t>(m_regions.size()); }
  // The region's outline points; the index must be below regionCount().
  const OutlinePoint* outlineBegin(std::uint32_t region) const;
  const OutlinePoint* outlineEnd(std::uint32_t region) const;
  bool regionFlag(std::uint32_t region) const { return m_regions[region].m_highValue; }
  std::uint32_t regionCellCount(std::uint32_t region) const { return m_regions[region].m_cellCount; }
  const OutlineRegion& region(std::uint32_t index) const { return m_regions[index]; }
  // The corners of every run scanned since the last reset; row -1 while none was.
  const CellRun& boundingBox() const { return m_boundingBox; }

  // The steps of build.
  void scan();
  void beginRun(std::uint32_t column, std::uint32_t row);
  void endRun(std::uint32_t columnEnd, std::uint8_t flag);

 private:
  float columnX(std::uint32_t column) const;
  float rowY(std::uint32_t row) const;
  void growBoundingBox();

  // A region that a run of the row being scanned may touch: its previous run's columns.
  struct Candidate {
    std::uint32_t index;
    std::int32_t firstColumn;
    std::int32_t lastColumn;
    bool merged;
  };
  void startRow(std::int32_t row);
  void findTouching(const CellRun& run);

  std::vector<OutlineRegion> m_regions;
  // Scratch of a build: the regions that can still grow (list order), the candidates of the row
  // being scanned with the window of them that the current run can reach, and those it touches.
  std::vector<std::uint32_t> m_active;
  std::vector<Candidate> m_candidates;
  std::int32_t m_candidateRow = -1;
  std::size_t m_windowBegin = 0;
  std::size_t m_windowEnd = 0;
  std::vector<std::size_t> m_touching;
  CellRun m_boundingBox;
  CellRun m_currentRun;
  MotionMapRecord m_map;
};
