// The script text that the configuration codec writes must compile with the rule engine. The
// input is read as a configuration block: every field, line and route it holds is written as
// geometry text, every task of its scripts is written again as task text (behind geometry of
// every kind under the task's reference), and the block's old rule records are converted into
// a script. Whatever a writer does not refuse must pass both passes of the rule-engine builder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/evtmgr/ParserLock.h"
#include "common/rule_engine/ParserActionRE.h"
#include "common/rule_engine/fake_geometry_component.h"
#include "common/vcd/config/TaskText.h"
#include "common/vcd/config/ZAMConfigConverter_torvex2_to_ruleengine3.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMStoredScript.h"

namespace {

const char kFrame[] = "Resolution := { Min(0,0) Max(32768,32768) };\n";

void mustCompile(const std::string& text) {
  ryl_test::FakeGeometryComponent world;
  C_ParserActionRE builder;
  char errors[512];
  C_ParserLockGuard lock;
  if (!builder.Init(errors, sizeof errors, &world)) return;
  builder.Parse(text.c_str());
  if (builder.GetPass() != C_ParserActionRE::kPassDeclare || !builder.PrepareBuild()) __builtin_trap();
  builder.SetPass(C_ParserActionRE::kPassBuild);
  builder.Parse(text.c_str());
  if (builder.GetPass() != C_ParserActionRE::kPassBuild || !builder.IsGeometryOk()) __builtin_trap();
}

template <typename Record, typename Write>
void writeGeometry(const Record& record, Write write) {
  char text[2048];
  const ZamScriptFrame frame;
  if (write(record, frame, text, sizeof text) != 0) mustCompile(std::string(kFrame) + text);
}

// A field, a line and a route numbered n, for tasks that refer to n.
std::string geometryNumbered(std::uint16_t n) {
  ImageArea field;
  field.id = n;
  field.pointCount = 3;
  field.x[1] = 100;
  field.y[2] = 100;
  LineSettings line;
  line.id = n;
  line.pointCount = 2;
  line.x[1] = 100;
  TrackSettings route;
  route.id = n;
  route.pointCount = 2;
  route.x[1] = 100;
  char a[512], b[512], c[512];
  const ZamScriptFrame frame;
  if (!writeFieldText(field, frame, a, sizeof a) || !writeLineText(line, frame, b, sizeof b) ||
      !writeRouteText(route, frame, c, sizeof c)) {
    return {};
  }
  return std::string(a) + b + c;
}

void rewriteTasks(const char* script, std::size_t length) {
  const char* end = script + length;
  ZamTaskRecord record;
  std::vector<char> text(8192);
  for (const char* at = findTaskHeader(script, end); at; at = findTaskHeader(at + 1, end)) {
    if (parseTaskHeader(record, at, static_cast<std::size_t>(end - at)) != 0) continue;
    if (writeTaskText(record, text.data(), text.size()) == 0) continue;
    const std::string geometry = record.geometryReference != kZamTaskNoGeometry
                                     ? geometryNumbered(record.geometryReference)
                                     : std::string();
    mustCompile(std::string(kFrame) + geometry + text.data());
  }
}

void readEntry(const C_ZAMConfigDecoder& on) {
  C_ZAMConfigDecoder decoder = on;
  switch (decoder.getTagId()) {
    case zamtag::ImageArea: {
      ImageArea field;
      if (decoder.decodeImageArea(field)) writeGeometry(field, writeFieldText);
      break;
    }
    case zamtag::LineSettings: {
      LineSettings line;
      if (decoder.decodeLineSettings(line)) writeGeometry(line, writeLineText);
      break;
    }
    case zamtag::TrackSettings: {
      TrackSettings route;
      if (decoder.decodeTrackSettings(route)) writeGeometry(route, writeRouteText);
      break;
    }
    case zamtag::ScriptRecord: {
      ZamScriptRecord script;
      static char text[16384];
      std::uint32_t length = 0;
      if (decoder.decodeScriptTag(script) && expandStoredScript(script, text, sizeof text, &length)) {
        rewriteTasks(text, length);
      }
      break;
    }
    default:
      break;
  }
}

// The old rule records of the block, converted into a script block whose script must compile.
void convertOldRules(const std::uint8_t* data, std::uint32_t size) {
  static C_ZAMConfigConverter_torvex2_to_ruleengine3 converter;
  static std::uint8_t out[kZamBlockSize];
  std::uint32_t length = sizeof out;
  if (!converter.loadSettings(data, size) || !converter.writeScriptBlock(out, length)) return;
  C_ZAMConfigDecoder decoder;
  for (bool ok = decoder.setBuffer(out, length); ok; ok = decoder.nextTag()) {
    if (decoder.getTagId() != zamtag::ScriptRecord) continue;
    ZamScriptRecord script;
    static char text[C_ZAMConfigConverter_torvex2_to_ruleengine3::kTextSize + 1];
    std::uint32_t textLength = 0;
    if (!decoder.decodeScriptTag(script) || !expandStoredScript(script, text, sizeof text, &textLength)) {
      __builtin_trap();  // the converter's own record must read back
    }
    mustCompile(std::string(text, textLength));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4 * kZamBlockSize) return 0;
  const std::vector<std::uint8_t> bytes(data, data + size);
  const std::uint32_t length = static_cast<std::uint32_t>(size);
  C_ZAMConfigDecoder decoder;
  for (bool ok = decoder.setBuffer(bytes.data(), length); ok; ok = decoder.nextTag()) readEntry(decoder);
  convertOldRules(bytes.data(), length);
  return 0;
}
