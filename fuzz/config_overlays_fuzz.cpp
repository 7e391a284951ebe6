// Fuzzes the rebuilds of the configuration's overlays: an arbitrary configuration block decoded
// by the configuration model, whose crowd fields, masks and cell mask go to the task-geometry
// editor and the block editor as the plug-in core hands them over; and the same records taken
// straight from the bytes, with counts the decoder would never give (255 crowd fields, mask
// count bytes of 253 to 255, cell grids of any size). Everything is drawn once afterwards. No
// overlay may hold more points than its kind allows, and the block editor keeps a grid it can
// draw.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/graphics/BlockEditor.h"
#include "common/graphics/GO_DetectorBase.h"
#include "common/graphics/GraphicEditor.h"
#include "platform/gdiplus/gdiplus.h"
#include "support/fake_editor_owner.h"
#include "support/project_fonts.h"

namespace {

constexpr int kWidth = 352;
constexpr int kHeight = 288;

void check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "config_overlays_fuzz: the check of line %d failed\n", line);
  std::abort();
}

// Copies as much of the bytes as the record takes; the rest stays zero.
template <typename Record>
Record fromBytes(const std::uint8_t* data, std::size_t size) {
  Record record{};
  std::memcpy(static_cast<void*>(&record), data, size < sizeof record ? size : sizeof record);
  return record;
}

void checkOverlays(GraphicEditor& editor) {
  for (GraphicObject* o = editor.firstOverlay(); o != nullptr; o = o->next()) {
    const auto* d = dynamic_cast<const GO_DetectorBase*>(o);
    check(d != nullptr);
    check(d->count() >= 0 && d->count() <= kPolygonCapacity);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A compound block holds three blocks of 2028 bytes at most.
  if (size < 1 || size > 3 * 2028 + 64) return 0;
  GpBitmap* image = nullptr;
  GdipCreateBitmapFromScan0(kWidth, kHeight, 0, PixelFormat32bppARGB, nullptr, &image);
  {
    GraphicCanvas canvas(nullptr, nullptr);
    canvas.setLogicalSize(kWidth, kHeight);
    overlaytest::FakeEditorOwner owner(&canvas);
    C_ZamConfigModel& model = owner.configuration;
    model.setVersion((data[0] & 1) != 0 ? 0x000A0F04 : 0x000A0400);
    GraphicEditor editor;
    editor.setOwner(&owner);
    C_BlockEditor blocks(true);
    blocks.setCanvas(&canvas);
    blocks.setGrid(model.imageFormat());
    blocks.setColors(data[0] >> 5, 0xFFFFFF00u, 0x40FFFFFFu);
    editor.setBlockEditor(&blocks);
    const std::uint8_t* rest = data + 1;
    const std::size_t restSize = size - 1;
    if ((data[0] & 2) != 0) {
      model.setConfiguration(rest, static_cast<std::uint32_t>(restSize));
      model.decode();
      const ZamModelRecords& records = model.records();
      editor.updateCrowdFieldOverlays(records.crowdFields);
      editor.updateMaskOverlays(records.masks.polygons);
      blocks.setMask(records.masks.extraValues[0], records.masks.extraValues[1], records.masks.mask);
      blocks.setMask(records.camera.imageWidth, records.camera.imageHeight, records.camera.mask);
      editor.updateFromConfiguration();
    } else {
      editor.updateCrowdFieldOverlays(fromBytes<ZamCrowdDensityEstimatorSettings>(rest, restSize));
      editor.updateMaskOverlays(fromBytes<ZamPolygonList>(rest, restSize));
      blocks.setMask(kWidth, kHeight, fromBytes<BlockMask>(rest, restSize));
      blocks.setAll((data[0] & 4) != 0);
      blocks.paintCells(restSize > 0 ? rest[0] % 70 : 0, restSize > 1 ? rest[1] % 70 : 0, true, 2);
    }
    checkOverlays(editor);
    check(blocks.mask().cellCount() <= kMaxGridCells);
    check(blocks.mask().columns == 0 || (blocks.mask().cellWidth != 0 && blocks.mask().cellHeight != 0));
    canvas.attach(nullptr, image, nullptr);
    canvas.setPlane(1, &editor);
    canvas.setMode(0x300);
    canvas.invalidate();
    canvas.setPlane(1, &blocks);
    canvas.invalidate();
    canvas.setPlane(1, nullptr);
  }
  GdipDisposeImage(image);
  return 0;
}
