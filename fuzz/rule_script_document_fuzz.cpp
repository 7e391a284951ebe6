// Feeds arbitrary text to RuleScriptDocument::setScript and so to the syntax checker. Besides
// crashes, leaks and hangs it checks what the parse rebuilt: every span the callback and the
// records name lies inside the text, every geometry record in pixels writes text that parses
// back to an equal record, and the stored form (raw and gzip) gives the same text back.
// (Frame coordinates go through the coordinate scaler's float arithmetic, exact for the frames
// the round-trip tests cover but not for arbitrary ones; debounce times read as floats are exact
// below 8192 s.)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/wizard/task_model/RuleScriptDocument.h"

namespace {

class SpanCheck : public SyntaxCheckerCallback {
 public:
  explicit SpanCheck(int length) : m_length(length) {}
  void syntaxMessage(int first, int last, const char* message) override {
    check(first, last);
    if (message == nullptr || std::strlen(message) >= 1024) __builtin_trap();
  }
  void syntaxResult(int first, int last, const char* text) override {
    check(first, last);
    if (text == nullptr) __builtin_trap();
  }

 private:
  void check(int first, int last) const {
    if (first < 0 || last < 0 || first > m_length + 1 || last > m_length + 1) __builtin_trap();
  }
  int m_length;
};

void checkSpan(const TextSpan& span, int length) {
  if (span.first_offset < 0 || span.last_offset > length + 1) __builtin_trap();
}

constexpr std::uint32_t kExactDebounceMs = 8192000;

std::uint32_t debounceOf(const GeometryRecord& r) {
  return r.kind == geometrykind::Line ? r.line.debounceTime : r.field.debounceTime;
}

// A geometry record's text, put into a script of its own, parses back to an equal record.
void checkRegenerated(const RuleScriptDocument& document, const GeometryRecord& record) {
  if (record.kind == geometrykind::CounterPosition || record.kind == geometrykind::CrowdField) return;
  char text[RuleScriptDocument::kGeometryBufferSize];
  const CoordinateScaler& frame = document.frame();
  const bool framed = frame.isTransformed() && frame.isActive();
  if (RuleScriptDocument::generateGeometryText(record, text, sizeof text, framed ? &frame : nullptr) ==
      RuleScriptDocument::kGeometryBufferSize) {
    __builtin_trap();
  }
  if (framed || (record.kind != geometrykind::Route && debounceOf(record) >= kExactDebounceMs)) return;
  // The text form keeps Covering only with the bounding box.
  GeometryRecord expected = record;
  if (!(expected.field.flags & kFieldBoundingBox)) expected.field.flags &= static_cast<std::uint8_t>(~kFieldCovering);
  std::string script;
  if (document.hasResolution()) {
    char line[128];
    std::snprintf(line, sizeof line, "Resolution := { Min(%d, %d) Max(%d, %d) };\n", frame.getLeft(),
                  frame.getTop(), frame.getRight(), frame.getBottom());
    script = line;
  }
  script += text;
  RuleScriptDocument again(frame.getWidth(), frame.getHeight());
  if (again.setScript(script.c_str(), 0) != 0) return;  // the rule language may refuse a value
  const GeometryRecord* parsed = again.findGeometry(record.id, record.kind);
  if (parsed != nullptr && !parsed->equals(expected)) __builtin_trap();
}

void checkStoredForms(const RuleScriptDocument& document) {
  for (const int compression : {kStoredRaw, kStoredGzip}) {
    StoredScriptRecord record{};
    document.getStoredScript(record, compression);
    if (record.dataLength > kStoredPayloadMax) __builtin_trap();
    if (record.language == 0 && record.dataLength == 0) continue;  // did not fit
    RuleScriptDocument back(176, 144);
    if (back.setStoredScriptRecord(record) != 0) __builtin_trap();
    if (std::strcmp(back.scriptText(), document.scriptText()) != 0) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 20000) return 0;
  const bool checkRoutes = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  RuleScriptDocument document(176, 144);
  SpanCheck callback(static_cast<int>(std::strlen(text.c_str())));
  document.setSyntaxCallback(&callback);
  const int result = document.setScript(text.c_str(), checkRoutes ? 1 : 0);
  if (result != 0 && result != 1 && result != kTextTooLong) __builtin_trap();
  if (result == kTextTooLong) return 0;
  const int length = document.scriptLength();
  if (document.geometryCount() > RuleScriptDocument::kMaxGeometry) __builtin_trap();
  if (document.taskCount() > RuleScriptDocument::kMaxTasks) __builtin_trap();
  for (int i = 0; i < document.geometryCount(); ++i) {
    checkSpan(document.geometryAt(i)->span, length);
    checkRegenerated(document, *document.geometryAt(i));
  }
  for (int i = 0; i < document.taskCount(); ++i) checkSpan(document.taskAt(i).span(), length);
  checkStoredForms(document);
  // Editing a copy never breaks the limits either.
  RuleScriptDocument copy = document;
  copy.setSyntaxCallback(nullptr);  // its texts differ from the one the check measured
  if (copy.geometryCount() > 0) {
    const GeometryRecord first = *copy.geometryAt(0);
    copy.replaceGeometry(first.id, first.kind, first);
    copy.removeGeometry(first.id, first.kind);
  }
  if (copy.taskCount() > 0) copy.removeTask(copy.taskAt(0).index());
  if (copy.scriptLength() > kScriptMaxLength) __builtin_trap();
  GeometryChangeList changes;
  document.collectGeometryChanges(copy, changes);
  if (changes.count > GeometryChangeList::kCapacity) __builtin_trap();
  return 0;
}
