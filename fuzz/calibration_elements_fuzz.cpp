// Fuzzes the calibration editor with the calibration elements of configuration tag 32 from
// arbitrary payloads: the list is decoded, loaded into the editor, stored and loaded again, and
// the second store must give the same records as the first (an element the editor refuses is
// refused both times). The camera must stay finite through a fit of whatever was loaded.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/graphics/GraphicCanvas.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

namespace {

bool sameRecords(const ZamCalibrationElementList& a, const ZamCalibrationElementList& b) {
  if (a.count() != b.count() || a.sensorFormat != b.sensorFormat) return false;
  for (unsigned i = 0; i < a.count(); ++i) {
    const ZamCalibrationElement* x = a.element(i);
    const ZamCalibrationElement* y = b.element(i);
    if ((x == nullptr) != (y == nullptr)) return false;
    if (x == nullptr) continue;
    if (x->kind != y->kind || x->value != y->value) {
      std::fprintf(stderr, "record %u kind %d/%d value %u/%u\n", i, x->kind, y->kind, x->value, y->value);
      return false;
    }
    for (unsigned p = 0; p < x->pointCount(); ++p)
      if (x->points[p].x != y->points[p].x || x->points[p].y != y->points[p].y) {
        std::fprintf(stderr, "record %u point %u %u,%u / %u,%u\n", i, p, x->points[p].x, x->points[p].y, y->points[p].x, y->points[p].y);
        return false;
      }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  ZamCalibrationElementList list;
  C_VCDBitStreamReader reader(data + 1, static_cast<std::uint32_t>(size - 1));
  if (!decodeZamCalibrationElements(reader, list)) return 0;
  GraphicCanvas canvas(nullptr, nullptr);
  canvas.setLogicalSize(704, 576);
  SimpleCalibEditor editor;
  editor.setCanvas(&canvas);
  editor.setPrincipalPoint(352, 288);
  if ((data[0] & 1) != 0) {  // normalised coordinates
    C_VCDImageFormat format;
    format.setImageSize(704, 576);
    format.normalized = 1;
    editor.setImageFormat(format);
  }
  editor.loadElements(list);
  if (editor.elementCount() > SimpleCalibEditor::kMaxElements) std::abort();
  ZamCalibrationElementList first, second;
  editor.storeToConfiguration(first);
  editor.loadElements(first);
  editor.storeToConfiguration(second);
  if (!sameRecords(first, second)) std::abort();
  if ((data[0] & 6) == 6) {
    editor.calibrate();
    const CalibrationCamera c = editor.calibration();
    if (!std::isfinite(c.tilt) || !std::isfinite(c.roll) || !std::isfinite(c.height) || !std::isfinite(c.focalLength) ||
        !std::isfinite(c.aspect))
      std::abort();
  }
  return 0;
}
