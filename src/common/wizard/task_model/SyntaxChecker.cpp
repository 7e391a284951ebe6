// The syntax checker's parse, messages, statements, tasks, Resolution statement and errors.
#include "common/wizard/task_model/SyntaxChecker.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "common/evtmgr/RuleScanner.h"
#include "common/wizard/task_model/RuleScriptDocument.h"
#include "common/wizard/task_model/Utf8Text.h"
#include "platform/crt.h"

namespace {

// Bytes of a task name of 30 characters: UTF-16 units of UTF-8 text take up to three each.
constexpr int kNameMaxBytes = 3 * SyntaxChecker::kMaxNameChars;

// Needs a capacity of at least 1. The cut counts bytes and could split a UTF-8 character, so
// callers shorten the text with utf8Prefix first where it may be too long.
void copyText(char* out, std::size_t capacity, const char* text, std::size_t length) {
  if (length >= capacity) length = capacity - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace

// Init receives m_message as the rule language's message buffer, which is why SetSyntaxError finds
// the base class's text there. When Init fails, parse returns 1 without parsing anything.
SyntaxChecker::SyntaxChecker(RuleScriptDocument* document, SyntaxCheckerCallback* callback)
    : m_callback(callback), m_document(document) {
  m_pass = kPassCheck;
  m_initialised = Init(m_message, kMessageSize, nullptr) != 0;
}

SyntaxChecker::~SyntaxChecker() = default;

// Call this before parse: a Resolution statement writes its corners into the same document frame
// during the parse. Negative sizes become 0 for the base class, since the unsigned cast would turn
// them into huge values.
void SyntaxChecker::setFrameSize(int width, int height) {
  SetFrameSize(static_cast<std::uint32_t>(width > 0 ? width : 0),
               static_cast<std::uint32_t>(height > 0 ? height : 0));
  CoordinateScaler& frame = m_document->coordinateFrame();
  frame.setResolution(width, height);
  frame.setMin(0, 0);
  frame.setMax(width, height);
}

std::uint32_t SyntaxChecker::parse(const char* text, bool checkRoutes) {
  statementReset();
  m_checkRoutes = checkRoutes ? 1 : 0;
  m_inTask = 0;
  m_counterHasPosition = false;
  m_failureUndelivered = false;
  m_objectStateBytes = 0;
  m_storeBytes = 0;
  m_textLength = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
  if (!m_initialised) return 1;
  Parse(text);
  // A parse that ended where no statement could end (the end of the text, nesting too deep for
  // the parser) still tells why it failed.
  if (m_failureUndelivered) {
    setSyntaxErrorMessage(m_failureSpan);
    // deliver passes a message on only while an error is pending, and noteFailure alone does not
    // make it so. setSyntaxErrorMessage above leaves a message that is already there.
    m_errorPending = 1;
    deliver(m_failureSpan);
  }
  // m_pass doubles as the result: noteFailure moves it away from kPassCheck, and parse never sets
  // it back.
  return m_pass != kPassCheck ? 1 : 0;
}

// ---- Statements and messages ----

void SyntaxChecker::statementReset() {
  // m_pass, the undelivered failure and m_geometry are left alone because they outlive the
  // statement: parse still reads the first two at the end, and EndScript uses the geometry's span.
  m_errorPending = 0;
  m_pointCount = 0;
  m_optionCount = 0;
  m_weightSum = 0;
  m_name[0] = '\0';
  m_message[0] = '\0';
  // A colour belongs to the statement that gives it.
  for (int i = 0; i < 3; ++i) {
    m_colour[i] = 0.0f;
    m_colourHundredths[i] = 0;
  }
  m_statementSpanCurrent = false;
}

void SyntaxChecker::reset() { statementReset(); }

TextSpan SyntaxChecker::statementSpan() const {
  return m_statementSpanCurrent ? m_statementSpan : ParserGlobalPosition();
}

void SyntaxChecker::setMessage(const TextSpan& span, const char* format, ...) {
  if (m_message[0] != '\0') return;
  int n = platform::formatClassic(m_message, kMessageSize, "[%d,%d-%d,%d]: ", span.first_line,
                                  span.first_column, span.last_line, span.last_column);
  // The prefix "[3,1-3,20]: " takes 12 characters and leaves 1012 bytes for the text. If the
  // prefix fails or fills the buffer, the text starts at 0, which keeps the remaining size
  // positive.
  if (n < 0 || n >= kMessageSize) n = 0;
  va_list args;
  va_start(args, format);
  platform::vformatClassic(m_message + n, static_cast<std::size_t>(kMessageSize - n), format, args);
  va_end(args);
}

void SyntaxChecker::setPlainMessage(const char* format, ...) {
  if (m_message[0] != '\0') return;
  va_list args;
  va_start(args, format);
  platform::vformatClassic(m_message, kMessageSize, format, args);
  va_end(args);
}

// The span reaches the callback at once, while the message waits in m_message for deliver. The
// error becomes pending even without a callback.
void SyntaxChecker::mark(const TextSpan& span, const char* text) {
  if (m_callback != nullptr) m_callback->syntaxResult(span.first_offset, span.last_offset, text);
  m_errorSpan = span;
  m_errorPending = 1;
}

// The reset runs even when nothing is pending, so a call in the middle of a statement also drops
// its collected points, options and name. The failure counts as delivered only if a callback
// received the message.
void SyntaxChecker::deliver(const TextSpan& span) {
  if (m_errorPending && m_callback != nullptr) {
    m_callback->syntaxMessage(span.first_offset, span.last_offset, m_message);
    m_failureUndelivered = false;
  }
  statementReset();
}

// Until a failure is delivered, later ones keep the first one's span, so the message at the end of
// the parse points to where the trouble began.
void SyntaxChecker::noteFailure(const TextSpan& span) {
  m_pass = kPassFailed;
  if (!m_failureUndelivered) m_failureSpan = span;
  m_failureUndelivered = true;
}

void SyntaxChecker::refuse(const TextSpan& span, const char* text) {
  noteFailure(span);
  mark(span, text);
}

void SyntaxChecker::setSyntaxErrorMessage(const TextSpan& span) {
  if (span.first_line == span.last_line) {
    setMessage(span, "syntax error in line %d\n", span.first_line);
  } else {
    setMessage(span, "syntax error in lines %d to %d\n", span.first_line, span.last_line);
  }
}

TextSpan SyntaxChecker::spanAt(int offset, int length) const {
  TextSpan span = kEmptyTextSpan;
  span.first_offset = offset;
  span.last_offset = offset + length;
  int line = 1;
  int column = 1;
  const int end = span.last_offset < m_textLength ? span.last_offset : m_textLength;
  for (int i = 0; m_text != nullptr && i <= end; ++i) {
    if (i == offset) {
      span.first_line = line;
      span.first_column = column;
    }
    if (i == span.last_offset) break;
    if (i < m_textLength && m_text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  span.last_line = line;
  span.last_column = column;
  return span;
}

T_ParserHandle SyntaxChecker::EmptyScript() {
  if (m_errorPending) deliver(m_geometry.span);
  return C_ParserActionRE::EmptyScript();
}

T_ParserHandle SyntaxChecker::EndScript(T_ParserHandle statements) {
  // No further statement will deliver what is still pending, so it goes out here with the span
  // last stored for a definition.
  if (m_errorPending) deliver(m_geometry.span);
  return C_ParserActionRE::EndScript(statements);
}

int SyntaxChecker::SetPosition(const T_ParserLocation& location) {
  m_statementSpan = location;
  m_statementSpanCurrent = true;
  return C_ParserActionRE::SetPosition(location);
}

// This location is the span under which the statement and definition actions below deliver their
// messages.
int SyntaxChecker::SetDefinitionPosition(const T_ParserLocation& location) {
  m_tokenSpan = location;
  return C_ParserActionRE::SetDefinitionPosition(location);
}

T_ParserHandle SyntaxChecker::FirstStatement(T_ParserHandle statement) {
  deliver(m_tokenSpan);
  // statementReset does not clear this flag, because deliver can also run inside a counter
  // definition, as in SetCounterText. It is therefore cleared where a statement ends.
  m_counterHasPosition = false;
  return C_ParserActionRE::FirstStatement(statement);
}

T_ParserHandle SyntaxChecker::NextStatement(T_ParserHandle list, T_ParserHandle statement) {
  deliver(m_tokenSpan);
  m_counterHasPosition = false;
  return C_ParserActionRE::NextStatement(list, statement);
}

// The four definition actions work alike: without an error the definition's span is stored in
// m_geometry, otherwise the message goes out and the stored span stays that of an earlier
// definition. The reset after an error-free definition comes from FirstStatement or NextStatement.
T_ParserHandle SyntaxChecker::AddEventDefinition(T_ParserHandle definition) {
  if (!m_errorPending) m_geometry.span = m_tokenSpan; else deliver(m_tokenSpan);
  return C_ParserActionRE::AddEventDefinition(definition);
}

T_ParserHandle SyntaxChecker::AddStateDefinition(T_ParserHandle definition) {
  if (!m_errorPending) m_geometry.span = m_tokenSpan; else deliver(m_tokenSpan);
  return C_ParserActionRE::AddStateDefinition(definition);
}

T_ParserHandle SyntaxChecker::AddDetectorDefinition(T_ParserHandle definition) {
  if (!m_errorPending) m_geometry.span = m_tokenSpan; else deliver(m_tokenSpan);
  return C_ParserActionRE::AddDetectorDefinition(definition);
}

T_ParserHandle SyntaxChecker::AddCounterDefinition(T_ParserHandle definition) {
  if (!m_errorPending) m_geometry.span = m_tokenSpan; else deliver(m_tokenSpan);
  return C_ParserActionRE::AddCounterDefinition(definition);
}

// ---- Errors ----

void SyntaxChecker::SetSyntaxError(const char* text, int code) {
  // The rule language appends its message to the statement's; a statement that has one keeps it.
  const std::size_t kept = std::strlen(m_message);
  C_ParserActionRE::SetSyntaxError(text, code);
  // Cutting at the old length removes what the base call appended. If the message was empty
  // before, the rule language's text stays and becomes the statement's message.
  if (kept > 0) m_message[kept] = '\0';
  const TextSpan span = statementSpan();
  noteFailure(span);
  mark(span, text != nullptr ? text : "");
}

int SyntaxChecker::ReportSyntaxError(const T_ParserLocation& location, const char* message) {
  // What the statement found before goes first; the syntax error is a statement of its own.
  if (m_errorPending) deliver(m_errorSpan);
  // deliver has reset the statement only if an error was pending, so the reset is repeated for the
  // other case. The span must be set afterwards, because the reset marks it as not current.
  statementReset();
  m_statementSpan = location;
  m_statementSpanCurrent = true;
  const int result = C_ParserActionRE::ReportSyntaxError(location, message);
  // The failure stays undelivered and the message is emptied, so that SyntaxErrorAt, or else the
  // end of parse, can write its own; setMessage would keep an existing text.
  noteFailure(location);
  // The rule language names the unexpected token; the checker's message names the lines.
  m_message[0] = '\0';
  return result;
}

int SyntaxChecker::SyntaxErrorAt(const T_ParserLocation& location) {
  setSyntaxErrorMessage(location);
  TextSpan statement = statementSpan();
  // An error that starts with the statement but reaches beyond it is narrowed to the part behind
  // the statement. With a statement at 10..20 and an error at 10..35, the span becomes 20..35; the
  // location is then not within it, so 20..35 is marked while the message is delivered for 10..35.
  if (location.first_offset == statement.first_offset && location.last_offset > statement.last_offset) {
    statement.first_offset = statement.last_offset;
    statement.first_line = statement.last_line;
    statement.first_column = statement.last_column;
    statement.last_offset = location.last_offset;
    statement.last_line = location.last_line;
    statement.last_column = location.last_column;
    m_statementSpan = statement;
    m_statementSpanCurrent = true;
  }
  const bool within =
      location.first_offset >= statement.first_offset && location.last_offset <= statement.last_offset;
  mark(within ? location : statement, "");
  deliver(location);
  return C_ParserActionRE::SyntaxErrorAt(location);
}

// ---- Names and texts of the scanner ----

const char* SyntaxChecker::KeepTaskName(const char* quotedText) {
  C_ParserActionRE::KeepTaskName(quotedText);
  const char* quoted = quotedText != nullptr ? quotedText : "";
  const std::size_t length = std::strlen(quoted);
  // The minimum length of 2 keeps a lone quote from counting as both the opening and the closing
  // one, which would make length - 2 wrap around.
  const bool hasQuotes = length >= 2 && quoted[0] == '"' && quoted[length - 1] == '"';
  const char* name = hasQuotes ? quoted + 1 : quoted;
  const std::size_t nameLength = hasQuotes ? length - 2 : length;
  std::size_t kept = nameLength;
  if (utf16Length(name, nameLength) > static_cast<std::size_t>(kMaxNameChars)) {
    // The scanner has just read the quoted name: it ends at the parse position.
    const int offset = ParserGlobalPosition().last_offset - static_cast<int>(length);
    const TextSpan where = spanAt(offset, static_cast<int>(length));
    // A long name is reported without noteFailure, so the parse can still succeed with the name
    // cut to 30 UTF-16 units.
    setMessage(where, "Task name is too long (max. %d characters).\n", kMaxNameChars);
    mark(where, "");
    deliver(where);
    kept = utf8Prefix(name, nameLength, kMaxNameChars, kNameMaxBytes);
  }
  // The name is stored after deliver, whose reset empties m_name.
  copyText(m_name, sizeof m_name, name, kept);
  return m_name;
}

const char* SyntaxChecker::KeepString(const char* text) {
  C_ParserActionRE::KeepString(text);
  const char* string = text != nullptr ? text : "";
  const std::size_t length = std::strlen(string);
  // A string never has more UTF-16 units than bytes, so only the limit of 255 bytes can shorten it
  // here.
  const std::size_t kept = utf8Prefix(string, length, length, kKeptStringSize - 1);
  copyText(m_keptString, sizeof m_keptString, string, kept);
  // The full length is remembered, not the kept one: SetCounterText compares the two to notice a
  // cut. The offset holds only because the parse position still stands at the end of this string.
  m_stringLength = static_cast<int>(length);
  m_stringOffset = ParserGlobalPosition().last_offset - m_stringLength;
  return m_keptString;
}

T_ParserHandle SyntaxChecker::SetCounterText(const char* text) {
  const char* string = text != nullptr ? text : "";
  const std::size_t length = std::strlen(string);
  std::size_t kept = length;
  // The pointer comparison tells whether the text is the one KeepString stored. A string of 300
  // bytes is kept with at most 255, so m_stringLength is larger than the length found here.
  const bool cutByScanner = string == m_keptString && static_cast<std::size_t>(m_stringLength) > length;
  if (cutByScanner || utf16Length(string, length) > static_cast<std::size_t>(kMaxNameChars)) {
    const TextSpan where = string == m_keptString ? spanAt(m_stringOffset, m_stringLength) : statementSpan();
    setMessage(where, "Counter Text() is too long (max. %d characters).\n", kMaxNameChars);
    mark(where, "");
    deliver(where);
  }
  kept = utf8Prefix(string, length, kMaxNameChars, kCounterTextSize - 1);
  // Clearing the whole field first terminates the copied bytes and removes the rest of a longer
  // earlier text. The base action still receives the text as it was passed in.
  std::memset(m_geometry.counter.text, 0, sizeof m_geometry.counter.text);
  std::memcpy(m_geometry.counter.text, string, kept);
  return C_ParserActionRE::SetCounterText(text);
}

// ---- Tasks ----

T_ParserHandle SyntaxChecker::BeginTask(const T_ParserLocation& location, std::uint32_t type,
                                        std::uint32_t version, std::uint32_t index, const char* name) {
  // An index that a task cannot hold is ignored like a missing one.
  if (index != 0 && index <= 0xFFFF && name != nullptr) {
    // The bound of 0xFFFF makes the narrowing of the index exact; 65537 would otherwise turn into
    // task 1.
    m_currentTask = TaskContent(location, static_cast<std::uint16_t>(type),
                                static_cast<std::uint16_t>(version), static_cast<std::uint16_t>(index),
                                cstring(name), 0);
    m_inTask = 1;
    // With a full table the task is still tracked in m_currentTask, so that EndTask knows the
    // block's span for its message.
    if (m_document->taskCount() < kMaxTasks) m_document->beginParsedTask(m_currentTask);
  }
  return C_ParserActionRE::BeginTask(location, type, version, index, name);
}

T_ParserHandle SyntaxChecker::EndTask(const T_ParserLocation& location) {
  // m_inTask is 0 when BeginTask ignored the task, and its end then adds nothing to the document.
  if (m_inTask) {
    m_currentTask.setEnd(location);
    if (m_document->taskCount() < kMaxTasks) {
      m_document->addParsedTask(m_currentTask);
    } else {
      const TextSpan block = m_currentTask.span();
      setMessage(block, "Too many tasks (max. %d)\n", kMaxTasks);
      mark(block, "");
      deliver(block);
    }
    m_inTask = 0;
  }
  return C_ParserActionRE::EndTask(location);
}

// ---- Resolution ----

namespace {

// A frame corner rounded to a whole number, held within the range of int.
int roundedCoordinate(float v) {
  if (std::isnan(v)) return 0;
  // 2147483520 is the largest float below 2^31. Converting anything larger to int would be
  // undefined, so such values, infinity included, are clamped.
  if (v >= 2147483520.0f) return 2147483647;
  if (v <= -2147483520.0f) return -2147483647;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<int>(v < 0 ? v - 0.5f : v + 0.5f);
}

}  // namespace

// The document's frame takes the rounded corner immediately, before SetResolution judges the frame
// as a whole; the base action gets the unrounded values.
T_ParserHandle SyntaxChecker::SetResolutionMin(float x, float y) {
  m_document->coordinateFrame().setTopLeft(roundedCoordinate(x), roundedCoordinate(y));
  return C_ParserActionRE::SetResolutionMin(x, y);
}

T_ParserHandle SyntaxChecker::SetResolutionMax(float x, float y) {
  m_document->coordinateFrame().setBottomRight(roundedCoordinate(x), roundedCoordinate(y));
  return C_ParserActionRE::SetResolutionMax(x, y);
}

T_ParserHandle SyntaxChecker::SetResolution(T_ParserHandle items) {
  // The parser reports the statement's span just before.
  const TextSpan span = statementSpan();
  const bool valid = m_document->coordinateFrame().isValid();
  if (valid) {
    m_document->setResolutionSpan(span);
  } else {
    setMessage(span, "Resolution invalid\n");
    // The error is made pending directly rather than through mark, so the callback gets the
    // message but no separate syntaxResult.
    m_errorPending = 1;
  }
  // The rule language's own check of the frame belongs to the same message.
  const T_ParserHandle result = C_ParserActionRE::SetResolution(items);
  // Delivery waits until the base action has run, because deliver empties the message buffer and
  // ends the statement's error.
  if (!valid) deliver(span);
  return result;
}
