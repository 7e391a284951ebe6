/*
 * Turns the header comment of a task in script text into a ZamTaskRecord and writes such a record
 * to a bit stream. findTaskHeader locates the header; parseTaskHeader then reads type, id, name
 * and active state in their fixed order and passes the annotation line to parseAnnotation, which
 * chooses the geometry form by task type. Types 40 and 42 go on to parseOptions, whose groups are
 * appended to the record's option bytes. The scans work on a pointer and an end, so the text needs
 * no terminating zero when its length is given.
 */
#include "common/vcd/config/TaskRecord.h"

#include <cstring>

#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDByteOrder.h"

namespace {

// A view of [p, end) with bounded scans.
struct Span {
  const char* p;
  const char* end;
};

std::size_t literalLength(const char* lit) { return std::strlen(lit); }

bool startsWith(const char* p, const char* end, const char* lit) {
  const std::size_t n = literalLength(lit);
  // The order test comes first because a negative distance would turn into a huge size in the
  // cast.
  return p <= end && static_cast<std::size_t>(end - p) >= n && std::memcmp(p, lit, n) == 0;
}

// The first occurrence of lit in [p, end), or null.
const char* find(const char* p, const char* end, const char* lit) {
  const std::size_t n = literalLength(lit);
  if (!p || p > end) return nullptr;
  // Stops as soon as fewer than n characters are left, so the compare never reads past end.
  for (; static_cast<std::size_t>(end - p) >= n; ++p) {
    if (std::memcmp(p, lit, n) == 0) return p;
  }
  return nullptr;
}

const char* findChar(const char* p, const char* end, char c) {
  for (; p < end; ++p) {
    if (*p == c) return p;
  }
  return nullptr;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number at p (0 without digits); saturates instead of overflowing.
std::uint32_t readUnsigned(const char* p, const char* end) {
  std::uint32_t value = 0;
  for (; p < end && isDigit(*p); ++p) {
    // Once above 100000000 the value is pinned to 1000000000 and stays there for all further
    // digits. The largest value that is still multiplied gives at most 1000000009, which fits 32
    // bits.
    value = value > 100000000u ? 1000000000u : value * 10 + static_cast<std::uint32_t>(*p - '0');
  }
  return value;
}

// A decimal fraction ("1.5", "100") at p, without the process locale.
double readFraction(const char* p, const char* end) {
  double value = 0.0;
  for (; p < end && isDigit(*p); ++p) value = value * 10.0 + (*p - '0');
  if (p < end && *p == '.') {
    double scale = 0.1;
    // Each digit after the point counts a tenth of the one before: "1.25" adds 2 * 0.1 and 5 *
    // 0.01 to 1.
    for (++p; p < end && isDigit(*p); ++p, scale /= 10.0) value += (*p - '0') * scale;
  }
  return value;
}

// A size in 1/256 (value * 256, truncated), held to the 16 bits of its option field.
std::uint32_t sizeUnits(double value) {
  const double units = value * 256.0;
  // 1.5 gives 384 and 100 gives 25600; from 256 on the result is 65535. The limit is tested on the
  // double, since converting a value too large for the integer type is undefined. Negative values
  // cannot arrive, as readFraction takes no sign.
  return units >= 65535.0 ? 65535u : static_cast<std::uint32_t>(units);
}

// The value after key in [p, lineEnd); false when the key is not there.
bool valueAfter(const char* p, const char* lineEnd, const char* key, const char** at) {
  const char* found = find(p, lineEnd, key);
  if (!found) return false;
  *at = found + literalLength(key);
  return true;
}

// Appends an option entry when it fits into the 200 bytes.
void addOption(ZamTaskRecord& record, std::uint16_t type, const std::uint8_t* payload,
               std::uint16_t length) {
  // An entry is a 16-bit type, a 16-bit payload length and the payload. One that does not fit is
  // dropped whole, so the area never ends in half an entry, and a shorter one may still be added
  // later.
  if (record.optionLength + 4u + length > kZamTaskOptionsSize) return;
  std::uint8_t* out = record.options + record.optionLength;
  vcdStoreU16(out, type);
  vcdStoreU16(out + 2, length);
  std::memcpy(out + 4, payload, length);
  record.optionLength = static_cast<std::uint16_t>(record.optionLength + 4 + length);
}

void parseDirectionGroup(ZamTaskRecord& record, const char* p, const char* lineEnd, bool* stop) {
  const char* lower = nullptr;
  const char* upper = nullptr;
  // Without both bounds no entry is written, and the caller reads no further options from the
  // line.
  if (!valueAfter(p, lineEnd, "e2:", &lower) || !valueAfter(p, lineEnd, "e3:", &upper)) {
    *stop = true;
    return;
  }
  const std::uint32_t from = readUnsigned(lower, lineEnd);
  std::uint32_t to = readUnsigned(upper, lineEnd);
  // A range that passes through 0 degrees is stored with its upper bound above 360, so that it
  // never lies below the lower one: 300 to 60 becomes 300 to 420.
  if (to < from) to += 360;
  std::uint8_t payload[4];
  vcdStoreU16(payload, from);
  vcdStoreU16(payload + 2, to);
  addOption(record, zamtaskoption::Direction, payload, 4);
}

void parseActivityGroup(ZamTaskRecord& record, const char* p, const char* lineEnd) {
  const char* lower = nullptr;
  const char* upper = nullptr;
  // One group can give two entries, activity from g2 and g3 and size from h2 and h3. Each needs
  // both of its bounds; a missing pair is left out and, unlike in a direction group, does not end
  // the parsing.
  if (valueAfter(p, lineEnd, "g2:", &lower) && valueAfter(p, lineEnd, "g3:", &upper)) {
    const std::uint8_t payload[2] = {static_cast<std::uint8_t>(readUnsigned(lower, lineEnd)),
                                     static_cast<std::uint8_t>(readUnsigned(upper, lineEnd))};
    addOption(record, zamtaskoption::Activity, payload, 2);
  }
  if (valueAfter(p, lineEnd, "h2:", &lower) && valueAfter(p, lineEnd, "h3:", &upper)) {
    std::uint8_t payload[4];
    vcdStoreU16(payload, sizeUnits(readFraction(lower, lineEnd)));
    vcdStoreU16(payload + 2, sizeUnits(readFraction(upper, lineEnd)));
    addOption(record, zamtaskoption::Size, payload, 4);
  }
}

// The option groups of an annotation line from p to its end.
void parseOptions(ZamTaskRecord& record, const char* p, const char* lineEnd) {
  // Groups are separated by ';' and the list ends at ']'. A piece that does not start with '2' is
  // passed over up to its ';', which lets a caller start at the beginning of the line.
  while (p && p < lineEnd) {
    if (*p == ']') return;
    if (*p == '2') {
      if (p + 1 >= lineEnd || p[1] != '.') return;
      const char kind = p + 2 < lineEnd ? p[2] : 0;
      bool stop = false;
      if (kind == 'a') {
        parseDirectionGroup(record, p, lineEnd, &stop);
      } else if (kind == 'b') {
        parseActivityGroup(record, p, lineEnd);
      } else if (traceEnabled(70)) {
        tracePrintf("Unknown option found %u", static_cast<unsigned>(static_cast<unsigned char>(kind)));
      }
      if (stop) return;
    }
    const char* next = findChar(p, lineEnd, ';');
    if (!next) return;
    p = next + 1;
  }
}

// Reads "<key><number>" at p; advances by the fixed skip (2, or 3 above 9) from the number.
bool readKeyedNumber(const char*& p, const char* end, const char* key, std::uint32_t* value) {
  if (!startsWith(p, end, key)) return false;
  p += literalLength(key);
  *value = readUnsigned(p, end);
  // The skip covers the digits and the one character after them: from "40 V:" it passes "40 " and
  // leaves p on the V, where the next key is expected. On failure p may already have moved, so the
  // caller has to give up.
  const std::size_t skip = *value > 9 ? 3 : 2;
  if (static_cast<std::size_t>(end - p) < skip) return false;
  p += skip;
  return true;
}

const char* skipLineBreak(const char* p, const char* end) {
  if (p < end && *p == '\r') ++p;
  if (p < end && *p == '\n') ++p;
  return p;
}

// Reads the geometry reference and the options of the annotation line [p, lineEnd).
int parseAnnotation(ZamTaskRecord& record, const char* p, const char* lineEnd) {
  switch (record.taskType) {
    case 1:
      if (startsWith(p, lineEnd, "//[1.a=")) {
        // 7 is the length of "//[1.a="; a ';' directly after it means that no geometry is given.
        const char* v = p + 7;
        record.geometryReference = (v < lineEnd && *v == ';')
                                       ? kZamTaskNoGeometry
                                       : static_cast<std::uint16_t>(readUnsigned(v, lineEnd));
        return 0;
      }
      if (startsWith(p, lineEnd, "//[1.b=")) {
        record.geometryReference = kZamTaskNoGeometry;
        return 0;
      }
      return -1;
    case 2:
      if (!startsWith(p, lineEnd, "//[1.a=s1:")) return -1;
      // 10 is the length of the prefix, including "s1:"; the "id:" form below is equally long.
      record.geometryReference = static_cast<std::uint16_t>(readUnsigned(p + 10, lineEnd));
      return 0;
    case 6:
      if (!startsWith(p, lineEnd, "//[1.a=id:")) return -1;
      record.geometryReference = static_cast<std::uint16_t>(readUnsigned(p + 10, lineEnd));
      return 0;
    case 40:
    case 42:
      if (startsWith(p, lineEnd, "//[1.a=")) {
        const char* v = p + 7;
        if (v < lineEnd && *v == ';') {
          record.geometryReference = kZamTaskNoGeometry;
          parseOptions(record, v + 1, lineEnd);
          return 0;
        }
        const std::uint32_t reference = readUnsigned(v, lineEnd);
        record.geometryReference = static_cast<std::uint16_t>(reference);
        // Steps over the number and the character after it: in "12;2.a" the skip is 3 and the
        // options start at the '2'.
        const std::size_t skip = reference > 9 ? 3 : 2;
        if (static_cast<std::size_t>(lineEnd - v) >= skip) parseOptions(record, v + skip, lineEnd);
        return 0;
      }
      if (startsWith(p, lineEnd, "//[1.b=")) {
        record.geometryReference = kZamTaskNoGeometry;
        // Starts at the line's beginning; parseOptions passes over the "1.b" part because it does
        // not begin with '2'.
        parseOptions(record, p, lineEnd);
        return 0;
      }
      return -1;
    default:
      if (traceEnabled(70)) tracePrintf("Unknown rule type %u\n", record.taskType);
      // An unknown type is no error: the record is accepted without geometry, and the annotation
      // line is not checked.
      record.geometryReference = kZamTaskNoGeometry;
      return 0;
  }
}

}  // namespace

const char* findTaskHeader(const char* text, const char* end) {
  if (!text) return nullptr;
  return find(text, end, "//@Task");
}

const char* findTaskHeader(const char* text) {
  // The end is taken from the terminating zero, so this form is only for terminated text.
  return text ? findTaskHeader(text, text + std::strlen(text)) : nullptr;
}

int parseTaskHeader(ZamTaskRecord& record, const char* text) {
  return parseTaskHeader(record, text, text ? std::strlen(text) : 0);
}

int parseTaskHeader(ZamTaskRecord& record, const char* text, std::size_t length) {
  // Cleared before any check, so a failed parse leaves nothing from an earlier task. It may leave
  // fields of the refused header, though, so the record counts only when 0 is returned.
  record.clear();
  if (!text) return -1;
  const char* closing = find(text, text + length, "//@}");
  if (!closing) return -1;
  // The first closing mark bounds all further scans, so nothing can be picked up from a task that
  // follows.
  const char* end = closing + 3;

  const char* p = text;
  if (!startsWith(p, end, "//@Task ")) return -1;
  p += 8;
  std::uint32_t type = 0, version = 0, id = 0;
  if (!readKeyedNumber(p, end, "T:", &type)) return -1;
  // The version has to be present for the id to be found, but it is not kept in the record.
  if (!readKeyedNumber(p, end, "V:", &version)) return -1;
  if (!readKeyedNumber(p, end, "I:", &id)) return -1;
  record.taskType = static_cast<std::uint16_t>(type);
  record.taskId = static_cast<std::uint16_t>(id);

  if (p < end && *p == '"') {
    const char* nameEnd = findChar(p + 1, end, '"');
    if (!nameEnd) return -1;
    const std::size_t nameLength = static_cast<std::size_t>(nameEnd - (p + 1));
    // A name that would fill the array completely is refused, because its terminating zero must
    // fit too. The stored length counts that zero: "Door" gives 5, and a header without a name
    // gives no name bytes.
    if (nameLength >= kZamTaskNameSize) return -1;
    std::memcpy(record.name, p + 1, nameLength);
    record.name[nameLength] = 0;
    record.nameLength = static_cast<std::uint16_t>(nameLength + 1);
    p = nameEnd + 1;
  }
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p >= end || *p != '{') return -1;
  p = skipLineBreak(p + 1, end);
  // A body wrapped in a block comment marks an inactive task. The opening is passed here, so that
  // the annotation line is found at the same place for both kinds.
  if (startsWith(p, end, "/*")) {
    record.flags = 0;
    p = skipLineBreak(p + 2, end);
  } else {
    record.flags = kZamTaskActive;
  }

  const char* lineEnd = findChar(p, end, '\n');
  if (!lineEnd) return -1;
  if (parseAnnotation(record, p, lineEnd) != 0) return -1;
  // An inactive task must also close its block comment between the annotation line and the closing
  // mark.
  if (record.flags == 0 && !find(lineEnd, end, "*/")) return -1;
  // Counts the bytes after the word that holds flags and length: four 16-bit fields make the 8,
  // then come name and options. A 5-byte name and one direction entry of 8 bytes give 21.
  record.encodedLength = record.optionLength + 8u + record.nameLength;
  return 0;
}

bool encodeTaskRecord(C_VCDBitStreamWriter& writer, const ZamTaskRecord& record) {
  // Checked before anything is written, since both lengths decide how many bytes are read from the
  // record's arrays.
  if (record.nameLength > kZamTaskNameSize || record.optionLength > kZamTaskOptionsSize) {
    return false;
  }
  // The order of the calls is the wire layout. The chain ends at the first write that fails, so
  // after false the stream may hold the start of a record.
  return writer.writeU16(record.taskId) && writer.writeBitsMasked(record.flags, 4) &&
         writer.writeBitsMasked(record.encodedLength, 12) && writer.writeU16(record.taskType) &&
         writer.writeU16(record.geometryReference) && writer.writeU16(0) &&
         writer.writeU16(record.nameLength) &&
         (record.nameLength == 0 || writer.writeBytes(record.name, record.nameLength)) &&
         (record.optionLength == 0 || writer.writeBytes(record.options, record.optionLength));
}
