// Fuzzes the task-geometry editor with an arbitrary script followed by a sequence of what the
// user and the plug-in core do to it: mouse moves, presses, releases, double clicks and right
// presses at any point (also far outside the picture), keys, menu commands, default shapes,
// edit modes, alarms, counters and refreshes from the configuration. The first byte picks the
// edition and the stored-script limit; the script runs to the first 0 byte; every following
// triple is one action and its point. After every action the selection and the hovered overlay
// are listed overlays and, when the script fitted its limit at first, it still does; at the end
// a script that compiled in the rule engine still compiles.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/graphics/GO_DetectorBase.h"
#include "common/graphics/GraphicEditor.h"
#include "common/rule_engine/builder_harness.h"
#include "common/util/MessageIds.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/keys.h"
#include "platform/menus/menus.h"
#include "platform/messages.h"
#include "support/fake_editor_owner.h"
#include "support/project_fonts.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr std::uint32_t kEditions[4] = {0x000A0400, 0x000A0F04, 0x08000001, 0x00070003};
constexpr std::uint32_t kCommands[] = {kCmdCut,         kCmdCopy,         kCmdPaste,        kCmdAddInCounters,
                                       kCmdInsertNode,  kCmdDeleteNode,   kCmdCreateCrowdField, kCmdCreateField,
                                       kCmdCreateLine,  kCmdCreateRoute,  kCmdCreateMask,   kCmdShowMasks,
                                       kCmdShowItems,   kCmdShowOutlines, kCmdViewOriginalData, kCmdShowCrowdLevel};

void check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "graphic_editor_fuzz: the check of line %d failed\n", line);
  std::abort();
}

bool compiles(const std::string& text) {
  ryl_test::FakeGeometryComponent world;
  C_ParserActionRE builder;
  return ryl_test::buildScript(builder, &world, text).compiled();
}

bool listed(GraphicEditor& editor, const GraphicObject* overlay) {
  for (GraphicObject* o = editor.firstOverlay(); o != nullptr; o = o->next()) {
    if (o == overlay) return true;
  }
  return false;
}

float coordinate(std::uint8_t b, int extent) {
  if (b >= 250) return static_cast<float>((b - 252) * 40000);
  return static_cast<float>(b * (extent + 20) / 250 - 10) + static_cast<float>(b % 3) * 0.25f;
}

void act(GraphicEditor& editor, std::uint8_t what, float x, float y) {
  const PointF p{x, y};
  const auto send = [&](std::uint32_t message, WPARAM wParam) { editor.handleMessage(message, wParam, 0, &p); };
  switch (what % 24) {
    case 0: case 1: case 2: send(WM_MOUSEMOVE, 0); break;
    case 3: case 4: case 5: send(WM_MOUSEMOVE, MK_LBUTTON); break;
    case 6: case 7: send(WM_LBUTTONDOWN, MK_LBUTTON); break;
    case 8: case 9: send(WM_LBUTTONUP, 0); break;
    case 10: send(WM_LBUTTONDBLCLK, (what & 0x80) != 0 ? MK_SHIFT : 0); break;
    case 11: send(WM_RBUTTONDOWN, 0); break;
    case 12: send(WM_KEYDOWN, VK_DELETE); break;
    case 13: send(WM_CHAR, static_cast<WPARAM>((what >> 5) % 3 == 0 ? 3 : ((what >> 5) % 3 == 1 ? 0x16 : 0x18))); break;
    case 14: send(WM_COMMAND, kCommands[(what >> 5) % (sizeof kCommands / sizeof kCommands[0])]); break;
    case 15: send(kCanvasTickMessage, 0); break;
    case 16: editor.updateFromConfiguration(); break;
    case 17: editor.setAlarmState(static_cast<std::uint32_t>(static_cast<std::int64_t>(x)), what); break;
    case 18:
      editor.setDetectorTriggered(what >> 5, 0);
      editor.setCounterValue(what >> 4, static_cast<std::uint32_t>(static_cast<std::int64_t>(x)));
      break;
    case 19: {
      const std::uint32_t kinds[6] = {0, kindbit::Field, kindbit::Line, kindbit::Route, kindbit::CrowdField, kindbit::DefaultInteractive};
      editor.setEditKinds(kinds[(what >> 5) % 6]);
      break;
    }
    case 20: editor.setCrowdFieldEditMode((what & 0x20) != 0); break;
    case 21: editor.setMaskEditMode((what & 0x20) != 0); break;
    case 22:
      switch ((what >> 5) % 5) {
        case 0: editor.createField(); break;
        case 1: editor.createLine(); break;
        case 2: editor.createRoute(); break;
        case 3: editor.createCrowdField(); break;
        default: editor.createMask(); break;
      }
      break;
    default: editor.selectOverlay(static_cast<std::uint32_t>(what & 1 ? overlaykind::Field : overlaykind::Route), what >> 5); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  GpBitmap* image = nullptr;
  GdipCreateBitmapFromScan0(kWidth, kHeight, 0, PixelFormat32bppARGB, nullptr, &image);
  {
    GraphicCanvas canvas(nullptr, nullptr);
    canvas.setLogicalSize(kWidth, kHeight);
    canvas.attach(nullptr, image, nullptr);
    overlaytest::FakeEditorOwner owner(&canvas);
    owner.room = 600 + 100u * (data[0] >> 4);
    owner.logLevel = data[0] & 8;
    owner.configureFor(kEditions[data[0] & 3], kWidth, kHeight);
    C_ZamConfigModel& model = owner.configuration;
    GraphicEditor editor;
    owner.placeEditor(editor);
    canvas.setMode(0x300);
    std::size_t at = 1;
    std::string script;
    while (at < size && data[at] != 0) script += static_cast<char>(data[at++]);
    ++at;
    model.document().setScript(script.c_str(), 0);
    editor.updateFromConfiguration();
    const bool fitted = owner.scriptFitsLimit(model.document(), 0);
    const bool compiled = compiles(model.document().scriptText());
    for (; at + 2 < size; at += 3) {
      act(editor, data[at], coordinate(data[at + 1], kWidth), coordinate(data[at + 2], kHeight));
      for (GraphicObject* selected : editor.selection()) check(listed(editor, selected));
      check(editor.hoveredOverlay() == nullptr || listed(editor, editor.hoveredOverlay()));
      if (fitted) check(owner.scriptFitsLimit(model.document(), 0));
    }
    if (compiled) check(compiles(model.document().scriptText()));
    canvas.setPlane(1, nullptr);
  }
  GdipDisposeImage(image);
  platform::resetMenuFake();
  return 0;
}
