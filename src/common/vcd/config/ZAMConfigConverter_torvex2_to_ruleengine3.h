// Turns the rule records of a torvex 1/2 analysis block (fields, object-size, aspect-ratio,
// direction and velocity limits, loitering, idle and removed flags, and rule records that
// combine them by id) into a rule-script block: one field definition per old field and one
// task per old rule, with the wizard annotations that let the task editors reopen the tasks.
//
// Use once: loadSettings, then writeScriptBlock. Both fail instead of leaving parts out: a
// record that cannot be read or kept, a record that the rule language cannot express (more
// than 32 fields, a field of fewer than three points, limits of a rule whose minimum exceeds
// their maximum), a piece of text that does not fit the text buffer and a script that does not
// fit the block all make the operation return false. The script text compiles with the rule
// engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/vcd/config/ZAMConfigConverter.h"
#include "common/vcd/config/ZAMConfigRecords.h"

class C_ZAMConfigDecoder;
class C_ZAMScriptText;

class C_ZAMConfigConverter_torvex2_to_ruleengine3 : public C_ZAMConfigConverter {
 public:
  static constexpr std::uint32_t kStoreUnits = 1012;  // record store, units of 8 bytes
  static constexpr std::size_t kTextSize = 8096;      // script text buffer
  static constexpr std::size_t kMaxEntries = 256;     // records listed in block order
  static constexpr std::size_t kRuleSlots = 16;
  static constexpr std::uint32_t kScriptBlockVersion = 0x08000001;

  C_ZAMConfigConverter_torvex2_to_ruleengine3();

  // Reads the old records of the block; false when the block is shorter than its version,
  // when a record cannot be read, or when the records overflow the store or the entry list.
  bool loadSettings(const std::uint8_t* block, std::uint32_t length) override;
  // Writes the rule-script block (version 0x08000001): the camera record as tag 0 and the
  // script as tag 17, as plain text when it fits one record (2000 bytes) and compressed
  // otherwise. False, with `length` unchanged, when the records cannot be expressed, a field or
  // task does not fit the text, or the script or the block does not fit.
  bool writeScriptBlock(std::uint8_t* buffer, std::uint32_t& length) override;

 private:
  enum class Kind : std::uint8_t { Field, Size, Aspect, Direction, Velocity, Loitering, Idle,
                                   Removed, Rule };
  struct Record {
    std::uint16_t tag = 0;
    Kind kind = Kind::Field;
    std::uint16_t id = 0;          // the record's u16 id (fields: renumbered when written)
    ImageArea field;               // tag 2
    ZamIdValuePair limits;         // tags 3 to 6
    LoiterintSettings loitering;   // tag 10
    ZamRuleRecord rule;            // tags 4096, 4097
  };
  struct RuleSlot {
    std::uint32_t n = 0;           // task number; 0: no rule
    Record* field = nullptr;
    Record* loitering = nullptr;
    Record* size = nullptr;
    Record* aspect = nullptr;
    Record* direction[2] = {nullptr, nullptr};
    Record* velocity = nullptr;
    Record* idle = nullptr;
    Record* removed = nullptr;
  };

  bool readRecord(C_ZAMConfigDecoder& decoder, std::uint16_t tag, Record& record);
  void collect(RuleSlot& slot, std::uint16_t id, bool* visited);
  void place(Record*& where, Record* record);
  bool writeFields(C_ZAMScriptText& text);
  bool writeTask(C_ZAMScriptText& text, RuleSlot& slot);
  bool writeAnnotation(C_ZAMScriptText& text, const RuleSlot& slot);
  bool writeCondition(C_ZAMScriptText& text, const RuleSlot& slot);

  std::uint32_t m_unitsUsed = 0;
  char m_text[kTextSize];
  ZamCameraParameters m_camera;
  bool m_hasCamera = false;
  Record m_entries[kMaxEntries];
  std::size_t m_entryCount = 0;
  RuleSlot m_slots[kRuleSlots];
};
