/*
 * Holds timed effects and turns them into binary records and back. writeEffectRecord puts a type
 * and a body length in front of what writeBody produces; readEffectRecord reads those two, has
 * makeEffectOfType create the matching class and lets its readBody fill it. The derived classes
 * call the base version of writeBody, readBody and print first, so base fields lead the body. A
 * new field must go into writeBody, readBody and bodyLength together, because the reader refuses a
 * body whose length differs from bodyLength.
 */
#include "plugin_ryl/Effect.h"

#include <new>
#include <ostream>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "plugin_ryl/EffectFormat.h"

namespace {

// High word first, as readTime expects; only the high bits in kEffectTimeHighMask are stored, so
// others do not survive a round trip.
bool writeTime(C_VCDBitStreamWriter& writer, Time64 time) {
  return writer.writeU32(time64High(time) & kEffectTimeHighMask) &&
         writer.writeU32(time64Low(time));
}

bool readTime(C_VCDBitStreamReader& reader, Time64& time) {
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  if (!reader.readU32(high) || !reader.readU32(low)) return false;
  time = makeTime64(high, low);
  return true;
}

// Writes a number in hexadecimal, leaving the stream's format as it was.
void printHex(std::ostream& out, std::uint32_t value) {
  // std::hex stays set on a stream, so without the restore an objID of 16 printed after the type
  // would come out as 10.
  const std::ios::fmtflags flags = out.flags();
  out << std::hex << value;
  out.flags(flags);
}

// A new object of the class that a record type stands for; null for other types or when the
// allocation fails.
std::unique_ptr<Effect> makeEffectOfType(std::uint16_t type) {
  // EffectObj has no case of its own: its fields are read as the base part of EffectObjColor.
  switch (type) {
    case kEffectTypePlain:
      return std::unique_ptr<Effect>(new (std::nothrow) Effect());
    case kEffectTypeObjColor:
      return std::unique_ptr<Effect>(new (std::nothrow) EffectObjColor());
    case kEffectTypeCounter:
      return std::unique_ptr<Effect>(new (std::nothrow) EffectCounter());
    default:
      return nullptr;
  }
}

}  // namespace

// ---- Effect ----

Effect::Effect() : m_type(kEffectTypePlain) {}

// Copies as this exact class; a subclass needs its own override, or its clone would lose the added
// fields.
std::unique_ptr<Effect> Effect::clone() const {
  return std::make_unique<Effect>(*this);
}

bool Effect::writeBody(C_VCDBitStreamWriter& writer) const {
  return writer.writeU16(m_type) && writeTime(writer, m_begin) && writeTime(writer, m_end) &&
         writer.writeU32(m_id) && writer.writeU8(m_level);
}

bool Effect::readBody(C_VCDBitStreamReader& reader) {
  std::uint16_t type = 0;
  // The type stands in the body as well as in the record header, and must equal the one the
  // constructor set.
  if (!reader.readU16(type) || type != m_type) return false;
  // Fields are filled in place, so a read that fails midway leaves the object partly changed;
  // readEffectRecord then discards it.
  return readTime(reader, m_begin) && readTime(reader, m_end) && reader.readU32(m_id) &&
         reader.readU8(m_level);
}

std::uint32_t Effect::objectSize() const {
  return sizeof(Effect);
}

// Counts the bytes writeBody produces, not the size in memory that objectSize gives: 2 for the
// type, 8 for each time, 4 for the id and 1 for the level, 23 in all.
std::uint32_t Effect::bodyLength() const {
  return kEffectBodyPlain;
}

void Effect::print(std::ostream& out) const {
  out << "type: 0x";
  printHex(out, m_type);
  out << " beginTime: ";
  printEffectTime(out, m_begin);
  out << " endTime: ";
  printEffectTime(out, m_end);
  out << " ID: 0x";
  printHex(out, m_id);
  // Widened because a stream would print an 8-bit value as a character.
  out << " level: " << static_cast<unsigned>(m_level);
}

void Effect::set(std::uint16_t type, std::uint32_t beginLow, std::uint32_t beginHigh,
                 std::uint32_t endLow, std::uint32_t endHigh, std::uint32_t id,
                 std::uint8_t level) {
  m_type = type;
  m_begin = makeTime64(beginHigh, beginLow);
  m_end = makeTime64(endHigh, endLow);
  m_id = id;
  m_level = level;
}

// Both ends count: an effect from 10 to 20 contains 10 and 20 but not 21.
bool Effect::contains(Time64 t) const {
  return time64LessEqual(m_begin, t) && time64LessEqual(t, m_end);
}

// ---- EffectObj ----

std::unique_ptr<Effect> EffectObj::clone() const {
  return std::make_unique<EffectObj>(*this);
}

bool EffectObj::writeBody(C_VCDBitStreamWriter& writer) const {
  return Effect::writeBody(writer) && writer.writeU32(m_objectId) && writer.writeU32(m_eventId);
}

bool EffectObj::readBody(C_VCDBitStreamReader& reader) {
  return Effect::readBody(reader) && reader.readU32(m_objectId) && reader.readU32(m_eventId);
}

std::uint32_t EffectObj::objectSize() const {
  return sizeof(EffectObj);
}

std::uint32_t EffectObj::bodyLength() const {
  return kEffectBodyObj;
}

void EffectObj::print(std::ostream& out) const {
  Effect::print(out);
  out << " objID: " << m_objectId << " eventID: " << m_eventId;
}

// The object id goes above the low 16 bits, the event id into them: object 5 with event 3 gives
// 0x50003. Keys stay distinct only while both ids fit in 16 bits.
std::uint32_t EffectObj::getKey() const {
  return (m_objectId << 16) | m_eventId;
}

bool EffectObj::matches(Time64 t, std::uint32_t objectId) const {
  return contains(t) && m_objectId == objectId;
}

// ---- EffectObjColor ----

EffectObjColor::EffectObjColor() : m_color(kEffectColorAlarm) {
  m_type = kEffectTypeObjColor;
}

EffectObjColor::EffectObjColor(std::uint32_t beginLow, std::uint32_t beginHigh,
                               std::uint32_t endLow, std::uint32_t endHigh, std::uint32_t objectId,
                               std::uint32_t eventId, std::uint8_t level, std::uint32_t color)
    : EffectObjColor(makeTime64(beginHigh, beginLow), makeTime64(endHigh, endLow), objectId,
                     eventId, level, color) {}

EffectObjColor::EffectObjColor(Time64 begin, Time64 end, std::uint32_t objectId,
                               std::uint32_t eventId, std::uint8_t level, std::uint32_t color)
    : m_color(color) {
  // Both ids must be set before the call below, since getKey() builds the effect's id from them.
  m_objectId = objectId;
  m_eventId = eventId;
  set(kEffectTypeObjColor, time64Low(begin), time64High(begin), time64Low(end), time64High(end),
      getKey(), level);
}

std::unique_ptr<Effect> EffectObjColor::clone() const {
  return std::make_unique<EffectObjColor>(*this);
}

bool EffectObjColor::writeBody(C_VCDBitStreamWriter& writer) const {
  return EffectObj::writeBody(writer) && writer.writeU32(m_color);
}

bool EffectObjColor::readBody(C_VCDBitStreamReader& reader) {
  return EffectObj::readBody(reader) && reader.readU32(m_color);
}

std::uint32_t EffectObjColor::objectSize() const {
  return sizeof(EffectObjColor);
}

std::uint32_t EffectObjColor::bodyLength() const {
  return kEffectBodyObjColor;
}

void EffectObjColor::print(std::ostream& out) const {
  EffectObj::print(out);
  out << " color: 0x";
  printHex(out, m_color);
}

// ---- EffectCounter ----

EffectCounter::EffectCounter() {
  m_type = kEffectTypeCounter;
}

EffectCounter::EffectCounter(std::uint32_t beginLow, std::uint32_t beginHigh, std::uint32_t endLow,
                             std::uint32_t endHigh, std::uint32_t counterId,
                             std::uint32_t counterValue)
    : EffectCounter(makeTime64(beginHigh, beginLow), makeTime64(endHigh, endLow), counterId,
                    counterValue) {}

// The counter id is stored twice, as the effect's general id and as m_counterId, which matches()
// compares; the level is 0.
EffectCounter::EffectCounter(Time64 begin, Time64 end, std::uint32_t counterId,
                             std::uint32_t counterValue)
    : m_counterId(counterId), m_counterValue(counterValue) {
  set(kEffectTypeCounter, time64Low(begin), time64High(begin), time64Low(end), time64High(end),
      counterId, 0);
}

std::unique_ptr<Effect> EffectCounter::clone() const {
  return std::make_unique<EffectCounter>(*this);
}

bool EffectCounter::writeBody(C_VCDBitStreamWriter& writer) const {
  return Effect::writeBody(writer) && writer.writeU32(m_counterId) &&
         writer.writeU32(m_counterValue);
}

bool EffectCounter::readBody(C_VCDBitStreamReader& reader) {
  return Effect::readBody(reader) && reader.readU32(m_counterId) && reader.readU32(m_counterValue);
}

std::uint32_t EffectCounter::objectSize() const {
  return sizeof(EffectCounter);
}

std::uint32_t EffectCounter::bodyLength() const {
  return kEffectBodyCounter;
}

void EffectCounter::print(std::ostream& out) const {
  Effect::print(out);
  out << " counterID: " << m_counterId << " counterValue: " << m_counterValue;
}

bool EffectCounter::matches(Time64 t, std::uint32_t counterId) const {
  return contains(t) && m_counterId == counterId;
}

// ---- Records ----

std::uint32_t writeEffectRecord(const Effect& effect, std::uint8_t* buffer, std::uint32_t size) {
  if (buffer == nullptr) return 0;
  const std::uint32_t length = effect.bodyLength();
  C_VCDBitStreamWriter writer(buffer, size);
  // The length has to fit the header's 16-bit field. A failed write returns 0 but may already have
  // put bytes into the buffer.
  if (length > 0xFFFF || !writer.writeU16(effect.type()) ||
      !writer.writeU16(static_cast<std::uint16_t>(length)) || !effect.writeBody(writer)) {
    return 0;
  }
  return kEffectRecordHeaderSize + length;
}

// On input *size is the number of bytes available, on output the number used up, also when null is
// returned. A caller can thus step over a complete record of unknown type: the result is null, yet
// *size covers header and body.
std::unique_ptr<Effect> readEffectRecord(const std::uint8_t* data, std::uint32_t* size) {
  if (size == nullptr) return nullptr;
  const std::uint32_t available = data != nullptr ? *size : 0;
  *size = 0;
  C_VCDBitStreamReader reader(data, available);
  std::uint16_t type = 0;
  std::uint16_t length = 0;
  if (!reader.readU16(type)) return nullptr;
  *size = 2;
  if (!reader.readU16(length)) return nullptr;
  *size = kEffectRecordHeaderSize;
  if (type == kEffectTypeEnd && length == 0) return nullptr;
  // Checked before *size grows, so a body cut short reports the header alone, as the end record
  // does.
  if (length > reader.getRemainingBytes()) return nullptr;
  *size = kEffectRecordHeaderSize + length;

  std::unique_ptr<Effect> effect = makeEffectOfType(type);
  // A plain record yields an Effect with its default fields; its body is skipped, not read.
  if (effect == nullptr || type == kEffectTypePlain) return effect;
  // The body must be exactly what the class reads: a shorter one fails inside readBody, a longer
  // one (or one of another layout) is refused here.
  C_VCDBitStreamReader body(reader.getCurrentPointer(), length);
  if (length != effect->bodyLength() || !effect->readBody(body)) return nullptr;
  return effect;
}

void printEffectTime(std::ostream& out, Time64 time) {
  char text[kTime64LocalTextSize];
  out << formatTime64(time, text, sizeof text);
}
