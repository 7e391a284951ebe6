#pragma once
// Alarm entries: the record of one finished alarm (when it began and ended, which task or state
// raised it, the task's name and, for forensic-search hits, the object and its box), and the
// reference-counted holder through which entries are shared.

#include <array>
#include <cstdint>

#include "common/util/Time64.h"
#include "common/util/cwstring.h"
#include "common/util/smart_ptr.h"

class C_AlarmInfo {
 public:
  using Box = std::array<std::uint8_t, 4>;  // left, top, right, bottom in 1/255 of the image

  // Every field 0, the text empty.
  C_AlarmInfo() = default;
  // An alarm of the metadata sink: end := end (all 64 bits), the begin as seconds and
  // milliseconds, duration := end - begin in ticks (0xFFFFFFFF when it does not fit in 32 bits;
  // an end before the begin keeps the low 32 bits of the negative difference), no object.
  C_AlarmInfo(Time64 begin, Time64 end, std::uint8_t id, cwstring text);
  // A forensic-search hit: begin from seconds and milliseconds, end := begin + duration, the
  // duration in milliseconds as the search gives it, the object and its box.
  static C_AlarmInfo fromSearchHit(std::uint32_t seconds, std::uint16_t milliseconds,
                                   std::uint8_t taskId, std::uint32_t durationMilliseconds,
                                   std::uint32_t objectId, const Box& boundingBox, cwstring text);

  // Every field but the end 0, the text empty.
  void clear();

  Time64 end() const { return m_end; }
  std::uint32_t beginSeconds() const { return m_beginSeconds; }
  std::uint16_t beginMilliseconds() const { return m_beginMilliseconds; }
  std::uint8_t id() const { return m_id; }
  std::uint32_t duration() const { return m_duration; }
  std::uint32_t objectId() const { return m_objectId; }
  const Box& boundingBox() const { return m_boundingBox; }
  const cwstring& text() const { return m_text; }

  void setText(cwstring text) { m_text = std::move(text); }
  void setId(std::uint8_t id) { m_id = id; }

  // A copy whose text has a buffer of its own, shared with nothing.
  C_AlarmInfo detachedCopy() const;

 private:
  Time64 m_end = 0;
  std::uint32_t m_beginSeconds = 0;
  std::uint16_t m_beginMilliseconds = 0;
  std::uint8_t m_id = 0;
  std::uint32_t m_duration = 0;
  std::uint32_t m_objectId = 0;
  Box m_boundingBox{};
  cwstring m_text;
};

// The holder of one shared C_AlarmInfo (or of none). Copies share the record; the last holder
// deletes it.
class AlarmInfo : public smart_ptr<C_AlarmInfo> {
 public:
  AlarmInfo() = default;
  // Holds a new copy of the record (the text shared) with count 1.
  explicit AlarmInfo(const C_AlarmInfo& record);
  AlarmInfo(const AlarmInfo&) = default;
  AlarmInfo(AlarmInfo&&) noexcept = default;
  AlarmInfo& operator=(const AlarmInfo&) = default;
  AlarmInfo& operator=(AlarmInfo&&) noexcept = default;
  ~AlarmInfo() override { drop(); }

 protected:
  void release(C_AlarmInfo* record) override { delete record; }
};
