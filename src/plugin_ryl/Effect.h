#pragma once
// Effects: time spans during which something is shown (an object's colour alarm, a counter
// value, or the reset of all effects), and their records (EffectFormat.h). Times are Time64
// values; spans and comparisons use their 51-bit tick parts.

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "common/util/Time64.h"

class C_VCDBitStreamReader;
class C_VCDBitStreamWriter;
class EffectObj;
class EffectObjColor;
class EffectCounter;

// A plain effect (type 0xFFFF), which stands for the reset of all effects when it travels.
class Effect {
 public:
  // Type 0xFFFF, times, id and level 0.
  Effect();
  Effect(const Effect&) = default;
  Effect& operator=(const Effect&) = default;

  // A new object of the same class with every field copied.
  virtual std::unique_ptr<Effect> clone() const;
  // The body of the record (EffectFormat.h); false when it does not fit.
  virtual bool writeBody(C_VCDBitStreamWriter& writer) const;
  // Reads the body; false when it is short or its type is not this class's record type.
  virtual bool readBody(C_VCDBitStreamReader& reader);
  // The size of the object itself.
  virtual std::uint32_t objectSize() const;
  // L, the body length of the record.
  virtual std::uint32_t bodyLength() const;
  // "type: 0x.. beginTime: .. endTime: .. ID: 0x.. level: .." and the fields of the class.
  virtual void print(std::ostream& out) const;
  // The effect as one of the derived classes, or null.
  virtual const EffectObj* asObj() const { return nullptr; }
  virtual const EffectObjColor* asObjColor() const { return nullptr; }
  virtual const EffectCounter* asCounter() const { return nullptr; }
  virtual ~Effect() = default;

  // Sets the base fields; the times are given as their low and high words.
  void set(std::uint16_t type, std::uint32_t beginLow, std::uint32_t beginHigh,
           std::uint32_t endLow, std::uint32_t endHigh, std::uint32_t id, std::uint8_t level);

  // begin <= t <= end.
  bool contains(Time64 t) const;
  // Equal type, level and id.
  bool isSame(const Effect& other) const { return sameKey() == other.sameKey(); }
  // The type, level and id in one number: equal numbers are the same effects.
  std::uint64_t sameKey() const { return std::uint64_t{m_type} << 40 | std::uint64_t{m_level} << 32 | m_id; }

  std::uint16_t type() const { return m_type; }
  Time64 begin() const { return m_begin; }
  Time64 end() const { return m_end; }
  std::uint32_t id() const { return m_id; }
  std::uint8_t level() const { return m_level; }

 protected:
  std::uint16_t m_type;
  Time64 m_begin = 0;
  Time64 m_end = 0;
  std::uint32_t m_id = 0;
  std::uint8_t m_level = 0;
};

// An effect of one object and one event; not exchanged by itself.
class EffectObj : public Effect {
 public:
  // Type 0xFFFF, everything else 0.
  EffectObj() = default;

  std::unique_ptr<Effect> clone() const override;
  bool writeBody(C_VCDBitStreamWriter& writer) const override;
  bool readBody(C_VCDBitStreamReader& reader) override;
  std::uint32_t objectSize() const override;
  std::uint32_t bodyLength() const override;
  void print(std::ostream& out) const override;
  const EffectObj* asObj() const override { return this; }
  // (objectId << 16) | eventId.
  virtual std::uint32_t getKey() const;

  // contains(t) and the object is `objectId`.
  bool matches(Time64 t, std::uint32_t objectId) const;

  std::uint32_t objectId() const { return m_objectId; }
  std::uint32_t eventId() const { return m_eventId; }

 protected:
  std::uint32_t m_objectId = 0;
  std::uint32_t m_eventId = 0;
};

// An object's colour alarm (type 32).
class EffectObjColor : public EffectObj {
 public:
  // Type 32, colour 0xFFFF0000, everything else 0.
  EffectObjColor();
  // Type 32 with the times as (low, high) words; id := getKey().
  EffectObjColor(std::uint32_t beginLow, std::uint32_t beginHigh, std::uint32_t endLow,
                 std::uint32_t endHigh, std::uint32_t objectId, std::uint32_t eventId,
                 std::uint8_t level, std::uint32_t color);
  EffectObjColor(Time64 begin, Time64 end, std::uint32_t objectId, std::uint32_t eventId,
                 std::uint8_t level, std::uint32_t color);

  std::unique_ptr<Effect> clone() const override;
  bool writeBody(C_VCDBitStreamWriter& writer) const override;
  bool readBody(C_VCDBitStreamReader& reader) override;
  std::uint32_t objectSize() const override;
  std::uint32_t bodyLength() const override;
  void print(std::ostream& out) const override;
  const EffectObjColor* asObjColor() const override { return this; }

  std::uint32_t color() const { return m_color; }

 private:
  std::uint32_t m_color;
};

// A counter value over the time the counter held it (type 128).
class EffectCounter : public Effect {
 public:
  // Type 128, everything else 0.
  EffectCounter();
  // Type 128 with the times as (low, high) words; id := counterId, level 0.
  EffectCounter(std::uint32_t beginLow, std::uint32_t beginHigh, std::uint32_t endLow,
                std::uint32_t endHigh, std::uint32_t counterId, std::uint32_t counterValue);
  EffectCounter(Time64 begin, Time64 end, std::uint32_t counterId, std::uint32_t counterValue);

  std::unique_ptr<Effect> clone() const override;
  bool writeBody(C_VCDBitStreamWriter& writer) const override;
  bool readBody(C_VCDBitStreamReader& reader) override;
  std::uint32_t objectSize() const override;
  std::uint32_t bodyLength() const override;
  void print(std::ostream& out) const override;
  const EffectCounter* asCounter() const override { return this; }
  virtual std::uint32_t getCounterId() const { return m_counterId; }

  // contains(t) and the counter is `counterId`.
  bool matches(Time64 t, std::uint32_t counterId) const;

  std::uint32_t counterValue() const { return m_counterValue; }

 private:
  std::uint32_t m_counterId = 0;
  std::uint32_t m_counterValue = 0;
};

// Writes the record of an effect (type, body length, body) into `size` bytes; returns 4 + L, or
// 0 when it does not fit (what was written before the failure stays in the buffer).
std::uint32_t writeEffectRecord(const Effect& effect, std::uint8_t* buffer, std::uint32_t size);

// Reads one record. On entry *size holds the bytes available, on return the bytes consumed: 2
// or 4 when the header is short, otherwise 4 + L (also for a record of an unknown type, which is
// so skipped). Returns the new effect: a plain Effect for type 0xFFFF (its body is not read), an
// EffectObjColor for 32, an EffectCounter for 128. Null for a short header, a body longer than
// the data, the end record (type 0, length 0), an unknown type, a body whose length or inner type
// does not match its record type, or when allocation fails.
std::unique_ptr<Effect> readEffectRecord(const std::uint8_t* data, std::uint32_t* size);

// Local date and time of a Time64 as effects print it: "%d.%m.%Y %H:%M:%S.%03d".
void printEffectTime(std::ostream& out, Time64 time);
