// The trail store: one track per object id with the object's recent centre points and the frame
// time of each. It follows the current frame after every frame and on every tick, keeps each
// trail to a length that shrinks as the scene fills (256 / (objects + 1) points), smooths the
// newest points, drops a trail 2 s of stream time after its object was last seen and moves the
// trails when a dome camera turns or zooms.
#include <algorithm>
#include <cmath>

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/SceneChain.h"
#include "platform/gdiplus/gdiplus.h"
#include "plugin_ryl/display/DisplayVCD.h"

namespace {

// A trail is kept this long after its newest point (2 s of the 90 kHz clock).
constexpr Time64 kTrackLifetime = 180000;
// A move of more than this on an axis between the last two points grows the trail.
constexpr float kStillDistance = 2.0f;
// Points that smoothing may move before the newest.
constexpr std::size_t kSmoothedPoints = 4;
constexpr float kTrailPenWidth = 0.1f;
constexpr float kTrailNodeWidth = 0.3f;
constexpr std::uint32_t kTrailNodePoints = 2048;

Time64 saturatingAdd(Time64 a, Time64 b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

void DisplayVCD::markSegment(const PointF& a, const PointF& b) {
  const Rect r = segmentRect(a, b);
  addDirtyRect(r.X, r.Y, r.Width, r.Height);
}

void DisplayVCD::markTrail(const Track& track) {
  for (std::size_t i = 1; i < track.points.size(); ++i) markSegment(track.points[i - 1], track.points[i]);
}

void DisplayVCD::updateTracks(bool invalidate) {
  for (auto& [id, track] : m_tracks) {
    if (track.seen > 0) --track.seen;
  }
  FrameSlot& slot = currentSlot();
  const std::uint32_t limit = 256 / (slot.total() + 1);
  for (std::uint32_t i = 0; i < slot.total(); ++i) {
    const DisplayObjectRecord& r = *slot.recordAt(i);
    if (!r.head) updateTrack(r, limit, invalidate);
  }
  expireTracks(invalidate);
}

void DisplayVCD::updateTrack(const DisplayObjectRecord& record, std::uint32_t limit, bool invalidate) {
  Track& track = m_tracks[record.objectId];
  if (!record.currentShape.isValid()) return;
  const PointF pos{static_cast<float>(record.currentShape.centre.x), static_cast<float>(record.currentShape.centre.y)};
  std::vector<PointF>& p = track.points;
  std::vector<Time64>& t = track.times;
  std::size_t n = p.size();
  const bool still = n >= 3 && std::fabs(p[n - 1].X - p[n - 2].X) <= kStillDistance &&
                     std::fabs(p[n - 1].Y - p[n - 2].Y) <= kStillDistance;
  if (n > limit) {
    if (invalidate && n >= 2) markSegment(p[0], p[1]);
    if (!still) {
      std::rotate(p.begin(), p.begin() + 1, p.end());
      std::rotate(t.begin(), t.begin() + 1, t.end());
    }
    p[n - 1] = pos;
    t[n - 1] = m_frameTime;
    if (!still) smoothTrail(track, invalidate);
  } else if (still) {
    p[n - 1] = pos;
    t[n - 1] = m_frameTime;
  } else {
    p.push_back(pos);
    t.push_back(m_frameTime);
    smoothTrail(track, invalidate);
  }
  track.seen = 1;
  n = p.size();
  if (invalidate && n >= 2) markSegment(p[n - 2], p[n - 1]);
}

// The points before the newest are pulled toward their neighbours, the nearest first.
void DisplayVCD::smoothTrail(Track& track, bool invalidate) {
  std::vector<PointF>& p = track.points;
  const std::size_t n = p.size();
  if (n <= 2) return;
  for (std::size_t k = 0; k < kSmoothedPoints && k < n - 2; ++k) {
    const std::size_t j = n - k;
    if (invalidate) {
      markSegment(p[j - 3], p[j - 2]);
      markSegment(p[j - 2], p[j - 1]);
    }
    p[j - 2].X = (p[j - 2].X + p[j - 3].X + p[j - 1].X) / 3.0f;
    p[j - 2].Y = (p[j - 2].Y + p[j - 3].Y + p[j - 1].Y) / 3.0f;
    if (invalidate) {
      markSegment(p[j - 3], p[j - 2]);
      markSegment(p[j - 2], p[j - 1]);
    }
  }
}

void DisplayVCD::expireTracks(bool invalidate) {
  for (auto it = m_tracks.begin(); it != m_tracks.end();) {
    Track& track = it->second;
    bool remove = false;
    if (track.seen == 0) {
      if (track.points.empty() || track.points.size() != track.times.size()) {
        remove = true;
      } else if (m_frameTime > saturatingAdd(track.times.back(), kTrackLifetime)) {
        if (invalidate) markTrail(track);
        remove = true;
      }
    }
    it = remove ? m_tracks.erase(it) : std::next(it);
  }
}

void DisplayVCD::tickTracks() { updateTracks(!builderMode()); }

void DisplayVCD::reprojectTracks(const C_VCDDomeInfo& record) {
  const DomeInfo& stored = m_domeRecord;
  if (stored.focal() == 0) return;
  if (stored.pan() == record.values[0] && stored.tilt() == record.values[1] && stored.focal() == record.values[2]) return;
  const float width = static_cast<float>(m_frameWidth);
  m_domeTransform.setImageSize(width, static_cast<float>(m_frameHeight));
  m_domeTransform.setDomePositions(&stored, &record);
  for (auto& [id, track] : m_tracks) {
    if (!builderMode()) markTrail(track);
    std::ptrdiff_t firstCut = -1;
    std::ptrdiff_t lastCut = -1;
    std::size_t kept = 0;
    std::size_t keptTimes = 0;
    for (std::size_t i = 0; i < track.points.size(); ++i) {
      PointF point = track.points[i];
      const float oldX = point.X;
      // A point that lies behind the camera at the new position has no place in the picture.
      if (!m_domeTransform.toCurrent(point.X, point.Y)) continue;
      // A point that jumps from beyond one side of the image to beyond the other went round.
      if ((oldX > width && point.X < 0.0f) || (oldX < 0.0f && point.X > width)) {
        if (firstCut < 0) firstCut = static_cast<std::ptrdiff_t>(kept);
        lastCut = static_cast<std::ptrdiff_t>(kept);
      }
      track.points[kept++] = point;
      if (i < track.times.size()) track.times[keptTimes++] = track.times[i];
    }
    track.points.resize(kept);
    track.times.resize(std::min(keptTimes, track.times.size()));
    if (firstCut >= 0) {
      track.points.erase(track.points.begin() + firstCut, track.points.begin() + lastCut + 1);
      if (track.times.size() > static_cast<std::size_t>(lastCut))
        track.times.erase(track.times.begin() + firstCut, track.times.begin() + lastCut + 1);
    }
    if (!builderMode()) markTrail(track);
  }
}

void DisplayVCD::drawTrails(const Rect*) {
  if (m_graphics == nullptr) return;
  GpPen* pen = nullptr;
  if (GdipCreatePen1(m_colours.trajectory, kTrailPenWidth, UnitWorld, &pen) != Ok) return;
  for (const auto& [id, track] : m_tracks) {
    if (track.points.size() >= 2)
      GdipDrawLines(m_graphics, pen, track.points.data(), static_cast<INT>(track.points.size()));
  }
  GdipDeletePen(pen);
}

void DisplayVCD::buildTrail(std::uint32_t objectId) {
  if (m_builder == nullptr || !option(kOptionTrails)) return;
  const auto found = m_tracks.find(objectId);
  if (found == m_tracks.end()) return;
  SG::Builder4& b = *m_builder;
  b.pushStyle(scene::lineStyle(b, m_colours.trajectory, kTrailNodeWidth));
  const std::vector<PointF>& points = found->second.points;
  std::uint32_t n = 0;
  if (points.size() >= 2) {
    for (const PointF& p : points) {
      if (n == kTrailNodePoints) break;
      if (n != 0 && m_outlinePoints[n - 1].X == p.X && m_outlinePoints[n - 1].Y == p.Y) continue;
      m_outlinePoints[n++] = SG::PointF{p.X, p.Y};
    }
  }
  if (n == 2) {
    b.addNode(b.line(m_outlinePoints[0], m_outlinePoints[1], SG::NodeRef()));
  } else if (n >= 3) {
    b.addNode(b.polyline(m_outlinePoints, m_outlinePoints + n, SG::NodeRef()));
  }
  b.popStyle();
}
