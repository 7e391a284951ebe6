/*
 * Turns the records of an old block into a script for the rule engine and stores it in a new
 * block. loadSettings decodes the records into m_entries and then, for each record id, gathers the
 * attributes reachable from it into a rule slot that points at those records. writeScriptBlock
 * writes the field definitions and one task per usable slot into m_text, then encodes the camera
 * record and the script. It must follow a successful loadSettings, and it changes the loaded
 * records on the way, renumbering fields and loitering settings and resetting field options.
 */
#include "common/vcd/config/ZAMConfigConverter_torvex2_to_ruleengine3.h"

#include <cstring>

#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/vcd/config/ZAMScriptText.h"
#include "common/vcd/config/ZAMStoredScript.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"

namespace {

constexpr int kTraceLevel = 70;

// Store units (8 bytes each) that one record of the tag takes; 0 for tags that are ignored.
std::uint32_t unitsOf(std::uint16_t tag) {
  // The units are a budget only: the records themselves go to m_entries and m_camera, while
  // loadSettings adds up the units and refuses a block that exceeds kStoreUnits. A tag missing
  // here is skipped, even if readRecord could decode it.
  switch (tag) {
    case zamtag::CameraParametersV1: return 73;
    case zamtag::ImageArea: return 11;
    case zamtag::Tag3: case zamtag::Tag4: case zamtag::Tag5: case zamtag::Tag6:
    case zamtag::Tag11: case zamtag::Tag12:
      return 1;
    case zamtag::LoiteringSettings: return 2;
    case zamtag::RuleRecord4096: case zamtag::RuleRecord4097: return 5;
    default: return 0;
  }
}

// Stored limits are fixed-point numbers: 250 hundredths become 2.5, and 384 on the 256 scale
// becomes 1.5.
double hundredths(std::uint16_t v) { return v / 100.0; }
double on256(std::uint16_t v) { return v / 256.0; }
double seconds(std::uint32_t ticks, double maxSeconds) {
  return zamScriptSeconds(ticks / static_cast<double>(kZamTicksPerSecond), maxSeconds);
}


// A direction record (centre and half-width in 1/65536 turn) as a range of degrees, computed in
// single precision.
struct DegreeRange {
  float lower;
  float upper;
};
// Units become radians and then degrees, and the centre is turned by half a circle. A centre of
// 16384 is 90 + 180 = 270 degrees, and a half-width of 8192 is 45, which gives the range 225 to
// 315.
DegreeRange degrees(const ZamIdValuePair& direction) {
  constexpr float kTurnPerUnit = 9.58738e-5f;  // 2 pi / 65536
  constexpr float kDegreesPerRadian = 57.29578f;
  const float centre = static_cast<float>(direction.first) * kTurnPerUnit * kDegreesPerRadian + 180.0f;
  const float half = static_cast<float>(direction.second) * kTurnPerUnit * kDegreesPerRadian;
  return {centre - half, centre + half};
}

}  // namespace

C_ZAMConfigConverter_torvex2_to_ruleengine3::C_ZAMConfigConverter_torvex2_to_ruleengine3() {
  m_text[0] = '\0';
}

// Decodes the decoder's current entry by its tag and lifts the id out of the payload into
// record.id, so that collect can look up records of different kinds in the same way. Both rule
// record tags end up as Kind::Rule. After a false return the record's contents must not be used.
bool C_ZAMConfigConverter_torvex2_to_ruleengine3::readRecord(C_ZAMConfigDecoder& decoder,
                                                              std::uint16_t tag, Record& record) {
  // The array element may still hold a record from an earlier load.
  record = Record{};
  record.tag = tag;
  bool ok = false;
  switch (tag) {
    case zamtag::ImageArea:
      record.kind = Kind::Field;
      ok = decoder.decodeImageArea(record.field);
      record.id = record.field.id;
      break;
    case zamtag::Tag3:
      record.kind = Kind::Size;
      ok = decoder.decodeTag3(record.limits);
      break;
    case zamtag::Tag4:
      record.kind = Kind::Aspect;
      ok = decoder.decodeTag4(record.limits);
      break;
    case zamtag::Tag5:
      record.kind = Kind::Direction;
      ok = decoder.decodeTag5(record.limits);
      break;
    case zamtag::Tag6:
      record.kind = Kind::Velocity;
      ok = decoder.decodeTag6(record.limits);
      break;
    case zamtag::LoiteringSettings:
      record.kind = Kind::Loitering;
      ok = decoder.decodeLoiteringSettings(record.loitering);
      record.id = record.loitering.id;
      break;
    case zamtag::Tag11:
      record.kind = Kind::Idle;
      ok = decoder.decodeTag11(record.id);
      break;
    case zamtag::Tag12:
      record.kind = Kind::Removed;
      ok = decoder.decodeTag12(record.id);
      break;
    case zamtag::RuleRecord4096:
      record.kind = Kind::Rule;
      ok = decoder.decodeTag4096(record.rule);
      record.id = record.rule.first;
      break;
    case zamtag::RuleRecord4097:
      record.kind = Kind::Rule;
      ok = decoder.decodeTag4097(record.rule);
      record.id = record.rule.first;
      break;
    default:
      return false;
  }
  // These four kinds share the limits member, so their id is taken over in one place.
  if (record.kind == Kind::Size || record.kind == Kind::Aspect ||
      record.kind == Kind::Direction || record.kind == Kind::Velocity) {
    record.id = record.limits.id;
  }
  return ok;
}

bool C_ZAMConfigConverter_torvex2_to_ruleengine3::loadSettings(const std::uint8_t* block,
                                                                std::uint32_t length) {
  // The state is reset before the arguments are tested, so a refused block does not leave the
  // settings of an earlier load behind.
  m_unitsUsed = 0;
  m_hasCamera = false;
  m_entryCount = 0;
  for (RuleSlot& slot : m_slots) slot = RuleSlot{};
  if (!block || length < kZamVersionSize) return false;

  C_ZAMConfigDecoder decoder;
  if (decoder.setBuffer(block, length)) {
    for (; decoder.isTagValid(); decoder.nextTag()) {
      const std::uint16_t tag = decoder.getTagId();
      const std::uint32_t units = unitsOf(tag);
      if (units == 0) continue;
      // m_unitsUsed never exceeds kStoreUnits, because it grows only after this test. The
      // subtraction therefore cannot wrap, whatever the size of units.
      if (units > kStoreUnits - m_unitsUsed) {
        if (traceEnabled(kTraceLevel)) tracePuts("buffer overflow in ZAMConfigConverter!\n");
        return false;
      }
      if (tag == zamtag::CameraParametersV1) {
        // Decoding goes to a local record, so a failure leaves m_camera untouched. If the block
        // has several camera records, the last one stays.
        ZamCameraParameters camera;
        if (!decoder.decodeCameraParameters(camera)) {
          if (traceEnabled(kTraceLevel)) tracePuts("decoder error in ZAMConfigConverter!\n");
          return false;
        }
        m_camera = camera;
        m_hasCamera = true;
      } else {
        if (m_entryCount == kMaxEntries) {
          if (traceEnabled(kTraceLevel)) tracePuts("too many records in ZAMConfigConverter!\n");
          return false;
        }
        // The record is decoded straight into the next free element and counted only after
        // success.
        if (!readRecord(decoder, tag, m_entries[m_entryCount])) {
          if (traceEnabled(kTraceLevel)) tracePuts("decoder error in ZAMConfigConverter!\n");
          return false;
        }
        ++m_entryCount;
      }
      m_unitsUsed += units;
    }
  }

  // Needs a second pass, because a rule record may name ids whose records come later in the block.
  // Each id below kRuleSlots opens a slot, not just those of rule records: a lone field with id 3
  // fills slot 3 and becomes rule 4. Since n is id + 1, a zero n is left to mean an unused slot.
  for (std::size_t i = 0; i < m_entryCount; ++i) {
    const std::uint16_t id = m_entries[i].id;
    if (id >= kRuleSlots) continue;
    m_slots[id].n = id + 1u;
    // Starts afresh for each slot, since several rules may refer to the same rule record.
    bool visited[kMaxEntries] = {};
    collect(m_slots[id], id, visited);
  }
  return true;
}

// The first record to claim an attribute keeps it; a later one is traced and dropped without
// failing the load.
void C_ZAMConfigConverter_torvex2_to_ruleengine3::place(Record*& where, Record* record) {
  if (where) {
    if (traceEnabled(kTraceLevel)) tracePuts("same attribute used twice in rule!\n");
    return;
  }
  where = record;
}

// Rule records may name each other in any shape, cycles included: each rule record is expanded
// at most once per collection, which bounds both the depth and the work.
void C_ZAMConfigConverter_torvex2_to_ruleengine3::collect(RuleSlot& slot, std::uint16_t id,
                                                          bool* visited) {
  // If several records carry the same id, the first one loaded is the one found. An unknown id is
  // traced and skipped, and the rest of the rule is still collected.
  std::size_t index = 0;
  while (index < m_entryCount && m_entries[index].id != id) ++index;
  if (index == m_entryCount) {
    if (traceEnabled(kTraceLevel)) tracePuts("configuration corrupt: event id not found!\n");
    return;
  }
  Record* record = &m_entries[index];
  switch (record->kind) {
    case Kind::Rule: {
      if (visited[index]) return;
      visited[index] = true;
      // The stored count is limited to the number of ids the record can hold, so the loop stays
      // within the values array.
      const unsigned count = record->rule.count < kZamRuleRecordMaxIds ? record->rule.count
                                                                       : kZamRuleRecordMaxIds;
      for (unsigned k = 0; k < count; ++k) collect(slot, record->rule.values[k], visited);
      break;
    }
    case Kind::Field: place(slot.field, record); break;
    case Kind::Loitering: place(slot.loitering, record); break;
    case Kind::Size: place(slot.size, record); break;
    case Kind::Aspect: place(slot.aspect, record); break;
    case Kind::Velocity: place(slot.velocity, record); break;
    case Kind::Idle: place(slot.idle, record); break;
    case Kind::Removed: place(slot.removed, record); break;
    case Kind::Direction:
      // A rule can have two directions, which writeCondition offers as alternatives. A third meets
      // the occupied second place and is dropped by place.
      if (!slot.direction[0]) {
        slot.direction[0] = record;
      } else {
        place(slot.direction[1], record);
      }
      break;
  }
}

// Renumbers the fields first and writes their definitions afterwards. Fields loaded with ids 7 and
// 12 become #1 and #2 in loading order. The rule slots hold pointers to these records, so tasks
// written later use the new numbers; looking records up by their old ids is no longer possible
// after this.
bool C_ZAMConfigConverter_torvex2_to_ruleengine3::writeFields(C_ZAMScriptText& text) {
  int number = 0;
  for (std::size_t i = 0; i < m_entryCount; ++i) {
    Record& record = m_entries[i];
    if (record.kind != Kind::Field) continue;
    record.id = static_cast<std::uint16_t>(++number);
    record.field.id = record.id;
  }
  // The script language numbers definitions 1 to 32, and a field has at least three points.
  if (number > static_cast<int>(kZamScriptMaxDefinitionNumber)) {
    if (traceEnabled(kTraceLevel)) tracePuts("too many fields of Tarok2.0\n");
    return false;
  }
  for (std::size_t i = 0; i < m_entryCount; ++i) {
    const Record& record = m_entries[i];
    if (record.kind != Kind::Field) continue;
    const ImageArea& field = record.field;
    if (field.pointCount < kZamFieldMinPoints) {
      if (traceEnabled(kTraceLevel)) tracePrintf("field %u of Tarok2.0 has fewer than 3 points\n", field.id);
      return false;
    }
    if (!text.append("Field #%d := { ", field.id)) return false;
    // Limits the stored count to the size of the coordinate arrays.
    const unsigned points = field.pointCount < kZamFieldMaxPoints ? field.pointCount
                                                                  : kZamFieldMaxPoints;
    for (unsigned p = 0; p < points; ++p) {
      if (!text.append("Point(%d, %d) ", field.x[p], field.y[p])) return false;
    }
    if (!text.append("DebounceTime(%.2f) ", seconds(field.debounceTime, kZamMaxScriptDebounceSeconds))) {
      return false;
    }
    if (!text.append("};\n")) return false;
  }
  return true;
}

// Writes the rule's limits as key:value pairs for the comment line of the task: b for size, c for
// aspect, d for velocity, e and f for the two directions. A size of 100 to 250 gives
// "b1:1,b2:1.00,b3:2.50". Each part ends with a comma, and the last comma is dropped at the end.
bool C_ZAMConfigConverter_torvex2_to_ruleengine3::writeAnnotation(C_ZAMScriptText& text,
                                                                  const RuleSlot& slot) {
  if (slot.size && !text.append("b1:1,b2:%.2f,b3:%.2f,", hundredths(slot.size->limits.first),
                                hundredths(slot.size->limits.second))) {
    return false;
  }
  if (slot.aspect && !text.append("c1:1,c2:%.2f,c3:%.2f,", on256(slot.aspect->limits.first),
                                  on256(slot.aspect->limits.second))) {
    return false;
  }
  if (slot.direction[0]) {
    const DegreeRange range = degrees(slot.direction[0]->limits);
    if (!text.append("e1:1,e2:%.0f,e3:%.0f,", range.lower, range.upper)) return false;
  }
  if (slot.direction[1]) {
    const DegreeRange range = degrees(slot.direction[1]->limits);
    if (!text.append("f1:1,f2:%.0f,f3:%.0f,", range.lower, range.upper)) return false;
  }
  if (slot.velocity && !text.append("d1:1,d2:%.2f,d3:%.2f,",
                                    hundredths(slot.velocity->limits.first),
                                    hundredths(slot.velocity->limits.second))) {
    return false;
  }
  text.dropTrailing(',');
  return true;
}

// Writes the rule's tests as one expression, with the flag first telling appendJoined whether a
// term already stands before the new one. The slot must have a field. The result depends on the
// field's secondOption, which writeTask may reset beforehand.
bool C_ZAMConfigConverter_torvex2_to_ruleengine3::writeCondition(C_ZAMScriptText& text,
                                                                 const RuleSlot& slot) {
  const ImageArea& field = slot.field->field;
  bool first = true;
  // InsideField belongs to options with bit 0 set and to option 0, the value that writeTask sets
  // for the tasks that are tied to the field itself.
  if ((field.secondOption == 0 || (field.secondOption & 1)) &&
      !text.appendJoined(first, "InsideField #%d", field.id)) {
    return false;
  }
  if (slot.size && !text.appendJoined(first, "ObjectSize within (%.2f,%.2f)",
                                      hundredths(slot.size->limits.first),
                                      hundredths(slot.size->limits.second))) {
    return false;
  }
  if (slot.aspect && !text.appendJoined(first, "AspectRatio within (%.2f,%.2f)",
                                        on256(slot.aspect->limits.first),
                                        on256(slot.aspect->limits.second))) {
    return false;
  }
  // The parentheses keep the two alternatives together among the other terms of the condition.
  if (slot.direction[0] && slot.direction[1]) {
    const DegreeRange a = degrees(slot.direction[0]->limits);
    const DegreeRange b = degrees(slot.direction[1]->limits);
    if (!text.appendJoined(first,
                           "( Direction within (%.0f,%.0f) or Direction within(%.0f,%.0f) )",
                           a.lower, a.upper, b.lower, b.upper)) {
      return false;
    }
  } else if (slot.direction[0]) {
    const DegreeRange a = degrees(slot.direction[0]->limits);
    if (!text.appendJoined(first, "Direction within (%.0f,%.0f)", a.lower, a.upper)) return false;
  }
  if (slot.velocity && !text.appendJoined(first, "Velocity within (%.2f,%.2f)",
                                          hundredths(slot.velocity->limits.first),
                                          hundredths(slot.velocity->limits.second))) {
    return false;
  }
  if (slot.loitering &&
      !text.appendJoined(first, "IsLoitering #%d", slot.loitering->loitering.id)) {
    return false;
  }
  // With no term written, "true" keeps the expression complete. This happens, for example, with
  // option 2 and no limits, where the event reads "LeftField #1 where true".
  return !first || text.append("true");
}

// Writes one task: header, annotation line, definition and closing line. The kind is chosen in a
// fixed order, loitering before idle, removed, entered, left and plain presence in the field, so a
// rule with both loitering and idle becomes a loitering task. The slot must have a field, and
// writeFields must have numbered it. A false return can leave part of a task in the text.
bool C_ZAMConfigConverter_torvex2_to_ruleengine3::writeTask(C_ZAMScriptText& text,
                                                            RuleSlot& slot) {
  const int n = static_cast<int>(slot.n);
  ImageArea& field = slot.field->field;
  const int f = field.id;

  if (slot.loitering) {
    LoiterintSettings& loitering = slot.loitering->loitering;
    // Must come before writeCondition, which then includes the InsideField test whatever option
    // was stored.
    field.secondOption = 0;
    // The loitering definition takes the rule's number, and writeCondition prints this id after
    // IsLoitering, so both name the same definition.
    loitering.id = static_cast<std::uint16_t>(n);
    slot.loitering->id = loitering.id;
    const double radius = hundredths(loitering.radius);
    const double time = seconds(loitering.time, kZamMaxScriptTimeSeconds);
    // The chain writes its parts from left to right and stops at the first append that fails.
    return text.append("//@Task T:3 V:0 I:%d \"object loitered #%d\" {\n", n, n) &&
           text.append("//[1.a=%d;1.b=%d;2.a=(i:%d,r:%.2f,s:%.2f);3.a=(", f, n, n, radius, time) &&
           writeAnnotation(text, slot) && text.append(");]\n") &&
           text.append("Loitering #%d:= { Radius(%.2f) Time (%.2f) };\n", n, radius, time) &&
           text.append("external ObjectState #%d := ", n) && writeCondition(text, slot) &&
           text.append(";\n") && text.append("//@}\n");
  }

  // The event tasks share their annotation; each has its own header and opening.
  auto annotation = [&] {
    return text.append("//[1.a=%d;1.b=%d;2.a=(", f, n) && writeAnnotation(text, slot) &&
           text.append(");]\n");
  };
  bool opened;
  bool objectState = false;
  if (slot.idle) {
    field.secondOption = 0;
    opened = text.append("//@Task T:9 V:0 I:%d \"object idled #%d\" {\n", n, n) && annotation() &&
             text.append("external Event #%d := { Idled where ", n);
  } else if (slot.removed) {
    field.secondOption = 0;
    opened = text.append("//@Task T:8 V:0 I:%d \"object removed #%d\" {\n", n, n) &&
             annotation() && text.append("external Event #%d := { Removed where ", n);
  } else if (field.secondOption & 1) {
    opened = text.append("//@Task T:10 V:0 I:%d \"object entered field #%d\" {\n", n, n) &&
             annotation() && text.append("external Event #%d := { EnteredField #%d where ", n, f);
  } else if (field.secondOption & 2) {
    opened = text.append("//@Task T:11 V:0 I:%d \"object left field #%d\" {\n", n, n) &&
             annotation() && text.append("external Event #%d := { LeftField #%d where ", n, f);
  } else {
    // Options with neither bit set, such as 4, are brought to 0 so that the condition tests
    // InsideField.
    field.secondOption = 0;
    objectState = true;
    opened = text.append("//@Task T:1 V:0 I:%d \"object in field #%d\" {\n", n, n) &&
             annotation() && text.append("external ObjectState #%d := ", n);
  }
  if (!opened || !writeCondition(text, slot)) return false;
  // The event openings leave a brace open that has to be closed here; an ObjectState is a plain
  // expression and ends with the semicolon.
  const bool closed = objectState ? text.append(";\n") : text.append(" };\n");
  return closed && text.append("//@}\n");
}

bool C_ZAMConfigConverter_torvex2_to_ruleengine3::writeScriptBlock(std::uint8_t* buffer,
                                                                   std::uint32_t& length) {
  if (!buffer) return false;
  // Limits whose minimum lies above their maximum give an empty range, which the rule language
  // refuses.
  const auto ordered = [](const Record* limits) {
    return !limits || limits->limits.first <= limits->limits.second;
  };
  C_ZAMScriptText text(m_text, kTextSize);
  // Has to run before the tasks, which refer to the fields by the numbers given here.
  if (!writeFields(text)) {
    if (traceEnabled(kTraceLevel)) tracePuts("no more space for Tarok2.0 fields\n");
    return false;
  }
  for (RuleSlot& slot : m_slots) {
    if (slot.n == 0) continue;
    // Limits, idle and similar records open a slot under their own id as well, but without a field
    // they make no task. They count only through a rule record that also names a field, so
    // skipping the slot is not a failure.
    if (!slot.field) {
      if (traceEnabled(kTraceLevel)) tracePuts("impossible rule of Tarok2.0!\n");
      continue;
    }
    // A size of 300 to 200 refuses the whole conversion, not just this rule. Directions are not
    // tested, because their pair is a centre and a half-width. The output buffer has not been
    // touched at this point.
    if (!ordered(slot.size) || !ordered(slot.aspect) || !ordered(slot.velocity)) {
      if (traceEnabled(kTraceLevel)) tracePrintf("empty limits in Tarok2.0 rule %u\n", slot.n);
      return false;
    }
    if (!writeTask(text, slot)) {
      if (traceEnabled(kTraceLevel)) tracePrintf("no more space for Tarok2.0 rule %u\n", slot.n);
      return false;
    }
  }

  C_ZAMConfigEncoder encoder(C_VCDBitStreamWriter(buffer, length));
  if (!encoder.beginConfiguration(kScriptBlockVersion)) return false;
  // A camera record without scales is left to the analysis block, which keeps the original tag
  // 0, and the checker copies that shared tag into the script block.
  if (m_hasCamera && m_camera.horizontalScale != 0 && m_camera.verticalScale != 0 &&
      !encoder.encodeCameraParametersV1(m_camera)) {
    return false;
  }
  // Without fields there is no script, and the block is written with the camera record at most.
  if (!text.empty()) {
    // A script longer than one plain record is stored compressed.
    ZamScriptRecord script;
    script.language = 1;
    script.value = 0;
    const bool written =
        storeScript(script, text.text(), text.length(), E_ZamScriptStorage::PlainIfItFits) &&
        encoder.encodeScriptTag(script);
    if (!written) {
      if (traceEnabled(kTraceLevel)) {
        tracePuts("script did not fit into configuration!\n");
        tracePrintf("%s\n", text.text());
      }
      return false;
    }
  }
  // The configuration is ended before the length is taken, so that the length covers the finished
  // block. On each failure path the caller's length keeps the capacity it came with.
  if (!encoder.endConfiguration()) return false;
  length = encoder.getStream()->getLength();
  return true;
}
