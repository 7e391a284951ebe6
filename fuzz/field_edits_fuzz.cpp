// Fuzzes the edits of fields in the task-geometry editor as a user makes them: hover moves,
// presses, drags of a node, an edge or a whole field, releases, double clicks that insert a node
// and Shift double clicks that delete one, at pointer positions in quarter units, also outside
// the picture. The first byte picks the simple fields to start from; every following triple is
// one action and its point. After every action each field that the script stores is a simple
// ring, checked exactly in integers apart from the editor's own rules; after a release each
// field is stored as it is drawn, unless the editor's own test finds it not simple.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/graphics/GO_AreaDetector.h"
#include "common/graphics/GraphicEditor.h"
#include "platform/menus/menus.h"
#include "support/exact_ring.h"
#include "support/fake_editor_owner.h"
#include "support/field_edits.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr std::uint32_t kNormalEdition = 0x000A0400;

void check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "field_edits_fuzz: the check of line %d failed\n", line);
  std::abort();
}

// A byte as a coordinate in quarter units from -10 to extent + 10.
float coordinate(std::uint8_t b, std::uint8_t fraction, int extent) {
  return static_cast<float>(b * (extent + 20) / 255 - 10) + static_cast<float>(fraction % 4) * 0.25f;
}

// The field overlay's nodes in the whole units its record stores.
geometrytest::Ring drawnRing(const GO_AreaDetector& field) {
  return geometrytest::fieldRing(field.record().field);
}

void checkStoredFields(GraphicEditor& editor, const RuleScriptDocument& document, bool released) {
  for (const geometrytest::Ring& ring : geometrytest::storedFieldRings(document)) check(geometrytest::simpleRing(ring));
  if (!released) return;
  for (GraphicObject* o = editor.firstOverlay(); o != nullptr; o = o->next()) {
    const auto* field = dynamic_cast<const GO_AreaDetector*>(o);
    if (field == nullptr || !field->isSimple()) continue;
    const GeometryRecord* stored = document.findGeometry(field->id(), geometrykind::Field);
    check(stored != nullptr && geometrytest::fieldRing(stored->field) == drawnRing(*field));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  {
    GraphicCanvas canvas(nullptr, nullptr);
    canvas.setLogicalSize(kWidth, kHeight);
    overlaytest::FakeEditorOwner owner(&canvas);
    owner.room = 20000;
    owner.configureFor(kNormalEdition, kWidth, kHeight);
    C_ZamConfigModel& model = owner.configuration;
    GraphicEditor editor;
    owner.placeEditor(editor);
    canvas.setMode(0x300);
    model.document().setScript(geometrytest::simpleFieldScript(data[0]).c_str(), 0);
    editor.updateFromConfiguration();
    for (const geometrytest::Ring& ring : geometrytest::storedFieldRings(model.document()))
      check(geometrytest::simpleRing(ring));
    const auto edits = static_cast<std::uint8_t>(geometrytest::FieldEdit::Count);
    for (std::size_t at = 1; at + 2 < size; at += 3) {
      const std::uint8_t what = data[at];
      const auto edit = static_cast<geometrytest::FieldEdit>(what % edits);
      const std::uint8_t fractions = static_cast<std::uint8_t>(what / edits);
      geometrytest::editField(editor, edit, coordinate(data[at + 1], fractions, kWidth),
                              coordinate(data[at + 2], static_cast<std::uint8_t>(fractions >> 2), kHeight));
      checkStoredFields(editor, model.document(), edit == geometrytest::FieldEdit::Release);
    }
    canvas.setPlane(1, nullptr);
  }
  platform::resetMenuFake();
  return 0;
}
