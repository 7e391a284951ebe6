// Fuzzes the calibration editor with random mouse sequences, commands and tools: moves, presses
// and releases anywhere in and around the image, right clicks, every command id, creation tools,
// mask changes and fixed parameters, over a scene with elements of every kind. Nothing may crash,
// the element count must keep the limit of 32 and the camera must stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/graphics/GraphicCanvas.h"
#include "platform/messages.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool more() const { return m_at < m_size; }
  std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  float coordinate(float extent) { return (static_cast<float>(byte()) / 255.0f) * (extent + 80.0f) - 40.0f; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  GraphicCanvas canvas(nullptr, nullptr);
  canvas.setLogicalSize(704, 576);
  SimpleCalibEditor editor;
  editor.setCanvas(&canvas);
  editor.setPrincipalPoint(352, 288);
  editor.setCamera(352, 288, 600, 5, 40, 2, 1.0f);
  for (int step = 0; step < 400 && in.more(); ++step) {
    const std::uint8_t op = in.byte();
    const PointF p{in.coordinate(704), in.coordinate(576)};
    const WPARAM buttons = (op & 0x80) != 0 ? MK_LBUTTON : 0;
    switch (op & 0x0F) {
      case 0:
      case 1:
      case 2: editor.handleMessage(WM_MOUSEMOVE, buttons, 0, &p); break;
      case 3: editor.handleMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0, &p); break;
      case 4: editor.handleMessage(WM_LBUTTONUP, 0, 0, &p); break;
      case 5: editor.handleMessage(WM_COMMAND, 400 + in.byte() % 20, 0, &p); break;
      case 6: editor.setCreationTool((in.byte() & 1) != 0 ? 409 + in.byte() % 7 : 0); break;
      case 7: editor.setEditFlags(static_cast<std::int32_t>(in.byte()) | ((op & 0x40) != 0 ? INT32_MIN : 0)); break;
      case 8: editor.setElementFlags(static_cast<std::int32_t>(in.byte()) | ((op & 0x40) != 0 ? INT32_MIN : 0)); break;
      case 9: editor.setParameterFixed(in.byte() % 5, (op & 0x40) != 0, true); break;
      case 10: editor.setSelectedElementValue(static_cast<float>(in.byte()) - 10.0f); break;
      case 11: {
        const Matrix4x4 view = editor.viewMatrix();
        editor.O3D::draw(&view);
        break;
      }
      case 12: editor.updateConstraintElements(); break;
      case 13: editor.runCommand(409 + in.byte() % 7, p, static_cast<float>(in.byte())); break;
      case 14: editor.handleMessage(WM_RBUTTONDOWN, 0, 0, &p); break;
      default: editor.handleMessage(WM_MOUSEMOVE, MK_LBUTTON, 0, &p); break;
    }
    if (editor.elementCount() > SimpleCalibEditor::kMaxElements || editor.elementCount() < 0) std::abort();
  }
  if ((size & 1) != 0) editor.calibrate();
  const CalibrationCamera c = editor.calibration();
  if (!std::isfinite(c.tilt) || !std::isfinite(c.focalLength)) std::abort();
  return 0;
}
