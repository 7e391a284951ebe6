// RuleScriptDocument: the one model of the analytics task script that every editor shares. The
// script text is the master; the geometry items, the tasks, the ids in use, the Resolution
// statement's span and which task uses which geometry are rebuilt from it by a parse (the
// syntax checker) after every change. A text that does not parse is stored all the same; the
// derived state then holds what the parse collected. Editors change the text only through the
// operations below, each of which ends in a re-parse; a change that is refused leaves the
// previous text and state in force. A geometry edit, a new task block and a replaced one are
// refused when the parse of the result fails where the text before it parsed (a geometry edit
// also when the result does not yield the edited item).
//
// The document is one value: copy it freely. Its operations report small result codes
// (RuleScriptResult).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "common/util/CoordinateScaler.h"
#include "common/util/IdMask.h"
#include "common/wizard/task_model/GeometryRecord.h"
#include "common/wizard/task_model/ScriptRecord.h"
#include "common/wizard/task_model/SyntaxCheckerCallback.h"
#include "common/wizard/task_model/TaskContent.h"
#include "common/wizard/task_model/TextSpan.h"

enum RuleScriptResult : int {
  kScriptOk = 0,
  kGeometryAbsent = 1,
  kGeometryBadId = 2,
  kGeometryExists = 3,
  kGeometryFull = 4,
  kTaskNameRefused = 5,   // the task's name cannot stand in a header (a quote, CR or LF)
  kTaskAbsent = 6,
  kTaskBadIndex = 7,
  kTaskIndexInUse = 8,
  kTaskTableFull = 9,
  kGeometryRefused = 10,  // the new text was refused, did not parse, or could not be made
  kTaskRefused = 11,      // the new text does not parse where the text before it did
  kStoredFormFailed = -1,
  kTextTooLong = -2,      // the new text would be longer than 16382 characters
};

class RuleScriptDocument {
 public:
  static constexpr int kMaxGeometry = 19;
  static constexpr int kMaxTasks = 8;
  static constexpr int kTaskSlots = kMaxTasks + 1;  // slot 0: the default task
  static constexpr std::uint16_t kDefaultTaskIndex = 9;
  static constexpr int kGeometryBufferSize = 1024;  // room for any one geometry block

  // Id masks of the first triple (simple states, object states, events) and the second
  // (loitering detectors, counters, colour histograms).
  enum IdMaskIndex { kSimpleStateIds, kObjectStateIds, kEventIds };
  enum IdMaskIndex2 { kLoiteringIds, kCounterIds, kColourHistogramIds };

  // An empty document for a video of width x height pixels.
  RuleScriptDocument(int width, int height);
  RuleScriptDocument(int width, int height, SyntaxCheckerCallback* callback);
  // Copies everything, references, owner and callbacks included.
  RuleScriptDocument(const RuleScriptDocument& other) = default;
  // Copies the script, its derived state and the frame; keeps this document's reference owner,
  // extra references, callbacks and current task slot, and recomputes the owner's usage bits
  // from them.
  RuleScriptDocument& operator=(const RuleScriptDocument& other);
  ~RuleScriptDocument();

  // Forgets the derived state: counts, current task slot and resolution span 0, usage masks,
  // use counts and id masks cleared, slot 0 the default task. Text, geometry contents, frame,
  // owner and extra references stay.
  void reset();
  void setSyntaxCallback(SyntaxCheckerCallback* callback) { m_callback = callback; }

  // ---- Script text ----
  // Stores a NUL-terminated text and re-parses it. kTextTooLong (nothing changes) for 16383 or
  // more characters; 0 when the language is not the rule language (stored, not parsed); else 1
  // when the parse failed (a syntax error, or what the rule engine would refuse: colours, routes
  // and components that its world state does not take), 0 when it succeeded. Every route is
  // checked; with `checkRoutes` a route whose corridor cannot be built is also left out of the
  // geometry records.
  int setScript(const char* text, int checkRoutes);
  const char* scriptText() const { return m_script.text; }
  int scriptLength() const { return m_script.length; }
  // Copies text and terminator when size > length + 1: length + 1, else -1.
  int copyScriptText(char* buffer, int size) const;
  // The copy step of setScript without the parse: 0, or kTextTooLong.
  int setScriptText(const char* text);
  // Appends without (appendScriptText) or with a re-parse (appendScript: kTextTooLong, else the
  // parse result).
  int appendScriptText(const char* text);
  int appendScript(const char* text);
  // A new pixel resolution; the current text is parsed again.
  void setResolution(int width, int height);
  // True when the text carries its own Resolution statement.
  bool hasResolution() const { return m_resolutionSpan.first_offset != m_resolutionSpan.last_offset; }
  const TextSpan& resolutionSpan() const { return m_resolutionSpan; }
  const CoordinateScaler& frame() const { return m_frame; }
  // The size of the analysed image, at which the parse builds routes as the rule engine's world
  // state builds them: the pixel resolution last given, except the normalised frame of 6.x
  // scripts (32768 x 32768), which is no image size (the world state's default stands then).
  int imageWidth() const { return m_imageWidth; }
  int imageHeight() const { return m_imageHeight; }
  std::uint8_t language() const { return m_script.language; }
  std::uint16_t requiredLevel() const { return m_script.requiredLevel; }
  // Releases the parser's process-wide state under the parser lock.
  static void releaseParser();

  // ---- Stored form (RuleScriptStoredForm.cpp) ----
  // Fills `record` from the script: raw when asked for (compression 0) and the text has at
  // most 2000 bytes, gzip when asked for or when the text is longer; all zero but the required
  // level when the gzip form does not fit. Returns `record`.
  StoredScriptRecord& getStoredScript(StoredScriptRecord& record, int compression) const;
  // The payload size of that form: the text length (0), 2 + the gzip member's size (1), -1 when
  // compression fails or for another compression.
  int getStoredScriptSize(int compression) const;
  // Takes a stored record's text without parsing: 0, or kStoredFormFailed (gzip: with an empty
  // text; an unknown compression: the text unchanged). Never reads past the record's payload;
  // an expanded text that would exceed the document's limit is refused.
  int setStoredScriptRecord(const StoredScriptRecord& record);
  // setStoredScriptRecord, then the parse of the result.
  void setStoredScript(const StoredScriptRecord& record);

  // ---- Tasks (RuleScriptTasks.cpp) ----
  int taskCount() const { return m_taskCount; }
  // Copies the parsed task with that I: index: 0, kTaskBadIndex (index < 1), kTaskAbsent.
  int getTask(int index, TaskContent& out) const;
  // The parsed task with that I: index, read in place; null when there is none.
  const TaskContent* findTask(int index) const;
  // The task in slot i + 1 for i = 0..7, else the default task.
  const TaskContent& taskAt(int i) const;
  // Replaces the block of the task with that index by the block `task` formats: 0,
  // kTaskBadIndex, kTaskAbsent, kTaskNameRefused, kTextTooLong or kTaskRefused (nothing
  // changed).
  int setTask(int index, const TaskContent& task);
  // Inserts a block for a new task: 0, kTaskBadIndex (index 0), kTaskTableFull,
  // kTaskIndexInUse, kTaskNameRefused, kTextTooLong or kTaskRefused (nothing changed).
  int addTask(const TaskContent& task);
  // Removes the task's block: 0, kTaskBadIndex, kTaskAbsent.
  int removeTask(int index);
  // Enables every disabled task, rewriting its block.
  void enableAllTasks();
  // Where addTask puts the block of a task with that index.
  int findTaskInsertPosition(int index) const;

  // ---- Operations of the parse (the syntax checker calls them) ----
  // 0 added, kGeometryBadId (id 0), kGeometryFull, kGeometryExists (same kind and id).
  int addGeometryRecord(const GeometryRecord& record);
  // Called only while fewer than 8 tasks are counted: the task goes into the next slot, which
  // becomes the current task slot.
  void beginParsedTask(const TaskContent& task);
  // Takes the task that ends: 0, kTaskTableFull or kTaskAbsent (an inverted span).
  int addParsedTask(const TaskContent& task);
  void setResolutionSpan(const TextSpan& span) { m_resolutionSpan = span; }
  // Counts one use of an item by the task being parsed.
  void countGeometryUse(int id, int kind);
  void raiseRequiredLevel(std::uint16_t level);
  IdMaskSet& idMasks() { return m_usedIds; }
  const IdMaskSet& idMasks() const { return m_usedIds; }
  CoordinateScaler& coordinateFrame() { return m_frame; }

  // ---- Geometry ----
  int geometryCount() const { return m_geometryCount; }
  // Record i for 0 <= i < geometry count, else null.
  const GeometryRecord* geometryAt(int i) const;
  // The record with that id and kind; null for id < 1 or when absent.
  const GeometryRecord* findGeometry(int id, int kind) const;
  // Copies it: 0, kGeometryBadId (id < 1), kGeometryAbsent.
  int getGeometry(int id, int kind, GeometryRecord& out) const;
  std::uint32_t usageMaskAt(int i) const;
  // How often the block of task index (1..8) refers to record i.
  int useCount(int i, int taskIndex) const;

  // ---- Geometry editing and references (RuleScriptGeometry.cpp) ----
  // The offset at which a new geometry block with that id belongs.
  int findInsertLine(int id) const;
  // 0 added; kGeometryBadId, kGeometryFull, kGeometryExists; kGeometryRefused (nothing changed,
  // the Resolution statement that the block would need included) when the new text is refused
  // or does not take the block.
  int addGeometry(const GeometryRecord& record);
  // Removes the item's definition through the ";" that ends it (blanks and comments may stand
  // before it): 0, kGeometryBadId, kGeometryAbsent, or kGeometryRefused (nothing changed) when
  // the item has no text of its own (a crowd field), its span no longer lies inside the text or
  // the new text is refused.
  int removeGeometry(int id, int kind);
  // Replaces the item's definition by the text of `record`: 0, kGeometryBadId, kGeometryAbsent,
  // or kGeometryRefused (nothing changed) when no text can be made for it, the item has no text
  // of its own or the new text is refused. A block of the same length, kind and id is
  // overwritten in place once a parse of the result has accepted it; the document's own state
  // is then not parsed again, so use counts and usage masks stay as they were.
  int replaceGeometry(int id, int kind, const GeometryRecord& record);
  // Writes the Resolution statement of the frame (replacing the script's own): 0, or
  // kTextTooLong.
  int insertResolutionLine();
  // Empties the extra references and sets the owner task index (0..8, 0 = none).
  void resetGeometryRefs(int owner);
  // Change the owner's extra reference to an item: true when the owner's usage bit was set
  // (add) or cleared (release) by the call.
  bool addGeometryRef(int id, int kind);
  bool releaseGeometryRef(int id, int kind);
  // The item's usage mask, 0 when absent.
  std::uint32_t getGeometryRefMask(int id, int kind) const;
  int referenceOwner() const { return m_referenceOwner; }
  // True when the last parse of the text failed (a syntax error or a check of the rule language).
  bool parseFailed() const { return m_parseFailed; }
  // Compares this document (the previous state) with a new one: 0.
  int collectGeometryChanges(const RuleScriptDocument& newDocument, GeometryChangeList& changes) const;
  // The generator of geometry text (GeometryText.h).
  static int generateGeometryText(const GeometryRecord& record, char* buffer, int size,
                                  const CoordinateScaler* frame);

 private:
  int findGeometryIndex(int id, int kind) const;
  int findTaskSlot(int index) const;
  int extraReference(const GeometryRecord& record) const;
  // The frame to write geometry in: the document's when it is transformed and active, else null.
  const CoordinateScaler* geometryFrame() const;
  // The slot's span as offsets that lie inside the text (first <= last <= length).
  void clampedSpan(const TextSpan& span, int& first, int& last) const;
  int replaceTaskBlock(int slot, const TaskContent* task);
  void takeImageSize(int width, int height);
  void recomputeOwnerBits();
  // The text and everything its parse derived, from `other` (what assignment copies); the
  // owner's usage bits are not recomputed.
  void copyParsedState(const RuleScriptDocument& other);
  // The offset of the ";" that ends a definition whose closing "}" stands just before
  // `offset`, past blanks and comments; -1 when anything else comes first.
  int definitionEnd(int offset) const;
  // Puts an edited text in force: kScriptOk when its parse fails nowhere the text of `before`
  // parsed and, with `expected`, yields an item of its kind and id; otherwise the document
  // becomes `before` again and the result is kGeometryRefused. The parse's messages reach the
  // syntax callback only when the edit stands.
  int commitEdit(const std::string& text, const GeometryRecord* expected, const RuleScriptDocument& before);
  // Puts a text with a new or replaced task block in force as commitEdit does: kScriptOk,
  // kTextTooLong or kTaskRefused (the document as before).
  int commitTaskEdit(const std::string& text);

  IdMaskSet m_usedIds;
  CoordinateScaler m_frame;
  int m_imageWidth = CoordinateScaler::kDefaultWidth;
  int m_imageHeight = CoordinateScaler::kDefaultHeight;
  int m_geometryCount = 0;
  int m_taskCount = 0;
  int m_currentTaskSlot = 0;
  TextSpan m_resolutionSpan = kEmptyTextSpan;
  GeometryRecord m_geometry[kMaxGeometry];
  std::uint32_t m_usageMasks[kMaxGeometry] = {};
  std::uint8_t m_useCounts[kMaxGeometry][kMaxTasks] = {};
  std::uint8_t m_referenceOwner = 0;
  std::map<GeometryKey, std::int8_t> m_extraReferences;
  TaskContent m_tasks[kTaskSlots];
  ScriptRecord m_script;
  bool m_parseFailed = false;
  SyntaxCheckerCallback* m_callback = nullptr;
};
