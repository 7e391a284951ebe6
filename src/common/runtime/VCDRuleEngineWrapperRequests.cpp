// The configuration properties that the plug-in reads from the live rule-engine wrapper, one
// request per number in the buffer's first four bytes. An answer that does not fit whole is a
// failure: nothing reports success with a cut answer.
#include <cstring>

#include "common/runtime/VCDRuleEngineWrapper.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/TaskRecord.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"

namespace {

enum E_ConfigRequest : std::uint32_t {
  kRequestTaskNames = 0,
  kRequestCounterValues = 1,
  kRequestResetCounters = 2,
  kRequestImageSize = 3,
  kRequestTaskRecords = 4,
  kRequestDetectorNames = 5,
  kRequestGeometry = 6,
  kRequestVersions = 7,
};

struct DetectorName {
  std::uint8_t id;
  const char* name;
};
constexpr DetectorName kDetectorNames[] = {{1, "Object in field"}, {2, "Crossing line"}, {6, "Following route"}};
constexpr std::uint16_t kVersionAnswer[] = {3, 2, 20, 21};

}  // namespace

// The size is the room of the buffer on entry and the length of the answer on return. The answer
// overwrites the request number, so that is read into a local first. A call refused before the
// switch leaves the size as it was.
bool C_VCDRuleEngineWrapper::readConfigProperties(std::uint8_t* buffer, std::uint32_t& size) {
  if (buffer == nullptr || size < 4) {
    tracePrintf("VCDRuleEngineWrapper::readConfigProperties failed - size %d\n", static_cast<int>(size));
    return false;
  }
  std::uint32_t request = 0;
  C_VCDBitStreamReader(buffer, 4).readU32(request);
  if (request >= kConfigRequestCount) {
    tracePrintf("VCDRuleEngineWrapper::readConfigProperties - false tag %x\n", request);
    return false;
  }
  bool ok = false;
  switch (request) {
    case kRequestTaskNames:
      ok = readTaskNames(buffer, size);
      break;
    case kRequestCounterValues:
      ok = m_worldState.readCounterValues(buffer, size);
      break;
    // A reset has no answer, so success comes with size 0.
    case kRequestResetCounters:
      m_worldState.resetCounters();
      size = 0;
      return true;
    case kRequestImageSize: {
      C_VCDBitStreamWriter w(buffer, size);
      // The chain stops at the first write that does not fit, and the size then becomes 0, so a
      // lone width is not taken for an answer.
      ok = w.writeU16(static_cast<std::uint16_t>(m_worldState.getImageWidth())) &&
           w.writeU16(static_cast<std::uint16_t>(m_worldState.getImageHeight()));
      size = ok ? w.getLength() : 0;
      break;
    }
    case kRequestTaskRecords:
      ok = readTaskRecords(buffer, size);
      break;
    case kRequestDetectorNames:
      // This request and the geometry request trace their own failures, so they return past the
      // common trace below.
      return readDetectorNames(buffer, size);
    case kRequestGeometry:
      return readGeometry(buffer, size);
    case kRequestVersions: {
      C_VCDBitStreamWriter w(buffer, size);
      ok = true;
      for (std::uint16_t v : kVersionAnswer) ok = ok && w.writeU16(v);
      size = ok ? w.getLength() : 0;
      break;
    }
    default:
      break;
  }
  if (!ok) tracePrintf("readConfigProperties %u FAILED\n", request);
  return ok;
}

bool C_VCDRuleEngineWrapper::readTaskNames(std::uint8_t* buffer, std::uint32_t& size) {
  // The full room is demanded up front, however few tasks are configured.
  if (size < kTaskNamesRoom) {
    tracePrintf("VCDRuleEngineWrapper::readRylTaskNames failed because of size %d\n", static_cast<int>(size));
    size = 0;
    return false;
  }
  // One bit per analysis present: objects and motion together give 5.
  const std::uint16_t kinds = static_cast<std::uint16_t>((m_worldState.objects() ? 1u : 0u) |
                                                         (m_worldState.flow() ? 2u : 0u) |
                                                         (m_worldState.motion() ? 4u : 0u));
  C_VCDBitStreamWriter w(buffer, size);
  // The second word holds the place of the count, which is known after the loop.
  bool ok = w.writeU16(kinds) && w.writeU16(0);
  std::uint16_t count = 0;
  for (std::uint32_t n = 1; ok && n <= kWorldStateTaskCount; ++n) {
    const C_VCDTaskRecord* task = m_worldState.getTaskRecord(n);
    const std::uint8_t type = static_cast<std::uint8_t>(m_worldState.getTaskType(n));
    // Skipped tasks leave gaps, so each entry carries its task number and the count covers just
    // the entries written.
    if (task == nullptr || type == 0) continue;
    ok = w.writeU8(static_cast<std::uint8_t>(n)) && w.writeU8(type) && w.writeBytes(task->name, kTaskNameSize);
    ++count;
  }
  // Patched straight into the buffer, high byte first: three tasks give 00 03. The room check
  // above guarantees that these bytes exist.
  buffer[2] = static_cast<std::uint8_t>(count >> 8);
  buffer[3] = static_cast<std::uint8_t>(count);
  size = ok ? w.getLength() : 0;
  return ok;
}

bool C_VCDRuleEngineWrapper::readTaskRecords(std::uint8_t* buffer, std::uint32_t& size) {
  // A script text that the world state could not keep leaves no text to read the tasks from:
  // an empty answer would tell of a script without tasks.
  if (m_worldState.isScriptTextRefused()) {
    size = 0;
    return false;
  }
  const char* text = m_worldState.getScriptText();
  C_VCDBitStreamWriter w(buffer, size);
  // The search resumes one character past the header just handled; from the same place it would
  // find that header again.
  for (const char* header = findTaskHeader(text); header != nullptr; header = findTaskHeader(header + 1)) {
    ZamTaskRecord record;
    // One header that cannot be parsed or does not fit refuses the whole answer. A script without
    // task headers is a success with size 0.
    if (parseTaskHeader(record, header) != 0 || !encodeTaskRecord(w, record)) {
      size = 0;
      return false;
    }
  }
  size = w.getLength();
  return true;
}

bool C_VCDRuleEngineWrapper::readDetectorNames(std::uint8_t* buffer, std::uint32_t& size) {
  C_VCDBitStreamWriter w(buffer, size);
  // The answer is the number of entries, then an id and a zero-terminated name for each. With the
  // present table that is 1 + 17 + 15 + 17 = 50 bytes. The count comes from the table, so a new
  // entry needs no change here.
  bool ok = w.writeU8(static_cast<std::uint8_t>(std::size(kDetectorNames)));
  for (const DetectorName& d : kDetectorNames)
    ok = ok && w.writeU8(d.id) && w.writeBytes(d.name, static_cast<std::uint32_t>(std::strlen(d.name) + 1));
  // What fits stays in the buffer and is counted; a cut answer is not a success.
  size = w.getLength();
  if (!ok) tracePrintf("readConfigProperties %u FAILED\n", static_cast<unsigned>(kRequestDetectorNames));
  return ok;
}

bool C_VCDRuleEngineWrapper::readGeometry(std::uint8_t* buffer, std::uint32_t& size) {
  std::uint32_t length = 0;
  const std::uint8_t* geometry = m_worldState.getStoredGeometry(length);
  // The length is checked before the copy, so the buffer is left untouched when the geometry does
  // not fit.
  if (length > size) {
    tracePuts("VCDRuleEngineWrapper::readConfigProperties - cannot read geometric primitive\n");
    size = 0;
    return false;
  }
  // With nothing stored the pointer may be null, which memcpy must not get even for zero bytes;
  // the answer is then an empty success.
  if (length > 0) std::memcpy(buffer, geometry, length);
  size = length;
  return true;
}
