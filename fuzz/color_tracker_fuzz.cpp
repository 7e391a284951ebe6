// The colour wheel over arbitrary colour lists (bins beyond the 192 among them, weights that
// overflow a byte), brightness levels, filter indexes, filter answers, wheel sizes and margins,
// and points anywhere. Nothing may crash or read outside the histogram; a hit names a colour
// bin of the level rendered, a miss is all zero.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzByteReader.h"
#include "common/controls/ColorTracker.h"
#include "common/rule_engine/fake_geometry_component.h"
#include "support/gdi_canvas.h"

namespace {

// A colour filter that answers from the input, and checks what it is asked.
class ScriptedFilter : public ryl_test::FakeGeometryComponent {
 public:
  explicit ScriptedFilter(std::uint8_t answers) : m_answers(answers) {}
  bool isSimilarToColour(std::uint32_t index, const std::uint8_t* histogram) override {
    if (histogram == nullptr || index > 254) std::abort();
    unsigned int sum = 0;
    for (unsigned int i = 0; i < kColorBinCount; ++i) sum += histogram[i];
    m_seen += sum;
    return ((m_answers >> (m_calls++ % 8)) & 1) != 0;
  }

 private:
  std::uint8_t m_answers;
  unsigned int m_calls = 0;
  unsigned long long m_seen = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzByteReader r{data, size};
  const int wheel = 8 + r.next() % 240;
  const int margin = static_cast<int>(r.next()) - 10;
  CColorTracker tracker(static_cast<int>(r.next()) - 20, static_cast<int>(r.next()) - 20, wheel, margin);
  ScriptedFilter filter(r.next());
  if ((r.next() & 1) != 0) tracker.setColorChecker(&filter);
  ColorList chosen;
  for (std::size_t n = r.next() % 40; n > 0; --n) {
    ColorEntry entry;
    entry.weight = r.next();
    entry.bin = r.next();  // beyond the 192 as often as not
    chosen.entries().push_back(entry);
  }
  const int level = static_cast<int>(r.next()) - 100;
  tracker.Render(level, static_cast<int>(r.next() % 5), (r.next() & 1) != 0 ? &chosen : nullptr);
  if (tracker.level() < 0 || tracker.level() > 3) std::abort();
  test::GdiCanvas canvas(64, 64);
  tracker.Draw(canvas.dc());
  while (r.more()) {
    const int x = (r.next() & 1) != 0 ? r.wide() : static_cast<int>(r.next()) * 2 - 40;
    const int y = (r.next() & 1) != 0 ? r.wide() : static_cast<int>(r.next()) * 2 - 40;
    const ColorEntry hit = tracker.HitTest(x, y);
    if (hit.weight > 1) std::abort();
    if (hit.weight == 0 && (hit.r | hit.g | hit.b | hit.bin) != 0) std::abort();
    if (hit.weight == 1 && (hit.bin >= kColorBinCount || (hit.bin & 3) != tracker.level())) std::abort();
  }
  return 0;
}
