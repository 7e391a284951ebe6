/*
 * Holds one task of a rule script and converts it to and from a text block made of a header, a
 * body and an end line. format writes the block from the fields, and parse recovers the body and
 * the enabled state from such a block, leaving type, version, index, name and span as they were. A
 * disabled task has its body wrapped in a C comment, so its state travels in the text itself.
 * Names that would break the quoted header are refused.
 */
#include "common/wizard/task_model/TaskContent.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr char kBlockFormat[] = "//@Task T:%d V:%d I:%d \"%s\" {\n%s%s%s\n//@}";
constexpr char kHeaderPattern[] =
    "//@Task[ \t]+T:[0123456789]+[ \t]+V:[0123456789]+[ \t]+I:[0123456789]+[ \t]+\"[^\"]*\"[ "
    "\t]*{[\r\t]*\n";
constexpr char kDisabledOpening[] = "^[ \r\t\n]*/\\*[ \r\t\n]*";
constexpr char kDisabledClosing[] = "[ \r\t\n]*\\*/[ \r\t\n]*$";
constexpr char kEndLine[] = "//@}";

}  // namespace

TaskContent::TaskContent() = default;

TaskContent::TaskContent(std::uint16_t type, std::uint16_t version, std::uint16_t index,
                         const cwstring& name, std::uint8_t enabled)
    : m_type(type), m_index(index), m_version(version), m_enabled(enabled) {
  // A constructor cannot return the failure, so it is kept in a flag; a refused name leaves the
  // task with its default name.
  m_nameRefused = !setName(name);
}

TaskContent::TaskContent(const TextSpan& span, std::uint16_t type, std::uint16_t version,
                         std::uint16_t index, const cstring& name, std::uint8_t enabled)
    : m_type(type), m_index(index), m_version(version), m_span(span), m_enabled(enabled) {
  m_nameRefused = !setName(name);
}

TaskContent::TaskContent(const TextSpan& span, std::uint16_t type, std::uint16_t version,
                         std::uint16_t index, const cwstring& name, std::uint8_t enabled)
    : m_type(type), m_index(index), m_version(version), m_span(span), m_enabled(enabled) {
  m_nameRefused = !setName(name);
}

// The block text is not copied, since format and parse each fill it anew.
TaskContent::TaskContent(const TaskContent& other)
    : m_type(other.m_type), m_index(other.m_index), m_version(other.m_version),
      m_span(other.m_span), m_name(other.m_name), m_body(other.m_body),
      m_enabled(other.m_enabled), m_nameRefused(other.m_nameRefused) {}

TaskContent& TaskContent::operator=(const TaskContent& other) {
  if (this == &other) return *this;
  m_type = other.m_type;
  m_index = other.m_index;
  m_version = other.m_version;
  m_span = other.m_span;
  m_enabled = other.m_enabled;
  m_name = other.m_name;
  m_body = other.m_body;
  m_nameRefused = other.m_nameRefused;
  return *this;
}

TaskContent::~TaskContent() = default;

TaskContent* TaskContent::clone() const {
  TaskContent* task = new (std::nothrow) TaskContent(m_span, m_type, m_version, m_index, m_name, m_enabled);
  // The constructor judged the stored name, which is acceptable even if the one originally given
  // was refused, so the flag has to be carried over.
  if (task != nullptr) task->m_nameRefused = m_nameRefused;
  return task;
}

cwstring TaskContent::getName() const { return cwstring(m_name.c_str()); }

bool TaskContent::isValidName(const cstring& name) {
  // A quote would end the name early in the header, and a line break would split the header line.
  return std::strpbrk(name.c_str(), "\"\r\n") == nullptr;
}

bool TaskContent::setName(const cwstring& name) { return setName(cstring(name.c_str())); }

bool TaskContent::setName(const cstring& name) {
  if (!isValidName(name)) return false;
  m_name = name.copy();
  m_nameRefused = false;
  return true;
}

bool TaskContent::setBody(const cstring& body) {
  m_body = body.copy();
  return true;
}

bool TaskContent::setBody(const char* text, unsigned int length) {
  m_body = text != nullptr ? cstring(text, length) : cstring();
  return true;
}

bool TaskContent::setEnabled(std::uint8_t enabled) {
  m_enabled = enabled;
  return true;
}

void TaskContent::setEnd(const TextSpan& span) {
  m_span.last_offset = span.last_offset;
  m_span.last_line = span.last_line;
  m_span.last_column = span.last_column;
}

const char* TaskContent::headerPattern() { return kHeaderPattern; }

cstring TaskContent::format() {
  const char* opening = m_enabled ? "" : "/*\n";
  const char* closing = m_enabled ? "" : "\n*/";
  // The first pass only measures the text; the second writes it with the same arguments.
  const int needed = std::snprintf(nullptr, 0, kBlockFormat, m_type, m_version, m_index,
                                   m_name.c_str(), opening, m_body.c_str(), closing);
  if (needed < 0) return cstring();
  // A long body gets the room it needs: a block cut short would lose its end line.
  const unsigned int length = static_cast<unsigned int>(needed);
  // The extra character is for the terminator: a length one below the capacity still fits, a
  // length equal to it gets a larger buffer.
  m_block = cstring(length < kBlockCapacity ? kBlockCapacity : length + 1);
  std::snprintf(m_block.getBuffer(), length + 1, kBlockFormat, m_type, m_version, m_index,
                m_name.c_str(), opening, m_body.c_str(), closing);
  return m_block;
}

bool TaskContent::parse(const char* text, int length) {
  if (text == nullptr || length <= 0) return false;
  cstring block(text, static_cast<unsigned int>(length));
  // The text is kept even when parsing fails below, while body and enabled state change only on
  // success.
  m_block = block;
  unsigned int first = 0;
  unsigned int headerEnd = 0;
  if (!block.regexFind(kHeaderPattern, first, headerEnd)) return false;
  const unsigned int end = block.find(cstring(kEndLine), headerEnd - 1);
  if (end >= block.size()) return false;
  // The body runs from after the header's line feed to before the line feed that precedes
  // the end line.
  const cstring body = end >= headerEnd + 3 ? block.substr(headerEnd + 1, end - 2) : cstring();
  if (!body.empty()) {
    unsigned int openFirst = 0;
    unsigned int openLast = 0;
    if (body.regexFind(kDisabledOpening, openFirst, openLast)) {
      unsigned int closeFirst = openLast + 1;
      unsigned int closeLast = 0;
      // An opening without a closing at the end of the body falls through, and the task counts as
      // enabled with its text unchanged.
      if (body.regexFind(kDisabledClosing, closeFirst, closeLast)) {
        m_enabled = 0;
        // With the opening ending at 3 and the closing starting at 10, the body is 4 to 9; if
        // nothing lies between them it is empty.
        m_body = closeFirst >= openLast + 2 ? body.substr(openLast + 1, closeFirst - 1) : cstring();
        return true;
      }
    }
  }
  m_enabled = 1;
  m_body = body;
  return true;
}
