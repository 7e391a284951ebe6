// Fuzzes the chart renderer with arbitrary series: the input is cut into up to four series
// (a count byte, then that many floats of four raw bytes each, NaN, infinities and negatives
// included), rendered one after the other on one chart so that its axis carries over. Every
// render must give a bitmap of the background's size whose curve pixels lie in the plot's
// columns, with every pixel inside the bitmap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "platform/modules.h"
#include "plugin_ryl/display/CurveChart.h"
#include "plugin_ryl/display/DisplayResources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const HINSTANCE module = platform::registerProcessModule("display_fuzz.dll", &displayResources());
  static CurveChart chart(module, kBitmapChartBackground, kBitmapChartFill, kBitmapDigitStrip);
  chart.render(nullptr, 0);  // an empty series starts the axis anew: every input begins alike
  std::size_t at = 0;
  for (int s = 0; s < 4 && at < size; ++s) {
    const std::size_t count = data[at++];
    std::vector<float> values;
    for (std::size_t i = 0; i < count && at + 4 <= size; ++i, at += 4) {
      float v = 0;
      std::memcpy(&v, data + at, sizeof v);
      values.push_back(v);
    }
    GpBitmap* bitmap = chart.render(values.data(), static_cast<int>(values.size()));
    if (bitmap == nullptr) std::abort();
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    if (!platform::gdiplusBitmapPixels(bitmap, pixels, width, height) || width != 158 || height != 55) std::abort();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu) == 0x00FB34u && (x < 28 || x > 156)) std::abort();
  }
  return 0;
}
