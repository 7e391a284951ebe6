// Pictures of the metadata display as a host shows it: the bundled sample scene fed packet by
// packet through the plug-in object's metadata sink into its display, drawn over a 704 x 576 back
// buffer (the scene's 320 x 240 metadata frame scaled up), one picture per display option, written
// to build/screenshots/display/ over a mid-grey backdrop. The tests check what a user looks for:
// boxes whose corners carry their object's colour, trails through the stored track points,
// repaints that touch nothing outside the rectangles the host was told about, and the same frame
// through a scene-graph builder as one time-windowed group with every reference given back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/harness/fake_host_window.h"
#include "platform/harness/pump.h"
#include "platform/messages.h"
#include "plugin_ryl/Plugin.h"
#include "support/display_records.h"
#include "support/fake_scene_graph.h"
#include "support/plugin_blocks.h"
#include "support/sample_capture.h"

namespace {

using testbytes::Bytes;

constexpr int kWidth = 704;
constexpr int kHeight = 576;
constexpr ARGB kBackdrop = 0xFF808080;
// The rule engine runs (bit 0x04), so the objects carry the colours of their alarms.
constexpr std::uint32_t kEngine = 0x04;
// A frame with all three objects of the scene and no pending motion map.
constexpr int kSceneFrame = 42;

std::string picturePath(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "display";
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}

Time64 rtpTime(const Bytes& p) {
  return static_cast<Time64>(p[4]) << 24 | static_cast<Time64>(p[5]) << 16 | static_cast<Time64>(p[6]) << 8 | p[7];
}

bool near(ARGB pixel, ARGB colour, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((pixel >> shift) & 0xFF);
    const int b = static_cast<int>((colour >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return (pixel >> 24) >= 0x40;
}

// The sample scene played into a live plug-in object bound to a host window and its back buffer.
// The host's loop hands the plug-in the window's commands (its repaint requests); it leaves out
// the refresh ticks, so that the pictures do not depend on the wall clock.
class DisplayPictures : public ::testing::Test {
 protected:
  explicit DisplayPictures(SG::Provider* provider = nullptr)
      : m_window(kWidth, kHeight),
        m_plugin("en", &platform::FakeHostWindow::invalidateCallback<ZamRect>, &m_window, provider) {
    m_window.setHandler([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      if (message != WM_COMMAND) return false;
      if (LOWORD(static_cast<DWORD_PTR>(wParam)) != kCmdRefreshTick) m_plugin.handleEvent(message, wParam, lParam);
      result = 0;
      return true;
    });
    m_plugin.setDisplay(m_window.handle(), platform::hostImage(m_window.backBuffer()), nullptr);
    m_frames = capture::readFrames(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap");
  }

  void playFrame(std::size_t frame) {
    for (const Bytes& p : m_frames[frame]) {
      m_plugin.processZamData(rtpTime(p), p.data() + 12, static_cast<int>(p.size() - 12), p.data());
      platform::pumpMessages();
    }
  }
  void play(std::uint32_t layers, int last) {
    ASSERT_GT(m_frames.size(), static_cast<std::size_t>(last));
    m_plugin.setMode(0, layers | kEngine, 0);
    for (int f = 0; f <= last; ++f) playFrame(static_cast<std::size_t>(f));
  }
  // The whole view again. The flags glide toward their objects over 0.2 s of the wall clock,
  // which the frames of a test do not take: they are put where they stand after the glide.
  void repaint() {
    display().redrawObjectFlags(true);
    m_plugin.canvas().invalidate();
    platform::pumpMessages();
  }
  void save(const std::string& name) { ASSERT_TRUE(m_window.saveBackBufferPng(picturePath(name), kBackdrop)); }
  std::vector<std::uint32_t> pixels() {
    std::vector<std::uint32_t> all;
    int w = 0;
    int h = 0;
    platform::gdiplusBitmapPixels(m_window.backBuffer(), all, w, h);
    return all;
  }
  // The device pixel of a logical point, and whether one around it (within `radius`) matches.
  PointF device(float x, float y) {
    PointF p{x, y};
    GdipTransformPoints(m_plugin.canvas().graphics(), CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1);
    return p;
  }
  bool colourAround(const std::vector<std::uint32_t>& all, PointF at, ARGB colour, int radius) {
    const int cx = static_cast<int>(at.X);
    const int cy = static_cast<int>(at.Y);
    for (int y = cy - radius; y <= cy + radius; ++y) {
      for (int x = cx - radius; x <= cx + radius; ++x) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        if (near(all[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)], colour, 8)) return true;
      }
    }
    return false;
  }
  DisplayZAMObjects& display() { return m_plugin.display(); }

  platform::FakeHostWindow m_window;
  Ryl::Plugin m_plugin;
  std::vector<std::vector<Bytes>> m_frames;
};

TEST_F(DisplayPictures, BoxCornersCarryTheColourOfTheirObjectsState) {
  play(kOptionBoxes, kSceneFrame);
  save("boxes");
  const std::vector<std::uint32_t> all = pixels();
  FrameSlot& slot = display().currentSlot();
  ASSERT_EQ(slot.total(), 3u);
  for (std::uint32_t i = 0; i < slot.total(); ++i) {
    const DisplayObjectRecord& r = *slot.recordAt(i);
    const C_VCDObjectShape& s = r.currentShape;
    for (const auto& corner : {s.boxMin, s.boxMax, VCDPoint{s.boxMin.x, s.boxMax.y}, VCDPoint{s.boxMax.x, s.boxMin.y}}) {
      EXPECT_TRUE(colourAround(all, device(static_cast<float>(corner.x), static_cast<float>(corner.y)), r.colour, 1))
          << "object " << r.objectId << " state " << int(r.state) << " corner " << corner.x << "," << corner.y;
    }
  }
}

TEST_F(DisplayPictures, TrailPixelsLieOnTheStoredTrackPoints) {
  play(kOptionTrails, kSceneFrame);
  save("trails");
  const std::vector<std::uint32_t> all = pixels();
  const ARGB colour = display().colours().trajectory;
  ASSERT_EQ(display().tracks().size(), 3u);
  for (const auto& [id, track] : display().tracks()) {
    ASSERT_GE(track.points.size(), 2u);
    for (const PointF& p : track.points)
      EXPECT_TRUE(colourAround(all, device(p.X, p.Y), colour, 1)) << "object " << id << " at " << p.X << "," << p.Y;
  }
}

TEST_F(DisplayPictures, NothingOutsideTheRepaintedRectanglesChanges) {
  play(kOptionOutlines | kOptionBoxes | kOptionTrails | kOptionClass, kSceneFrame - 1);
  const std::vector<std::uint32_t> before = pixels();
  m_window.clearRepaints();
  playFrame(kSceneFrame);
  const std::vector<std::uint32_t> after = pixels();
  ASSERT_FALSE(m_window.repaints().empty());
  int changed = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
      if (before[i] == after[i]) continue;
      ++changed;
      bool inside = false;
      // A pixel on the edge of a repainted rectangle may take part of it (anti-aliasing).
      for (const RECT& r : m_window.repaints())
        inside = inside || (x >= r.left - 1 && x <= r.right && y >= r.top - 1 && y <= r.bottom);
      EXPECT_TRUE(inside) << x << "," << y;
      if (!inside) return;
    }
  }
  EXPECT_GT(changed, 0);
}

// One picture per display option of the mode word, and of the display's own toggles.
TEST_F(DisplayPictures, OnePicturePerDisplayOption) {
  struct Picture {
    const char* name;
    std::uint32_t layers;
    int frame;
  } pictures[] = {{"outlines", kOptionOutlines, kSceneFrame},
                  {"class-flags", kOptionClass, kSceneFrame},
                  {"head-flags", kOptionHeadFlag | kOptionOutlines, kSceneFrame},
                  {"alarm-bars", kOptionAlarmBars | kOptionOutlines, kSceneFrame},
                  {"tracking-map", kOptionOutlines, 15},
                  {"motion-map", kOptionOutlines, 40}};
  for (const Picture& p : pictures) {
    m_plugin.setMode(0, 0, 0);
    play(p.layers, p.frame);
    repaint();
    save(p.name);
  }
  // The display's own toggles: object ids and crowd levels.
  display().setShowObjectId(true);
  display().setShowCrowdLevel(true);
  play(kOptionOutlines | kOptionBoxes, kSceneFrame);
  repaint();
  save("ids-and-crowd-levels");
  EXPECT_EQ(display().crowdLevels().count, 2);
}

TEST_F(DisplayPictures, EverythingAtOnceWithADomeIconAndCellRegions) {
  play(kOptionOutlines | kOptionBoxes | kOptionTrails | kOptionClass | kOptionAlarmBars, 40);
  display().setShowObjectId(true);
  display().setShowCrowdLevel(true);
  // Regions of a motion map in the image's lower half, one of them with high values.
  auto map = std::make_unique<MotionMapRecord>();
  map->header = {40, 30, 8, 8, 0, 0};
  for (std::uint32_t y = 18; y < 24; ++y) {
    for (std::uint32_t x = 2; x < 9; ++x) map->cell(x, y) = (x == 5 && y == 21) ? 0 : 1;
    for (std::uint32_t x = 30; x < 36; ++x) map->cell(x, y) = 200;
  }
  display().setCellRegions(CellMapOutliner(*map));
  C_VCDDomeInfo dome;
  dome.flags = kVcdDomeThreeValuesFlag;
  dome.values[2] = 50;
  dome.mode = kDomeSteadyWhite;
  display().setDomeInfo(dome);
  repaint();
  save("everything");
  EXPECT_EQ(display().outliner().regionCount(), 2u);
  // The dome icon stands at the top centre of the 320-wide frame.
  const std::vector<std::uint32_t> all = pixels();
  // Inside the eye, left of its pupil.
  EXPECT_TRUE(colourAround(all, device(156.6f, 5.9f), 0xFF808080u, 2));
}

// The same frame through a host's scene-graph builder: the host's builder and provider are made
// before the plug-in object that binds them.
struct HostBuilder {
  fakesg::FakeBuilder builder{SG::kBuilder4Id};
  fakesg::FakeProvider provider{&builder, {SG::kBuilder4Id}};
};

class DisplayPicturesThroughABuilder : public HostBuilder, public DisplayPictures {
 protected:
  DisplayPicturesThroughABuilder() : DisplayPictures(&provider) {}
};

TEST_F(DisplayPicturesThroughABuilder, AFrameIsOneTimeWindowedGroupAndEveryReferenceIsGivenBack) {
  play(kOptionOutlines | kOptionBoxes | kOptionTrails | kOptionClass, kSceneFrame);
  fakesg::FakeBuilder& b = builder;
  const std::size_t calls = b.calls.size();
  const std::size_t windows = b.windows.size();
  m_plugin.handleEvent(WM_COMMAND, kCmdRedraw, 0);
  int presents = 0;
  for (std::size_t i = calls; i < b.calls.size(); ++i) presents += b.calls[i].name == "present";
  EXPECT_EQ(presents, 1);
  int frameWindows = 0;
  for (std::size_t i = windows; i < b.windows.size(); ++i) frameWindows += b.windows[i].to - b.windows[i].from == 900000;
  EXPECT_EQ(frameWindows, 1);
  EXPECT_EQ(b.openGroups, 0);
  EXPECT_EQ(b.styleDepth, 0);
}

TEST_F(DisplayPicturesThroughABuilder, ADomeRecordOfTheStreamShowsTheDomeStateIcon) {
  play(kOptionOutlines | kOptionBoxes, kSceneFrame);
  // The next packet of the stream carries the dome's position and its mode 2 (steady white).
  const Bytes& last = m_frames[kSceneFrame].back();
  const auto sequence = static_cast<std::uint16_t>((last[2] << 8 | last[3]) + 1);
  const auto time = static_cast<std::uint32_t>(rtpTime(last) + 3600);
  const Bytes dome = pluginblocks::tag(58, {0x80, 0x00, 0x64, 0x00, 0xC8, 0x00, 0x1E, kDomeSteadyWhite});
  const Bytes packet = pluginblocks::rtpPacket(sequence, time, true, dome);
  m_plugin.processZamData(time, packet.data() + 12, static_cast<int>(packet.size() - 12), packet.data());
  const std::size_t calls = builder.calls.size();
  m_plugin.handleEvent(WM_COMMAND, kCmdRedraw, 0);
  int icons = 0;
  for (std::size_t i = calls; i < builder.calls.size(); ++i) {
    const fakesg::Call& c = builder.calls[i];
    icons += c.name == "translate" && !c.points.empty() && c.points[0].X == 160.0f && c.points[0].Y == 5.0f;
  }
  EXPECT_EQ(icons, 1);  // at the top centre of the 320-wide frame
}

TEST(DisplayPicturesReferences, ABuilderGetsEveryReferenceBackWhenThePlugInGoes) {
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  fakesg::FakeProvider provider(&builder, {SG::kBuilder4Id});
  {
    platform::FakeHostWindow window(kWidth, kHeight);
    Ryl::Plugin plugin("en", &platform::FakeHostWindow::invalidateCallback<ZamRect>, &window, &provider);
    plugin.setDisplay(window.handle(), platform::hostImage(window.backBuffer()), nullptr);
    plugin.setMode(0, kOptionOutlines | kOptionBoxes | kOptionClass | kEngine, 0);
    const auto frames = capture::readFrames(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap");
    for (std::size_t f = 0; f < frames.size(); ++f) {
      for (const Bytes& p : frames[f]) plugin.processZamData(rtpTime(p), p.data() + 12, static_cast<int>(p.size() - 12), p.data());
      plugin.handleEvent(WM_COMMAND, kCmdRedraw, 0);
    }
  }
  EXPECT_EQ(builder.outstandingReferences(), 0);
}

// Every pictogram of the flags, with the head marker and the pick marker, at four times scale.
TEST(DisplayPictograms, EveryClassOnItsFlag) {
  displaytest::DisplayHost host(704, 576, 176, 144, kOptionOutlines | kOptionClass | kOptionHeadFlag);
  std::vector<Bytes> objects;
  const std::uint8_t classes[] = {kClassPerson, kClassCar, kClassGroup, kClassBike, kClassTruck, kClassSmallObject,
                                  kClassFace, kClassHead};
  for (int i = 0; i < 8; ++i) {
    displaytest::ObjectSpec o;
    o.id = static_cast<std::uint32_t>(i + 1);
    o.classified = true;
    o.classIndex = classes[i];
    o.x0 = 8 + 42 * (i % 4);
    o.x1 = o.x0 + 14;
    o.y0 = 40 + 70 * (i / 4);
    o.y1 = o.y0 + 24;
    objects.push_back(displaytest::objectRecord(o));
  }
  host.frame(objects);
  host.host().pump();
  host.canvas().invalidate();
  host.host().pump();
  ASSERT_TRUE(host.host().window().saveBackBufferPng(picturePath("pictograms"), kBackdrop));
  // Each flag's pennant is filled in the scheme's icon background.
  const ARGB pennant = host.display.colours().iconBackground;
  int flagged = 0;
  for (std::uint32_t i = 0; i < host.display.currentSlot().total(); ++i) {
    const DisplayObjectRecord& r = *host.display.currentSlot().recordAt(i);
    const ARGB p = host.host().pixel(4 * r.shownX + 4, 4 * (r.shownY - 12));
    flagged += near(p, pennant, 40) ? 1 : 0;
  }
  EXPECT_GE(flagged, 6);
}

}  // namespace
