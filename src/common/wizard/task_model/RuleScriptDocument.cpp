// The document's construction and copying, its script text and the parse, the operations the
// parse calls and geometry access.
#include "common/wizard/task_model/RuleScriptDocument.h"

#include <cstring>

#include "common/evtmgr/ParserLock.h"
#include "common/vcd/stream/VCDImageFormat.h"
#include "common/wizard/task_model/GeometryText.h"
#include "common/wizard/task_model/SyntaxChecker.h"

namespace {

// The task of slot 0, which stands outside the parsed tasks; those begin at slot 1.
TaskContent defaultTask() {
  return TaskContent(0, 0, RuleScriptDocument::kDefaultTaskIndex, cwstring(u"User defined task"), 1);
}

// Length of a NUL-terminated text, counted no further than `limit`.
int boundedLength(const char* text, int limit) {
  // A result equal to the limit means the text is at least that long, which the callers reject
  // without reading further.
  return static_cast<int>(strnlen(text, static_cast<std::size_t>(limit)));
}

}  // namespace

RuleScriptDocument::RuleScriptDocument(int width, int height) {
  m_frame.setTargetResolution(width, height);
  takeImageSize(width, height);
  reset();
}

void RuleScriptDocument::takeImageSize(int width, int height) {
  // The normalized size in both directions is a coordinate grid and not an image size, so the size
  // known before is kept.
  if (width == static_cast<int>(kVcdNormalizedSize) && height == static_cast<int>(kVcdNormalizedSize)) return;
  m_imageWidth = width;
  m_imageHeight = height;
}

RuleScriptDocument::RuleScriptDocument(int width, int height, SyntaxCheckerCallback* callback)
    : RuleScriptDocument(width, height) {
  // The pointer is handed to the checker of each parse, so the callback must stay valid for as
  // long as scripts are set.
  m_callback = callback;
}

RuleScriptDocument& RuleScriptDocument::operator=(const RuleScriptDocument& other) {
  if (this == &other) return *this;
  copyParsedState(other);
  // The copied masks reflect the other document's references, while m_referenceOwner stays this
  // document's own; its bit must be worked out again.
  if (m_referenceOwner != 0) recomputeOwnerBits();
  return *this;
}

void RuleScriptDocument::copyParsedState(const RuleScriptDocument& other) {
  m_usedIds = other.m_usedIds;
  m_frame = other.m_frame;
  m_imageWidth = other.m_imageWidth;
  m_imageHeight = other.m_imageHeight;
  m_geometryCount = other.m_geometryCount;
  m_taskCount = other.m_taskCount;
  // Slot 0 holds the default task, so the bound is inclusive: two parsed tasks mean three slots to
  // copy.
  for (int i = 0; i <= m_taskCount && i < kTaskSlots; ++i) m_tasks[i] = other.m_tasks[i];
  m_script = other.m_script;
  for (int i = 0; i < kMaxGeometry; ++i) m_geometry[i] = other.m_geometry[i];
  std::memcpy(m_useCounts, other.m_useCounts, sizeof m_useCounts);
  std::memcpy(m_usageMasks, other.m_usageMasks, sizeof m_usageMasks);
  m_resolutionSpan = other.m_resolutionSpan;
  m_parseFailed = other.m_parseFailed;
}

RuleScriptDocument::~RuleScriptDocument() { reset(); }

// Empties the results of a parse but leaves the script text and the frame, so setScript can call
// it between storing and parsing. Geometry records are only hidden by the count of 0. The use
// tables must really be cleared, because addGeometryRecord does not clear the row of a new record.
void RuleScriptDocument::reset() {
  m_geometryCount = 0;
  m_taskCount = 0;
  m_currentTaskSlot = 0;
  m_resolutionSpan = kEmptyTextSpan;
  m_tasks[0] = defaultTask();
  std::memset(m_usageMasks, 0, sizeof m_usageMasks);
  std::memset(m_useCounts, 0, sizeof m_useCounts);
  m_usedIds.clear();
}

void RuleScriptDocument::recomputeOwnerBits() {
  const int owner = m_referenceOwner;
  // Owners count from 1, so owner 3 has the bit value 4. The shift and the table index below need
  // an owner of at least 1.
  const std::uint32_t bit = 1u << (owner - 1);
  for (int g = 0; g < m_geometryCount; ++g) {
    const int uses = m_useCounts[g][owner - 1] + extraReference(m_geometry[g]);
    m_usageMasks[g] = uses != 0 ? (m_usageMasks[g] | bit) : (m_usageMasks[g] & ~bit);
  }
}

// ---- Script text ----

int RuleScriptDocument::setScriptText(const char* text) {
  if (text == nullptr) text = "";
  const int length = boundedLength(text, kScriptTextCapacity);
  // A text that is too long is refused before anything is written, so the old script stays intact.
  if (length + 1 >= kScriptTextCapacity) return kTextTooLong;
  // The text may be this document's own.
  std::memmove(m_script.text, text, static_cast<std::size_t>(length));
  m_script.text[length] = '\0';
  m_script.length = static_cast<std::uint16_t>(length);
  return kScriptOk;
}

// Stores the text, clears the former results and parses anew; the checker fills this document
// through the operations further down. Returns 0 on success, 1 when the parse fails and
// kTextTooLong when the text was not stored.
int RuleScriptDocument::setScript(const char* text, int checkRoutes) {
  if (setScriptText(text) != kScriptOk) return kTextTooLong;
  m_parseFailed = false;
  // A script in another language is stored without a parse and counts as success.
  if (m_script.language != kRuleLanguage) return 0;
  reset();
  SyntaxChecker checker(this, m_callback);
  checker.setFrameSize(m_frame.getWidth(), m_frame.getHeight());
  std::uint32_t result = 0;
  {
    // The parser works with global state, which releaseParser frees under the same lock, so the
    // guard must cover the whole parse.
    C_ParserLockGuard lock;
    result = checker.parse(m_script.text, checkRoutes != 0);
  }
  m_parseFailed = result != 0;
  return result != 0 ? 1 : 0;
}

int RuleScriptDocument::copyScriptText(char* buffer, int size) const {
  // The size must exceed the bytes copied: a script of 10 characters copies 11 bytes and needs a
  // buffer of at least 12.
  if (buffer == nullptr || size <= m_script.length + 1) return -1;
  std::memcpy(buffer, m_script.text, static_cast<std::size_t>(m_script.length) + 1);
  return m_script.length + 1;
}

int RuleScriptDocument::appendScriptText(const char* text) {
  if (text == nullptr) text = "";
  const int added = boundedLength(text, kScriptTextCapacity);
  if (m_script.length + added + 1 >= kScriptTextCapacity) return kTextTooLong;
  // The length was measured before this move, which overwrites the old terminator; that matters
  // when the text passed in is the document's own.
  std::memmove(m_script.text + m_script.length, text, static_cast<std::size_t>(added));
  m_script.length = static_cast<std::uint16_t>(m_script.length + added);
  m_script.text[m_script.length] = '\0';
  return kScriptOk;
}

int RuleScriptDocument::appendScript(const char* text) {
  if (appendScriptText(text) != kScriptOk) return kTextTooLong;
  // The joined script is parsed from its beginning, since a parse replaces all earlier results.
  return setScript(m_script.text, 0);
}

void RuleScriptDocument::setResolution(int width, int height) {
  m_frame.setTargetResolution(width, height);
  takeImageSize(width, height);
  // Geometry is held in pixels of the resolution, so a new size needs a new parse.
  setScript(m_script.text, 0);
}

void RuleScriptDocument::releaseParser() {
  C_ParserLockGuard lock;
  ParserReleaseGlobals();
}

// ---- Operations of the parse ----

int RuleScriptDocument::addGeometryRecord(const GeometryRecord& record) {
  if (record.id == 0) return kGeometryBadId;
  if (m_geometryCount >= kMaxGeometry) return kGeometryFull;
  if (findGeometryIndex(record.id, record.kind) >= 0) return kGeometryExists;
  m_geometry[m_geometryCount++] = record;
  return kScriptOk;
}

// Places the task in the next free slot without counting it, so that countGeometryUse can read its
// index while its block is parsed. addParsedTask later fills the same slot and raises the count.
void RuleScriptDocument::beginParsedTask(const TaskContent& task) {
  if (m_taskCount >= kMaxTasks) return;
  m_tasks[m_taskCount + 1] = task;
  m_currentTaskSlot = m_taskCount + 1;
}

int RuleScriptDocument::addParsedTask(const TaskContent& task) {
  // A stored text always has 1 to 16383 bytes with its terminator; the slots hold 8 tasks.
  if (m_script.length + 1 >= kScriptTextCapacity || m_taskCount >= kMaxTasks) return kTaskTableFull;
  TaskContent& slot = m_tasks[++m_taskCount];
  slot = task;
  const TextSpan& span = task.span();
  // Without a usable span there is no block to read; the task still keeps its slot and stays
  // counted.
  if (span.last_offset < span.first_offset || span.first_offset < 0) {
    m_currentTaskSlot = 0;
    return kTaskAbsent;
  }
  // The block from its header to just past its end line, held within the text.
  const int first = span.first_offset < m_script.length ? span.first_offset : m_script.length;
  // The last offset is inclusive: 10 to 19 gives 10 bytes, cut to 5 when the script is 15 bytes
  // long.
  int length = span.last_offset - span.first_offset + 1;
  if (length > m_script.length - first) length = m_script.length - first;
  slot.parse(m_script.text + first, length);
  // Set again after the block is read, so that the state handed in by the caller is the one that
  // holds.
  slot.setEnabled(task.enabled());
  m_currentTaskSlot = 0;
  return kScriptOk;
}

void RuleScriptDocument::countGeometryUse(int id, int kind) {
  const int slot = m_currentTaskSlot >= 0 && m_currentTaskSlot < kTaskSlots ? m_currentTaskSlot : 0;
  const int task = m_tasks[slot].index();
  const int g = findGeometryIndex(id, kind);
  if (g < 0) return;
  int uses = 1;
  if (task >= 1 && task <= kMaxTasks) {
    std::uint8_t& count = m_useCounts[g][task - 1];
    // Stops at 255; wrapping to 0 would make a used item look unused.
    if (count < 0xFF) ++count;
    uses = count;
  }
  // The mask has 32 bits, one per task from 1, so task 5 sets the value 16; a higher index would
  // shift out of range.
  if (task >= 1 && task <= 32 && uses + extraReference(m_geometry[g]) > 0) {
    m_usageMasks[g] |= 1u << (task - 1);
  }
}

void RuleScriptDocument::raiseRequiredLevel(std::uint16_t level) {
  if (m_script.requiredLevel < level) m_script.requiredLevel = level;
}

// ---- Geometry ----

int RuleScriptDocument::findGeometryIndex(int id, int kind) const {
  if (id < 1) return -1;
  for (int i = 0; i < m_geometryCount; ++i) {
    if (m_geometry[i].id == id && m_geometry[i].kind == kind) return i;
  }
  return -1;
}

const GeometryRecord* RuleScriptDocument::geometryAt(int i) const {
  // Points into the document's own table, so the next parse may change what it shows; getGeometry
  // gives a copy instead.
  return i >= 0 && i < m_geometryCount ? &m_geometry[i] : nullptr;
}

const GeometryRecord* RuleScriptDocument::findGeometry(int id, int kind) const {
  const int i = findGeometryIndex(id, kind);
  return i >= 0 ? &m_geometry[i] : nullptr;
}

int RuleScriptDocument::getGeometry(int id, int kind, GeometryRecord& out) const {
  // On either failure `out` is left untouched.
  if (id < 1) return kGeometryBadId;
  const GeometryRecord* record = findGeometry(id, kind);
  if (record == nullptr) return kGeometryAbsent;
  out = *record;
  return kScriptOk;
}

std::uint32_t RuleScriptDocument::usageMaskAt(int i) const {
  return i >= 0 && i < m_geometryCount ? m_usageMasks[i] : 0;
}

int RuleScriptDocument::useCount(int i, int taskIndex) const {
  // Task indices count from 1; one out of range reads as no use.
  if (i < 0 || i >= m_geometryCount || taskIndex < 1 || taskIndex > kMaxTasks) return 0;
  return m_useCounts[i][taskIndex - 1];
}

int RuleScriptDocument::generateGeometryText(const GeometryRecord& record, char* buffer, int size,
                                             const CoordinateScaler* frame) {
  // The leading :: selects the free function; without it the member would call itself without end.
  return ::generateGeometryText(record, buffer, size, frame);
}
