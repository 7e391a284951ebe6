// One task of a rule script: the block that opens with the header line
// "//@Task T:<type> V:<version> I:<index> "<name>" {", holds the task's statements (inside a
// block comment when the task is disabled) and closes with the line "//@}". The header and end
// lines are comments to the rule language; the value annotation of a wizard-built task ("//[")
// is part of the body like any other line.
#pragma once

#include <cstdint>

#include "common/util/cstring.h"
#include "common/util/cwstring.h"
#include "common/wizard/task_model/TextSpan.h"

class TaskContent {
 public:
  // The room that the formatted block of an ordinary task takes; longer blocks get the room
  // they need.
  static constexpr unsigned int kBlockCapacity = 2048;

  // Type, index and version 0, span 0, empty name, body and block, enabled.
  TaskContent();
  // Span 0, the name converted to UTF-8, empty body. A name that a header cannot carry (see
  // setName) leaves the name empty and the task refused (nameRefused).
  TaskContent(std::uint16_t type, std::uint16_t version, std::uint16_t index, const cwstring& name,
              std::uint8_t enabled);
  // The span copied, the name an owned copy (empty and refused when a header cannot carry it),
  // empty body.
  TaskContent(const TextSpan& span, std::uint16_t type, std::uint16_t version, std::uint16_t index,
              const cstring& name, std::uint8_t enabled);
  TaskContent(const TextSpan& span, std::uint16_t type, std::uint16_t version, std::uint16_t index,
              const cwstring& name, std::uint8_t enabled);
  // Copies type, index, version, span, enabled flag, name and body; assignment leaves the
  // target's block cache alone.
  TaskContent(const TaskContent& other);
  TaskContent& operator=(const TaskContent& other);
  virtual ~TaskContent();

  // A new task with the same span, type, version, index, name and enabled flag and an empty
  // body; null when it cannot be allocated. The caller deletes it.
  virtual TaskContent* clone() const;

  // The name as UTF-16, for display.
  cwstring getName() const;
  // Store the name (UTF-8). False, leaving the name as it was, for a name holding a double
  // quote, a carriage return or a line feed: it would end the header line or its quoted name.
  // A name that is stored ends an earlier refusal.
  bool setName(const cwstring& name);
  bool setName(const cstring& name);
  // Store an owned copy of the body.
  bool setBody(const cstring& body);
  bool setBody(const char* text, unsigned int length);
  bool setEnabled(std::uint8_t enabled);
  // Takes the last offset, line and column of `span` as the block's end (the "//@}" line).
  void setEnd(const TextSpan& span);
  void setSpan(const TextSpan& span) { m_span = span; }
  void setType(std::uint16_t type) { m_type = type; }
  void setVersion(std::uint16_t version) { m_version = version; }
  void setIndex(std::uint16_t index) { m_index = index; }

  // The whole block text; it shares its buffer with the block cache, so its characters stay
  // valid while this task lives and is not formatted again.
  cstring format();
  // Reads the body and the enabled flag from a block text of `length` bytes: false, leaving
  // both as they were, when the header line or the end line is missing.
  bool parse(const char* text, int length);

  std::uint16_t type() const { return m_type; }
  std::uint16_t index() const { return m_index; }
  std::uint16_t version() const { return m_version; }
  const TextSpan& span() const { return m_span; }
  const cstring& name() const { return m_name; }
  const cstring& body() const { return m_body; }
  const cstring& block() const { return m_block; }
  std::uint8_t enabled() const { return m_enabled; }
  // True when the task was constructed with a name that a header cannot carry: the document
  // refuses to write such a task.
  bool nameRefused() const { return m_nameRefused; }

  // The header pattern of a block: the opening brace may be followed only by carriage returns
  // and tabs before the line feed.
  static const char* headerPattern();
  // True when a header line can carry the name.
  static bool isValidName(const cstring& name);

 private:
  std::uint16_t m_type = 0;
  std::uint16_t m_index = 0;
  std::uint16_t m_version = 0;
  TextSpan m_span = kEmptyTextSpan;
  cstring m_name;
  cstring m_body;
  cstring m_block;
  std::uint8_t m_enabled = 1;
  bool m_nameRefused = false;
};
