// The document's geometry editing: inserting, removing and replacing geometry blocks, the
// Resolution statement, the editor's extra references and the change list.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/wizard/task_model/GeometryText.h"
#include "common/wizard/task_model/RuleScriptDocument.h"

const CoordinateScaler* RuleScriptDocument::geometryFrame() const {
  return m_frame.isTransformed() && m_frame.isActive() ? &m_frame : nullptr;
}

int RuleScriptDocument::findInsertLine(int id) const {
  int p = m_resolutionSpan.last_offset;
  for (int i = 0; i < m_geometryCount; ++i) {
    const GeometryRecord& g = m_geometry[i];
    if (g.kind == geometrykind::CounterPosition) continue;
    if (g.id > id) break;
    p = g.span.last_offset + 1;
  }
  return p;
}

namespace {

// Holds the messages of a parse until the edit that caused it stands.
class HeldMessages final : public SyntaxCheckerCallback {
 public:
  void syntaxMessage(int firstOffset, int lastOffset, const char* message) override {
    m_reports.push_back({true, firstOffset, lastOffset, message != nullptr ? message : ""});
  }
  void syntaxResult(int firstOffset, int lastOffset, const char* text) override {
    m_reports.push_back({false, firstOffset, lastOffset, text != nullptr ? text : ""});
  }
  void deliverTo(SyntaxCheckerCallback* callback) const {
    if (callback == nullptr) return;
    for (const Report& r : m_reports) {
      if (r.message) {
        callback->syntaxMessage(r.first, r.last, r.text.c_str());
      } else {
        callback->syntaxResult(r.first, r.last, r.text.c_str());
      }
    }
  }

 private:
  struct Report {
    bool message;
    int first;
    int last;
    std::string text;
  };
  std::vector<Report> m_reports;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Kinds whose definition is a block of its own that ends in " };".
bool isBlockKind(int kind) {
  return kind == geometrykind::Line || kind == geometrykind::Field || kind == geometrykind::Route;
}

// Whether two records of the same kind place their points (and a route its corridor widths)
// alike.
bool samePoints(const GeometryRecord& a, const GeometryRecord& b) {
  const auto equal = [](const std::uint16_t* p, const std::uint16_t* q, unsigned int n) {
    return std::equal(p, p + n, q);
  };
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case geometrykind::Line:
      return equal(a.line.x, b.line.x, kLinePoints) && equal(a.line.y, b.line.y, kLinePoints);
    case geometrykind::Field: {
      const unsigned int n = a.field.pointCount;
      return n == b.field.pointCount && n <= kFieldMaxPoints && equal(a.field.x, b.field.x, n) &&
             equal(a.field.y, b.field.y, n);
    }
    case geometrykind::Route: {
      const unsigned int n = a.route.pointCount;
      return n == b.route.pointCount && n <= kRouteMaxPoints && equal(a.route.x, b.route.x, n) &&
             equal(a.route.y, b.route.y, n) && equal(a.route.distance, b.route.distance, n);
    }
    default:
      return false;
  }
}

// The run of Point and Distance clauses with which a block definition's body begins: its
// offsets [begin, end) in `text` and its number of points; false when the body does not begin
// so (another clause or a comment among them, an unclosed clause).
bool pointRun(std::string_view text, std::size_t& begin, std::size_t& end, int& points) {
  const std::size_t open = text.find('{');
  if (open == std::string_view::npos) return false;
  std::size_t i = open + 1;
  while (i < text.size() && isBlank(text[i])) ++i;
  begin = end = i;
  points = 0;
  for (;;) {
    std::size_t at = end;
    while (at < text.size() && isBlank(text[at])) ++at;
    const std::string_view rest = text.substr(at);
    const bool point = rest.starts_with("Point");
    if (!point && !rest.starts_with("Distance")) break;
    std::size_t j = at + (point ? 5 : 8);
    while (j < text.size() && isBlank(text[j])) ++j;
    if (j >= text.size() || text[j] != '(') break;
    const std::size_t close = text.find(')', j);
    if (close == std::string_view::npos) return false;
    end = close + 1;
    if (point) ++points;
  }
  return points > 0;
}

// `written`, a new definition of an item whose points stay where they were, with the points
// as `old` writes them, so that an edit of another property never rewrites them (a script's
// own 176.5 stays 176.5, never the pixel it stands for). `written` stays as it is when either
// text does not begin with its points.
void keepPointText(std::string_view old, std::string& written) {
  std::size_t oldBegin = 0, oldEnd = 0, newBegin = 0, newEnd = 0;
  int oldPoints = 0, newPoints = 0;
  if (!pointRun(old, oldBegin, oldEnd, oldPoints) || !pointRun(written, newBegin, newEnd, newPoints) ||
      oldPoints != newPoints)
    return;
  written.replace(newBegin, newEnd - newBegin, old.substr(oldBegin, oldEnd - oldBegin));
}

}  // namespace

int RuleScriptDocument::definitionEnd(int offset) const {
  const char* text = m_script.text;
  const int length = m_script.length;
  int i = offset < 0 ? 0 : offset;
  while (i < length) {
    if (text[i] == ';') return i;
    if (isBlank(text[i])) {
      ++i;
    } else if (text[i] == '/' && i + 1 < length && text[i + 1] == '*') {
      const char* close = std::strstr(text + i + 2, "*/");
      if (close == nullptr) return -1;
      i = static_cast<int>(close - text) + 2;
    } else if (text[i] == '/' && i + 2 < length && text[i + 1] == '/' && text[i + 2] != '@') {
      // A line comment; "//@" lines are task markers, not comments.
      while (i < length && text[i] != '\n') ++i;
    } else {
      return -1;
    }
  }
  return -1;
}

int RuleScriptDocument::commitEdit(const std::string& text, const GeometryRecord* expected,
                                           const RuleScriptDocument& before) {
  HeldMessages held;
  SyntaxCheckerCallback* const callback = m_callback;
  m_callback = &held;
  const int result = setScript(text.c_str(), 0);
  m_callback = callback;
  const bool worse = result == kTextTooLong || (result != 0 && !before.m_parseFailed);
  const bool taken = expected == nullptr || findGeometry(expected->id, expected->kind) != nullptr;
  if (worse || !taken) {
    copyParsedState(before);
    return kGeometryRefused;
  }
  held.deliverTo(callback);
  return kScriptOk;
}

int RuleScriptDocument::addGeometry(const GeometryRecord& given) {
  const GeometryRecord record = given;
  if (record.id == 0) return kGeometryBadId;
  if (m_geometryCount >= kMaxGeometry) return kGeometryFull;
  if (findGeometryIndex(record.id, record.kind) >= 0) return kGeometryExists;
  const RuleScriptDocument before(*this);
  // Frame coordinates need the statement that gives the frame (a single-point frame is none).
  if (geometryFrame() != nullptr && !hasResolution()) insertResolutionLine();
  int p = findInsertLine(record.id);
  if (p < 0) p = 0;
  if (p > m_script.length) p = m_script.length;
  char block[kGeometryBufferSize];
  if (::generateGeometryText(record, block, sizeof block, geometryFrame()) == kGeometryBufferSize) {
    block[0] = '\0';  // a kind without text is inserted empty
  }
  std::string text;
  if (p == 0) {
    text = std::string(block) + '\n' + m_script.text;
  } else if (m_script.text[p] == '\n') {
    text.assign(m_script.text, static_cast<std::size_t>(p) + 1);
    text += block;
    text += '\n';
    text += m_script.text + p + 1;
  } else {
    text.assign(m_script.text, static_cast<std::size_t>(p));
    text += '\n';
    text += block;
    text += '\n';
    text += m_script.text + p;
  }
  // The checker drops a block it cannot take (a point outside the frame, a kind without text).
  return commitEdit(text, &record, before);
}

int RuleScriptDocument::removeGeometry(int id, int kind) {
  if (id < 1) return kGeometryBadId;
  const GeometryRecord* record = findGeometry(id, kind);
  if (record == nullptr) return kGeometryAbsent;
  // A crowd field is named inside an estimator's definition and has no text of its own.
  if (record->kind == geometrykind::CrowdField) return kGeometryRefused;
  const int first = record->span.first_offset;
  int last = record->span.last_offset;
  // A span that no longer lies inside the text cannot be removed.
  if (m_script.length <= last || first < 0 || last < first) return kGeometryRefused;
  if (isBlockKind(record->kind)) {
    const int end = definitionEnd(last);
    if (end >= 0) last = end;
  }
  std::string text(m_script.text, static_cast<std::size_t>(first));
  text += m_script.text + last + 1;
  const RuleScriptDocument before(*this);
  return commitEdit(text, nullptr, before);
}

int RuleScriptDocument::replaceGeometry(int id, int kind, const GeometryRecord& given) {
  // The record may be one of this document's own, which the parse rebuilds.
  const GeometryRecord record = given;
  if (id < 1) return kGeometryBadId;
  const int index = findGeometryIndex(id, kind);
  if (index < 0) return kGeometryAbsent;
  GeometryRecord& old = m_geometry[index];
  if (old.kind == geometrykind::CrowdField) return kGeometryRefused;
  char generated[kGeometryBufferSize];
  if (::generateGeometryText(record, generated, sizeof generated, geometryFrame()) == kGeometryBufferSize)
    return kGeometryRefused;
  const int first = old.span.first_offset;
  const int last = old.span.last_offset;
  if (first < 0 || first > m_script.length || last >= m_script.length) return kGeometryRefused;
  // The definition runs through its ";", which a hand-written text may hold apart from its "}".
  const int end = isBlockKind(old.kind) && last >= first ? definitionEnd(last) : -1;
  const int through = end >= 0 ? end : last;
  const bool sameItem = record.kind == old.kind && record.id == old.id;
  std::string block(generated);
  if (sameItem && isBlockKind(old.kind) && through >= first && samePoints(old, record))
    keepPointText(std::string_view(m_script.text + first, static_cast<std::size_t>(through - first + 1)), block);
  const int n = static_cast<int>(block.size());
  std::string text(m_script.text, static_cast<std::size_t>(first));
  if (through < first) text += ' ';
  text += block;
  text += m_script.text + (through >= first ? through + 1 : first);
  if (sameItem && through == last && first + n - 1 == last) {
    // Same length, kind and id: checked by a parse of the result, then overwritten in place; the
    // record follows without a parse of this document.
    RuleScriptDocument check(*this);
    check.m_callback = nullptr;
    if (check.commitEdit(text, &record, *this) != kScriptOk) return kGeometryRefused;
    std::memcpy(m_script.text + first, block.data(), block.size());
    old.assignContent(record);
    return kScriptOk;
  }
  const RuleScriptDocument before(*this);
  return commitEdit(text, &record, before);
}

int RuleScriptDocument::insertResolutionLine() {
  char line[128];
  formatResolutionLine(m_frame, line, sizeof line);
  std::string text;
  if (hasResolution()) {
    int first = 0;
    int end = 0;
    clampedSpan(m_resolutionSpan, first, end);
    text.assign(m_script.text, static_cast<std::size_t>(first));
    text += line;
    text += m_script.text + end;
  } else {
    text = std::string(line) + m_script.text;
  }
  return setScript(text.c_str(), 0) == kTextTooLong ? kTextTooLong : kScriptOk;
}

// ---- References ----

int RuleScriptDocument::extraReference(const GeometryRecord& record) const {
  if (m_referenceOwner == 0) return 0;
  const auto it = m_extraReferences.find(GeometryKey{record.kind, record.id});
  return it != m_extraReferences.end() ? it->second : 0;
}

void RuleScriptDocument::resetGeometryRefs(int owner) {
  m_extraReferences.clear();
  m_referenceOwner = static_cast<std::uint8_t>(owner >= 0 && owner <= kMaxTasks ? owner : 0);
}

bool RuleScriptDocument::addGeometryRef(int id, int kind) {
  const int owner = m_referenceOwner;
  const int g = findGeometryIndex(id, kind);
  if (owner == 0 || g < 0) return false;
  std::int8_t& extra = m_extraReferences[GeometryKey{m_geometry[g].kind, m_geometry[g].id}];
  if (extra < 127) ++extra;
  if (m_useCounts[g][owner - 1] + extra <= 0) return false;
  m_usageMasks[g] |= 1u << (owner - 1);
  return true;
}

bool RuleScriptDocument::releaseGeometryRef(int id, int kind) {
  const int owner = m_referenceOwner;
  const int g = findGeometryIndex(id, kind);
  if (owner == 0 || g < 0) return false;
  std::int8_t& extra = m_extraReferences[GeometryKey{m_geometry[g].kind, m_geometry[g].id}];
  if (extra > -128) --extra;
  if (m_useCounts[g][owner - 1] + extra != 0) return false;
  m_usageMasks[g] &= ~(1u << (owner - 1));
  return true;
}

std::uint32_t RuleScriptDocument::getGeometryRefMask(int id, int kind) const {
  const int g = findGeometryIndex(id, kind);
  return g >= 0 ? m_usageMasks[g] : 0;
}

int RuleScriptDocument::collectGeometryChanges(const RuleScriptDocument& newDocument,
                                               GeometryChangeList& changes) const {
  bool matched[kMaxGeometry] = {};
  changes.count = m_geometryCount;
  for (int j = 0; j < m_geometryCount; ++j) changes.entries[j] = GeometryChange{};
  for (int k = 0; k < newDocument.m_geometryCount; ++k) {
    const GeometryRecord& r = newDocument.m_geometry[k];
    const int j = findGeometryIndex(r.id, r.kind);
    if (j >= 0 && !matched[j]) {
      matched[j] = true;
      const bool same = m_geometry[j].equals(r) && m_usageMasks[j] == newDocument.m_usageMasks[k];
      changes.entries[j].code = same ? kGeometryUnchanged : kGeometryModified;
      changes.entries[j].record = r;
    } else if (changes.count < GeometryChangeList::kCapacity) {
      changes.entries[changes.count].code = kGeometryNew;
      changes.entries[changes.count].record = r;
      ++changes.count;
    }
  }
  for (int j = 0; j < m_geometryCount; ++j) {
    if (!matched[j]) {
      changes.entries[j].code = kGeometryRemoved;
      changes.entries[j].record = m_geometry[j];
    }
  }
  return 0;
}
