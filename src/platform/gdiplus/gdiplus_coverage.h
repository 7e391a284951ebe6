#pragma once
// What a stroked path covers of an image's pixels, kept with the path: a path drawn again in the
// same place with the same pen (a task field repainted while the video runs) is not rasterised
// again; its colour is blended through the kept coverage with cairo's own arithmetic, so that the
// pixels are those cairo would have drawn. Internal to the GDI+ files.

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gdiplus/gdiplus.h"

namespace platform::gdiplus {

// Rows of runs of coverage (1..255) as cairo's rasteriser gives them.
class Coverage {
 public:
  // What the context's current path covers when stroked with the context's line settings and
  // anti-aliasing, its coordinates in device pixels (identity matrix), on an image of the given
  // size under the given whole-pixel clip (or none). Nothing when cairo cannot tell or the
  // stroke is too large to keep.
  static std::optional<Coverage> ofStroke(cairo_t* cr, int width, int height, const std::optional<GpRect>& clip);

  // Blends the colour (straight ARGB) through the coverage onto the premultiplied pixels of an
  // image at least as large as the one the coverage was made for, as cairo's OVER does.
  void blendOver(std::uint32_t* pixels, int stride, ARGB color) const;
  // The pixels the coverage reaches; empty when it reaches none.
  GpRect bounds() const { return m_bounds; }

 private:
  struct Run {
    std::int32_t y = 0;
    std::int32_t x = 0;
    std::int32_t length = 0;
    std::uint32_t at = 0;  // first value in m_values
  };
  std::vector<Run> m_runs;
  std::vector<std::uint8_t> m_values;
  GpRect m_bounds{};
};

// Everything a stroke's coverage depends on besides the path's own points.
struct StrokeSetup {
  double matrix[6] = {};  // user to device
  double lineWidth = 0;
  std::array<double, 8> dashes{};
  int dashCount = 0;
  double dashOffset = 0;
  int cap = 0;
  int join = 0;
  double miterLimit = 0;
  double tolerance = 0;
  int antialias = 0;
  int width = 0;  // of the image
  int height = 0;
  std::optional<GpRect> clip;

  // The context's current settings; nothing when they cannot be kept (too many dashes).
  static std::optional<StrokeSetup> of(cairo_t* cr, int width, int height, const std::optional<GpRect>& clip);
  bool operator==(const StrokeSetup& other) const;
};

// A path's kept strokes: a few pens' worth (an outline, its halo, a selection's). A stroke is
// kept from its second drawing on, so that a path drawn once costs nothing more. Copies of a
// path start without any.
class KeptStrokes {
 public:
  KeptStrokes() = default;
  KeptStrokes(const KeptStrokes&) {}
  KeptStrokes& operator=(const KeptStrokes&) {
    clear();
    return *this;
  }

  // The kept coverage of the path (its points and types as now) under the set-up, if any; else
  // notes the drawing, and answers true in `keepNow` when this is the second one, whose coverage
  // the caller then hands to keep().
  std::shared_ptr<const Coverage> find(const std::vector<PointF>& points, const std::vector<BYTE>& types,
                                       const StrokeSetup& setup, bool& keepNow);
  // Keeps the coverage and answers it; nothing for one that cannot be kept, which is not asked
  // for again.
  std::shared_ptr<const Coverage> keep(const std::vector<PointF>& points, const std::vector<BYTE>& types,
                                       const StrokeSetup& setup, std::optional<Coverage> coverage);
  void clear();

 private:
  struct Entry {
    std::vector<PointF> points;
    std::vector<BYTE> types;
    StrokeSetup setup;
    std::shared_ptr<const Coverage> coverage;  // null while seen once only
    bool refused = false;                      // too large to keep
    std::uint64_t lastUse = 0;
  };
  Entry* match(const std::vector<PointF>& points, const std::vector<BYTE>& types, const StrokeSetup& setup);
  Entry& slotForNew();

  static constexpr std::size_t kEntries = 4;
  std::mutex m_lock;
  std::array<Entry, kEntries> m_entries;
  std::uint64_t m_uses = 0;
};

}  // namespace platform::gdiplus
