// Arbitrary metadata packets through the plug-in object's sink into its display, drawn in both
// back ends: one live object bound to a host window and its GDI+ back buffer, one that draws into
// a host's scene-graph builder. The input is a run of packets, each a big-endian u16 length and
// the packet; the RTP header's first two bytes are made those of the metadata stream (version 2,
// payload type 98, the marker bit as given), the rest stays as it came. Every display option is
// on, the object ids and crowd levels too. After each packet the host's loop runs (the GDI+
// repaints) and the builder is asked for a picture; at the end both draw the whole view once
// more. Nothing may crash, read or write out of bounds or leak; the builder gets every reference
// back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/harness/fake_host_window.h"
#include "platform/harness/pump.h"
#include "platform/messages.h"
#include "plugin_ryl/Plugin.h"
#include "support/fake_scene_graph.h"
#include "support/project_fonts.h"

namespace {

constexpr std::uint32_t kEveryOption = 0x7F;
constexpr std::size_t kMaxPackets = 64;
constexpr std::size_t kRtpHeader = 12;

void require(bool condition) {
  if (!condition) std::abort();
}

Time64 rtpTime(const std::vector<std::uint8_t>& p) {
  return static_cast<Time64>(p[4]) << 24 | static_cast<Time64>(p[5]) << 16 | static_cast<Time64>(p[6]) << 8 | p[7];
}

std::vector<std::vector<std::uint8_t>> packetsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::vector<std::uint8_t>> packets;
  std::size_t at = 0;
  while (at + 2 <= size && packets.size() < kMaxPackets) {
    const std::size_t length = static_cast<std::size_t>(data[at] << 8 | data[at + 1]);
    at += 2;
    std::vector<std::uint8_t> p(data + at, data + std::min(size, at + length));
    at += p.size();
    if (p.size() < kRtpHeader) continue;
    p[0] = 0x80;  // version 2: no padding, extension or contributing sources
    p[1] = static_cast<std::uint8_t>((p[1] & 0x80) | 98);
    packets.push_back(std::move(p));
  }
  return packets;
}

void feed(Ryl::Plugin& plugin, const std::vector<std::vector<std::uint8_t>>& packets, bool builder) {
  plugin.setMode(0, kEveryOption, 0);
  plugin.display().setShowObjectId(true);
  plugin.display().setShowCrowdLevel(true);
  for (const auto& p : packets) {
    plugin.processZamData(rtpTime(p), p.data() + kRtpHeader, static_cast<int>(p.size() - kRtpHeader), p.data());
    if (builder) {
      plugin.handleEvent(WM_COMMAND, kCmdRedraw, 0);
    } else {
      platform::pumpMessages();
    }
  }
  plugin.canvas().invalidate();
  if (builder) {
    plugin.handleEvent(WM_COMMAND, kCmdRedraw, 0);
  } else {
    platform::pumpMessages();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto packets = packetsOf(data, size);
  {
    platform::FakeHostWindow window(352, 288);
    Ryl::Plugin plugin("en", &platform::FakeHostWindow::invalidateCallback<ZamRect>, &window, nullptr);
    window.setHandler([&plugin](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      if (message != WM_COMMAND || LOWORD(static_cast<DWORD_PTR>(wParam)) == kCmdRefreshTick) return false;
      plugin.handleEvent(message, wParam, lParam);
      result = 0;
      return true;
    });
    plugin.setDisplay(window.handle(), platform::hostImage(window.backBuffer()), nullptr);
    feed(plugin, packets, false);
  }
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  fakesg::FakeProvider provider(&builder, {SG::kBuilder4Id});
  {
    // A host that composes the picture itself: its window, and no back buffer.
    platform::FakeHostWindow window(352, 288);
    Ryl::Plugin plugin("en", &platform::FakeHostWindow::invalidateCallback<ZamRect>, &window, &provider);
    plugin.setDisplay(window.handle(), nullptr, nullptr);
    feed(plugin, packets, true);
  }
  require(builder.outstandingReferences() == 0);
  require(builder.openGroups == 0 && builder.styleDepth == 0);
  platform::pumpMessages();
  return 0;
}
