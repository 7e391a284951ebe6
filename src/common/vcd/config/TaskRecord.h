// Task records: the binary summary of one task block of a rule script, filled from its header
// line ("//@Task T:<type> V:<version> I:<id> "<name>" {") and its annotation line ("//[...]"),
// and its big-endian encoding. Every scan stays inside the text it is given (up to its length,
// or its terminating zero).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/vcd/stream/VCDBitStreamWriter.h"

constexpr std::size_t kZamTaskNameSize = 181;     // name bytes with the terminating zero
constexpr std::size_t kZamTaskOptionsSize = 200;
constexpr std::uint16_t kZamTaskNoGeometry = 0xFFFF;
constexpr std::uint32_t kZamTaskActive = 2;       // flags of a task whose body is not commented out

// Option entry types: u16 type, u16 payload length, payload.
namespace zamtaskoption {
enum : std::uint16_t {
  Activity = 1,   // u8 lower, u8 upper activity ("g2:", "g3:" of a "2.b" group)
  Direction = 2,  // u16 lower, u16 upper degrees ("e2:", "e3:" of a "2.a" group)
  Size = 3,       // u16 lower, u16 upper size in 1/256 ("h2:", "h3:" of a "2.b" group)
};
}  // namespace zamtaskoption

struct ZamTaskRecord {
  std::uint16_t taskId = 0;             // "I:"
  std::uint16_t taskType = 0;           // "T:"
  std::uint16_t geometryReference = 0;  // field, line or route number; 0xFFFF for none
  std::uint32_t flags = 0;              // 2 active, 0 body commented out
  std::uint32_t encodedLength = 0;      // 8 + name length + option length
  char name[kZamTaskNameSize] = {};
  std::uint16_t nameLength = 0;         // with the terminating zero; 0 without a name
  std::uint8_t options[kZamTaskOptionsSize] = {};
  std::uint16_t optionLength = 0;

  void clear() { *this = ZamTaskRecord(); }
};

// The next "//@Task" in [text, end), or null (also for no text).
const char* findTaskHeader(const char* text, const char* end);
// The same in a zero-terminated text.
const char* findTaskHeader(const char* text);

// Parses the task whose "//@Task" header starts `text` (length bytes, the task ending at its
// first "//@}") into the cleared record: 0 on success, -1 on any mismatch (the record is then
// partly filled). Option entries that do not fit into the 200 bytes are left out.
int parseTaskHeader(ZamTaskRecord& record, const char* text, std::size_t length);
// The same on a zero-terminated text.
int parseTaskHeader(ZamTaskRecord& record, const char* text);

// u16 id; 4 bits flags; 12 bits encoded length; u16 type; u16 geometry reference; u16 0;
// u16 name length; the name bytes; the option bytes. False as soon as a write does not fit
// (or the record's lengths are out of range).
bool encodeTaskRecord(C_VCDBitStreamWriter& writer, const ZamTaskRecord& record);
