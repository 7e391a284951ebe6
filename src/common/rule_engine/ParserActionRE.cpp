// The rule-engine builder: set-up, the two passes, errors and the geometry actions.
#include "common/rule_engine/ParserActionRE.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/evtmgr/ParserErrorCodes.h"
#include "common/evtmgr/ParserErrorMsg.h"
#include "common/evtmgr/ParserNumber.h"
#include "common/evtmgr/ParserStringMgr.h"
#include "common/evtmgr/RuleParser.h"
#include "common/evtmgr/RuleScanner.h"
#include "common/rule_engine/EventTupleInfo.h"
#include "common/rule_engine/MMgrRuleStates.h"
#include "common/rule_engine/OperatorNode.h"
#include "common/rule_engine/SemanticCheck.h"
#include "common/rule_engine/State.h"
#include "common/rule_engine/SymbolTable.h"
#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/util/ParserMemAlloc.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigTags.h"

namespace {

// The kept copy of a task name or string: at most 63 characters, double quotes removed.
const char* keepText(const char* text, char (&buffer)[64]) {
  // The limit counts kept characters, so removed quotes take up no room. A null text gives an
  // empty string. The result points into the buffer and changes with the next call that uses it.
  std::size_t n = 0;
  for (const char* p = text ? text : ""; *p && n + 1 < sizeof buffer; ++p) {
    if (*p != '"') buffer[n++] = *p;
  }
  buffer[n] = '\0';
  return buffer;
}

template <typename T>
void deleteObject(T*& object) {
  vcdDelete(__FILE__, __LINE__, object);
  // Cleared so that a later Release or Init finds nothing left to delete.
  object = nullptr;
}

}  // namespace

C_ParserActionRE::C_ParserActionRE() { SetFrameSize(kDefaultFrameWidth, kDefaultFrameHeight); }

C_ParserActionRE::~C_ParserActionRE() {
  // Release leaves the state array and the condition memory standing, so both are given back here,
  // after the trees that point to conditions are gone. VCD_FREE returns the array of pointers
  // alone.
  Release();
  VCD_FREE(m_states);
  m_states = nullptr;
  if (m_ruleStates) deleteObject(m_ruleStates);
}

// Sets up the helpers of a compilation and returns 1, or 0 when one of them could not be made. It
// starts by dropping those of an earlier Init. After a failure the helpers already made stay until
// the next Release.
int C_ParserActionRE::Init(char* errorBuffer, std::uint32_t errorBufferSize,
                           C_VCDGeometryComponentIfc* writer) {
  Release();
  m_errors = vcdNew<C_ParserErrorMsg>(__FILE__, __LINE__, errorBuffer, errorBufferSize);
  m_strings = vcdNew<C_ParserStringMgr>(__FILE__, __LINE__);
  m_tuples = vcdNew<C_EventTupleInfo>(__FILE__, __LINE__);
  m_symbols = vcdNew<C_SymTab>(__FILE__, __LINE__);
  // The checker works on the symbol table, so the table is made first and, in Release, deleted
  // last.
  m_check = m_symbols ? vcdNew<C_SemanticCheckRE>(__FILE__, __LINE__, m_symbols) : nullptr;
  m_writer = writer;
  if (!m_errors || !m_strings || m_strings->BufferCount() == 0 || !m_tuples || !m_symbols ||
      !m_check) {
    if (traceEnabled(0)) tracePrintf("memory allocation error in file %s and line %d\n", __FILE__, __LINE__);
    return 0;
  }
  if (writer) {
    // Histograms that the configuration already holds (for parses without Parse).
    for (std::uint32_t id = writer->firstColour(); id != 0; id = writer->nextColour(id)) {
      if (m_symbols->Find(id, kSymbolColourHistogram) < 0) m_symbols->Add(nullptr, id, kSymbolColourHistogram);
      if (m_symbols->IsFull()) break;
    }
    const std::uint32_t width = writer->getImageWidth();
    const std::uint32_t height = writer->getImageHeight();
    // A writer that reports no image size leaves the frame as it was, so the extent does not
    // become 0.
    if (width > 0 && height > 0) SetFrameSize(width, height);
  }
  if (!C_ParserAllocEvl::s_CreatedOwnMalloc()) {
    if (traceEnabled(0)) tracePuts("C_ParserAllocEvl::s_CreatedOwnMalloc() failed\n");
    return 0;
  }
  return 1;
}

// One call is one pass; m_pass decides whether the actions check and count or build. Most errors
// found by the actions do not stop yyparse by themselves but set m_pass to kPassFailed, so a
// result of 0 is not enough: the caller has to look at the pass as well.
int C_ParserActionRE::Parse(const char* text) {
  // This also drops the histogram numbers that Init entered, so a script may define them again
  // without a redefinition error.
  if (m_symbols) m_symbols->Clear();
  yyscan_t scanner = nullptr;
  if (!text || yylex_init_extra(text, &scanner) != 0) {
    // A text that was never read must not pass for an accepted one.
    if (traceEnabled(0)) tracePuts("Error C_ParserActionRE: 'Parse' scanner could not be created!\n");
    m_pass = kPassFailed;
    return 1;
  }
  // Borrowed while yyparse runs, so that ReportSyntaxError can quote the token; it is set back to
  // null below because the text stays the caller's.
  m_text = text;
  // Both passes start from the same context, so that pass 2 resolves what pass 1 measured.
  m_nextRange = 0;
  SetTupleCount(0);
  SetFirstTupleType(0);
  SetSecondTupleType(0);
  m_component.Reset();
  m_counter.Reset();
  // A time left over from a parse that stopped inside a definition would otherwise be checked
  // against the first component of this one.
  m_declaredDebounceTicks = 0;
  EndDefinition();
  SetScanner(scanner);
  const int result = yyparse(this);
  SetScanner(nullptr);
  yylex_destroy(scanner);
  m_text = nullptr;
  return result;
}

// Runs between the passes: the counts of pass 1 become the sizes of the arrays, then the same
// counters go back to 0 and count what pass 2 really creates. The capacities keep the measured
// sizes. It returns 0 when a limit is exceeded, an allocation fails or something was already
// built.
int C_ParserActionRE::PrepareBuild() {
  // Counter states get no allocation here, so their count is held to a fixed limit instead.
  if (m_counterExprCount > kMaxCounterStates) {
    if (traceEnabled(0)) tracePrintf("Error iNumCounterStates %d > MAX_COUNTER_ID\n", m_counterExprCount);
    return 0;
  }
  if (m_events || m_states || m_ruleStates) return 0;  // built once
  if (m_eventCount > 0) {
    m_events = static_cast<C_RootNode**>(VCD_MALLOC(m_eventCount * sizeof(C_RootNode*)));
    if (!m_events) return 0;
    // Null entries let ReleaseTrees walk an array that pass 2 filled only in part, since
    // C_Node::Delete ignores null.
    std::memset(m_events, 0, m_eventCount * sizeof(C_RootNode*));
  }
  m_eventCapacity = m_eventCount;
  if (m_conditionBytes > 0) {
    m_ruleStates = vcdNew<C_MMgrRuleStates>(__FILE__, __LINE__, m_conditionBytes);
    if (!m_ruleStates || !m_ruleStates->Allocate()) return 0;
  }
  if (m_stateCount > 0) {
    m_states = static_cast<C_State**>(VCD_MALLOC(m_stateCount * sizeof(C_State*)));
    if (!m_states) return 0;
    // GetStateByKey skips the entries that are still null.
    std::memset(m_states, 0, m_stateCount * sizeof(C_State*));
  }
  m_stateCapacity = m_stateCount;
  m_eventCount = 0;
  m_stateCount = 0;
  m_counterExprCount = 0;
  m_nodeCount = 0;
  m_counterMask = 0;
  m_externalObjectStates = 0;
  m_externalSimpleStates = 0;
  return 1;
}

// PrepareBuild zeroes both masks, so this must come after the pass that fills them. Without a
// writer it does nothing.
void C_ParserActionRE::WriteExternalStateMasks() {
  if (!m_writer) return;
  m_writer->setObjectStateMask(m_externalObjectStates);
  m_writer->setSimpleStateMask(m_externalSimpleStates);
}

// Runs to the capacity rather than the count, so a root is reached in whichever slot it was
// stored. Conditions and states are left alone because generated rules may still use them. A
// second call finds m_events null and frees nothing.
void C_ParserActionRE::ReleaseTrees() {
  for (std::uint32_t i = 0; m_events && i < m_eventCapacity; ++i) {
    C_Node::Delete(m_events[i]);
    m_events[i] = nullptr;
  }
  VCD_FREE(m_events);
  m_events = nullptr;
  m_eventCount = 0;
  m_eventCapacity = 0;
}

// Shared by Init and the destructor. It spares the state array and the condition memory, which go
// only with the builder itself.
void C_ParserActionRE::Release() {
  ReleaseTrees();
  if (m_errors) deleteObject(m_errors);
  if (m_strings) deleteObject(m_strings);
  if (m_tuples) deleteObject(m_tuples);
  if (m_check) deleteObject(m_check);
  if (m_symbols) deleteObject(m_symbols);
}

// Null can mean two things: an index beyond the definitions created so far, which is traced, or a
// slot that was never filled, which is not.
C_RootNode* C_ParserActionRE::GetEventDefinition(std::uint32_t index) const {
  if (!m_events || index >= m_eventCount) {
    if (traceEnabled(0)) tracePrintf("Error out of range in file %s and line %d\n", __FILE__, __LINE__);
    return nullptr;
  }
  return m_events[index];
}

C_State* C_ParserActionRE::GetState(std::uint32_t index) const {
  if (!m_states || index >= m_stateCount) {
    if (traceEnabled(0)) tracePrintf("Error out of range in file %s and line %d\n", __FILE__, __LINE__);
    return nullptr;
  }
  return m_states[index];
}

// A linear search over the created states; a key that is not found gives null without a trace,
// unlike a bad index in GetState.
C_State* C_ParserActionRE::GetStateByKey(std::uint32_t key) const {
  for (std::uint32_t i = 0; m_states && i < m_stateCount; ++i) {
    if (m_states[i] && m_states[i]->GetKey() == key) return m_states[i];
  }
  return nullptr;
}

C_CounterState* C_ParserActionRE::GetCounterState(std::uint32_t index) const {
  if (index >= m_counterExprCount) {
    if (traceEnabled(0)) tracePrintf("Error out of range in file %s and line %d\n", __FILE__, __LINE__);
    return nullptr;
  }
  return m_counterStates[index];
}

// Sets the upper limits of the coordinate range and leaves the lower ones as they are. The float
// copies are what SetResolutionMax may replace later, while m_width and m_height keep the image's
// own size.
void C_ParserActionRE::SetFrameSize(std::uint32_t width, std::uint32_t height) {
  m_width = width;
  m_height = height;
  m_maxX = static_cast<float>(width);
  m_maxY = static_cast<float>(height);
}

// ---- Errors ----

void C_ParserActionRE::SetSyntaxError(const char* text, int code) {
  // The message takes its place from the global position, so a caller that knows a better one has
  // to store it there first, as ReportUnexpected does.
  if (m_errors) m_errors->SetErrorMsg(ParserGlobalPosition(), text, code);
  // The actions return handles and not a status, so this assignment is what marks the script as
  // refused.
  m_pass = kPassFailed;
}

int C_ParserActionRE::ReportSyntaxError(const T_ParserLocation& location, const char* message) {
  (void)message;  // it names the token's class; the script's own text is clearer
  // The text of the token at which the parser stopped: from where the scanner matched it (the
  // location may start earlier, tokens without space between them share their first position)
  // to the location's end; empty at the end of the text.
  char token[64] = {};
  // With a location from 10 to 18 and a match at 14 the quoted token starts at 14. A match outside
  // the location is ignored and the location's own start stays.
  std::int32_t first = location.first_offset;
  const std::int32_t matched = ParserGlobalTokenOffset();
  if (matched > first && matched < location.last_offset) first = matched;
  if (m_text && first >= 0 && location.last_offset > first) {
    const std::size_t length = std::strlen(m_text);
    std::size_t last = static_cast<std::size_t>(location.last_offset);
    // The end is held to the text's real length, so the loop cannot read past its terminator.
    if (last > length) last = length;
    std::size_t n = 0;
    // At most 63 characters are copied; the zeroed array supplies the terminator. Line breaks are
    // left out to keep the message on one line.
    for (std::size_t i = static_cast<std::size_t>(first); i < last && n + 1 < sizeof token; ++i) {
      const char c = m_text[i];
      if (c != '\r' && c != '\n') token[n++] = c;
    }
  }
  return ReportUnexpected(location, 0, token);
}

int C_ParserActionRE::ReportUnexpected(const T_ParserLocation& location, int, const char* text) {
  // Has to precede SetSyntaxError, which reads the position from here.
  ParserGlobalPosition() = location;
  if (text && *text) {
    SetSyntaxError(text, kParserErrUnexpected);
  } else {
    SetSyntaxError("", kParserErrBeforeEof);
  }
  return 0;
}

// ---- Common checks ----

bool C_ParserActionRE::CheckNumber(std::uint32_t number, std::uint32_t maximum) {
  // Numbers start at 1, so 0 is refused too. For 70 with a maximum of 64 the message text is "70
  // (1-64)".
  if (number >= 1 && number <= maximum) return true;
  char text[48];
  std::snprintf(text, sizeof text, "%d (1-%d)", static_cast<int>(number), static_cast<int>(maximum));
  SetSyntaxError(text, kParserErrNotInRange);
  return false;
}

void C_ParserActionRE::Define(std::uint32_t number, std::uint32_t type) {
  if (!m_symbols) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(number));
  if (m_symbols->Find(number, type) >= 0) {
    SetSyntaxError(text, kParserErrRedefined);
  } else if (m_symbols->Add(nullptr, number, type) < 0) {
    // A full table refuses the script: later references could not be checked.
    SetSyntaxError("identifiers", kParserErrCountOutOfRange);
  }
}

// Without a checker the reference is refused rather than let through.
bool C_ParserActionRE::CheckReference(std::uint32_t number, std::uint32_t type) {
  if (m_check && m_check->CheckReference(number, type)) return true;
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(number));
  SetSyntaxError(text, kParserErrNotDefined);
  return false;
}

// Gives 0 for a time that does not fit. The error is raised outside the building pass only,
// because pass 1 has already seen the same value.
std::uint32_t C_ParserActionRE::TimeToTicks(std::uint32_t milliseconds, const char* option) {
  std::uint32_t ticks = 0;
  if (!millisecondsToTicks(milliseconds, ticks)) {
    if (!Building()) SetSyntaxError(option, kParserErrValueOutOfRange);
    return 0;
  }
  return ticks;
}

// 255 is the largest value kept; 256 is reported in pass 1 and yields 0.
std::uint8_t C_ParserActionRE::OptionByte(std::uint32_t value, const char* option) {
  if (value <= 0xFFu) return static_cast<std::uint8_t>(value);
  if (!Building()) SetSyntaxError(option, kParserErrValueOutOfRange);
  return 0;
}

void C_ParserActionRE::CountOperator() {
  if (Building()) return;
  // The test for equality makes the error appear once, at the first operator above the limit,
  // however many follow.
  if (++m_definitionOperators == kMaxOperatorsPerDefinition + 1) {
    SetSyntaxError("operators", kParserErrCountOutOfRange);
  }
}

void C_ParserActionRE::FinishComponent(bool written, const char* name, std::uint32_t number) {
  if (written || !m_writer) return;  // without a writer nothing is written

  if (traceEnabled(0)) tracePrintf("Error could not create geometry component %s %d\n", name, static_cast<int>(number));
  // A refused write shows here and not in m_pass, so this flag has to be consulted after the
  // building pass.
  m_geometryOk = 0;
  // The compilation fails: say so in the caller's buffer (the pass itself goes on building).
  if (m_errors) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d", name, static_cast<int>(number));
    m_errors->SetErrorMsg(ParserGlobalPosition(), text, kParserErrValueOutOfRange);
  }
}

// ---- Scanner services and tasks ----

const char* C_ParserActionRE::InternAttributeName(const char* name) {
  if (!name) return nullptr;
  // The longest accepted name has 31 characters; a longer one raises the error and gives null.
  if (std::strlen(name) >= 32) {
    SetSyntaxError(name, kParserErrIdentifierTooLong);
    return nullptr;
  }
  return m_strings ? m_strings->Intern(name) : nullptr;
}

// Task names have a buffer apart from KeepString's, so a string kept later does not overwrite the
// name.
const char* C_ParserActionRE::KeepTaskName(const char* quotedText) { return keepText(quotedText, m_taskName); }

const char* C_ParserActionRE::KeepString(const char* text) { return keepText(text, m_string); }

T_ParserHandle C_ParserActionRE::BeginTask(const T_ParserLocation&, std::uint32_t type, std::uint32_t,
                                           std::uint32_t index, const char* name) {
  // Only the building pass touches the configuration, so a script refused in pass 1 leaves the
  // task settings unchanged here.
  if (Building() && m_writer) {
    m_writer->setTaskType(index, type);
    m_writer->setTaskName(index, name ? name : "");
  }
  return 0;
}

// ---- Geometry and detectors ----

struct C_ParserActionRE::T_ComponentKind {
  std::uint32_t symbolType;
  E_ZamType flags[2];  // analysis kinds the definition needs (repeated when only one)
  bool flagged;        // false: the definition raises no flag of its own
  bool wireDebounce;   // its debounce time goes into a 16-bit field of 1/256 s
  const char* name;    // in the message of a refused write
  // Hands the values collected in m_component to the writer; a false result is what
  // FinishComponent reports.
  bool (C_GeometryBlockWriter::*write)(C_VCDGeometryComponentIfc*);
};

namespace {

using Kind = C_ParserActionRE::T_ComponentKind;
constexpr Kind kLineKind{kSymbolLine, {kZamObjects, kZamObjects}, true, true, "line",
                         &C_GeometryBlockWriter::WriteLine};
// As flagged is false, the two kinds listed here are not raised; they only fill the array.
constexpr Kind kFieldKind{kSymbolField, {kZamObjects, kZamObjects}, false, true, "area",
                          &C_GeometryBlockWriter::WriteField};
constexpr Kind kRouteKind{kSymbolRoute, {kZamObjects, kZamObjects}, false, true, "trajectory",
                          &C_GeometryBlockWriter::WriteRoute};
constexpr Kind kFlowKind{kSymbolFlowDetector, {kZamFlow, kZamFlow}, true, false, "flowdetector",
                         &C_GeometryBlockWriter::WriteFlowDetector};
constexpr Kind kMotionKind{kSymbolMotionDetector, {kZamMotion, kZamMotion}, true, false,
                           "motiondetector", &C_GeometryBlockWriter::WriteMotionDetector};
constexpr Kind kBestFaceKind{kSymbolBestFaceDetector, {kZamObjects, kZamFaces}, true, false,
                             "bestfacedetector", &C_GeometryBlockWriter::WriteBestFaceDetector};
constexpr Kind kCrowdKind{kSymbolCrowdDensityEstimator, {kZamCrowdDensity, kZamCrowdDensity},
                          true, false, "CrowdDensityEstimator",
                          &C_GeometryBlockWriter::WriteCrowdDensityEstimator};
constexpr Kind kLoiteringKind{kSymbolLoitering, {kZamObjects, kZamLoitering}, true, false,
                              "loitering detector", &C_GeometryBlockWriter::WriteLoitering};
constexpr Kind kHistogramKind{kSymbolColourHistogram, {kZamObjects, kZamColour}, true, false,
                              "hsv histogram", &C_GeometryBlockWriter::WriteColourHistogram};

}  // namespace

// The common path of the component definitions. Their options have been handled by the time it
// runs, leaving a debounce time in pass 1 or filled values in m_component in pass 2. Outside the
// building pass it checks and registers the number, with `declare` for extra checks; in the
// building pass `collect` adds the last values and the component is written.
template <typename Declare, typename Collect>
T_ParserHandle C_ParserActionRE::DefineComponent(const T_ComponentKind& kind, std::uint32_t number,
                                                 Declare&& declare, Collect&& collect) {
  if (!Building()) {
    // Taken and cleared before the first return, so that even a definition with a refused number
    // does not pass its time on to the next one.
    const std::uint32_t debounce = std::exchange(m_declaredDebounceTicks, 0u);
    if (!CheckNumber(number, kMaxDefinitionNumber)) return 0;
    if (kind.wireDebounce && debounce > kZamMaxDebounceTicks) {
      // There is no return here: the number is still defined, so later references to it do not
      // cause errors of their own.
      SetSyntaxError("DebounceTime", kParserErrValueOutOfRange);
    }
    declare();
    if (kind.flagged) {
      Flag(kind.flags[0]);
      Flag(kind.flags[1]);
    }
    Define(number, kind.symbolType);
    ComponentDeclared(kind.symbolType, number, kind.name);
    return 0;
  }
  // Must come before the write, which reads the values that `collect` stores.
  collect();
  // Pass 1 has already held the number to kMaxDefinitionNumber.
  m_component.Values().number = static_cast<std::uint16_t>(number);
  FinishComponent((m_component.*kind.write)(m_writer), kind.name, number);
  return 0;
}

T_ParserHandle C_ParserActionRE::DefineComponent(const T_ComponentKind& kind, std::uint32_t number) {
  return DefineComponent(kind, number, [] {}, [] {});
}

T_ParserHandle C_ParserActionRE::CreateLine(std::uint32_t number, T_ParserHandle, T_ParserHandle,
                                            T_ParserHandle) {
  return DefineComponent(kLineKind, number);
}

T_ParserHandle C_ParserActionRE::CreateField(std::uint32_t number, T_ParserHandle, T_ParserHandle,
                                             T_ParserHandle points, T_ParserHandle) {
  // `points` is not an address but the number of points, carried as a handle by FirstFieldPoint
  // and NextFieldPoint: 14 are accepted, 15 are refused.
  return DefineComponent(
      kFieldKind, number, [&] { if (points > 14) SetSyntaxError("area", kParserErrCountOutOfRange); },
      [] {});
}

T_ParserHandle C_ParserActionRE::CreateRoute(std::uint32_t number, T_ParserHandle points, T_ParserHandle) {
  return DefineComponent(
      kRouteKind, number,
      [&] { if (points > 8) SetSyntaxError("trajectory", kParserErrCountOutOfRange); }, [] {});
}

T_ParserHandle C_ParserActionRE::CreateFlowDetector(std::uint32_t number) {
  return DefineComponent(kFlowKind, number);
}

T_ParserHandle C_ParserActionRE::CreateCounterFlowDetector(std::uint32_t number, const T_ParserNumber& window,
                                                           const T_ParserNumber& range) {
  // Uses the kind of the plain flow detector and thereby its numbers: a flow detector 1 and a
  // counter flow detector 1 in the same script are a redefinition.
  return DefineComponent(kFlowKind, number, [] {}, [&] {
    m_component.Values().counterFlow = ToFloat(window);
    // SetFlowDirection fills range1 as well; `collect` runs after the options, so the value given
    // here is the one written.
    m_component.Values().range1 = ToFloat(range);
  });
}

T_ParserHandle C_ParserActionRE::CreateMotionDetector(std::uint32_t number) {
  return DefineComponent(kMotionKind, number);
}

T_ParserHandle C_ParserActionRE::CreateBestFaceDetector(std::uint32_t number) {
  return DefineComponent(kBestFaceKind, number);
}

T_ParserHandle C_ParserActionRE::CreateCrowdDensityEstimator(std::uint32_t number) {
  return DefineComponent(kCrowdKind, number);
}

T_ParserHandle C_ParserActionRE::CreateLoitering(std::uint32_t number, std::uint32_t radius,
                                                 std::uint32_t milliseconds) {
  return DefineComponent(
      kLoiteringKind, number,
      [&] {
        if (radius > 0xFFFFu) SetSyntaxError("Radius", kParserErrValueOutOfRange);
        // The result is dropped; the call is made for the error it raises when the time does not
        // fit.
        TimeToTicks(milliseconds, "Time");
      },
      [&] {
        T_GeometryValues& v = m_component.Values();
        v.loiteringRadius = static_cast<std::uint16_t>(radius > 0xFFFFu ? 0xFFFFu : radius);
        v.loiteringTicks = TimeToTicks(milliseconds, "Time");
      });
}

T_ParserHandle C_ParserActionRE::CreateColorHistogram(std::uint32_t number, T_ParserHandle, T_ParserHandle) {
  // The colours of this definition are counted in pass 1; the next one starts empty.
  if (!Building()) m_component.Reset();
  // In pass 2 the component is not reset here, since DefineComponent still has to write the
  // colours gathered in it.
  return DefineComponent(kHistogramKind, number);
}

// The handles of a point list serve as a counter: a route starts with two points and grows by one,
// so its sixth point brings the handle to 6. CreateRoute and CreateField compare that count with
// their limits.
T_ParserHandle C_ParserActionRE::FirstRoutePoints(T_ParserHandle, T_ParserHandle) { return 2; }
T_ParserHandle C_ParserActionRE::NextRoutePoint(T_ParserHandle points, T_ParserHandle) { return points + 1; }
T_ParserHandle C_ParserActionRE::FirstFieldPoint(T_ParserHandle) { return 1; }
T_ParserHandle C_ParserActionRE::NextFieldPoint(T_ParserHandle points, T_ParserHandle) { return points + 1; }

// Maps low to 0 and high to 32768, rounding to the nearest unit: with limits 0 and 320, 160 gives
// 16384.5 and is cut to 16384. Points outside the frame land on its edge. Limits in reverse order
// work as well, because the two signs cancel out: from 100 to 0, 25 gives 24576.
std::uint16_t C_ParserActionRE::NormaliseCoordinate(float v, float low, float high) {
  const double width = static_cast<double>(high) - low;
  if (width == 0.0 || !std::isfinite(width)) return 0;
  double n = (static_cast<double>(v) - low) * 32768.0 / width + 0.5;
  // Written as a negated test so that NaN also becomes 0; converting NaN to an integer would be
  // undefined.
  if (!(n > 0.0)) n = 0.0;
  if (n > 32768.0) n = 32768.0;
  return static_cast<std::uint16_t>(n);
}

// A distance is a length, so low is not subtracted from it: 80 in a frame 320 wide is 8192 units.
// The upper limit is that of 16 bits and not the 32768 of a coordinate.
std::uint16_t C_ParserActionRE::NormaliseDistance(float d, float low, float high) {
  const double width = static_cast<double>(high) - low;
  if (width == 0.0 || !std::isfinite(width)) return 0;
  return clampToUInt16(32768.0 * d / width + 0.5);
}

void C_ParserActionRE::ComponentDeclared(std::uint32_t, std::uint32_t, const char*) {}

T_ParserHandle C_ParserActionRE::AddPoint(float x, float y) {
  // Pass 1 needs only the number of points, which the list handles carry. In pass 2 the limits in
  // force at this moment are used, so a resolution set later does not move points already added.
  if (!Building()) return 0;
  // Geometry is stored in the normalised space of 32768 x 32768 units.
  m_component.AddPoint(NormaliseCoordinate(x, m_minX, m_maxX), NormaliseCoordinate(y, m_minY, m_maxY));
  return 0;
}

T_ParserHandle C_ParserActionRE::SetRouteDistance(T_ParserHandle point, float distance) {
  if (!Building()) return point;
  // Applies to the point added last, so it must follow that point's AddPoint. The scale is that of
  // the x axis, whatever the route's direction.
  m_component.SetLastDistance(NormaliseDistance(distance, m_minX, m_maxX));
  return point;
}

T_ParserHandle C_ParserActionRE::SetDebounceTime(std::uint32_t milliseconds) {
  // Converted in both passes: pass 1 needs the range error, pass 2 the value.
  const std::uint32_t ticks = TimeToTicks(milliseconds, "DebounceTime");
  if (Building()) {
    m_component.Values().debounceTicks = ticks;
  } else {
    m_declaredDebounceTicks = ticks;  // lines, fields and routes check it against their field
  }
  return 0;
}

T_ParserHandle C_ParserActionRE::SetSmoothingTime(std::uint32_t milliseconds) {
  const std::uint32_t ticks = TimeToTicks(milliseconds, "SmoothingTime");
  if (Building()) m_component.Values().smoothingTicks = ticks;
  return 0;
}

T_ParserHandle C_ParserActionRE::SetSetRelation(std::uint32_t relation) {
  if (Building()) m_component.Values().setRelation = relation;
  return 0;
}

T_ParserHandle C_ParserActionRE::SetObjectSet(std::uint32_t objectPoint) {
  if (Building()) m_component.Values().objectSet = objectPoint;
  return 0;
}

T_ParserHandle C_ParserActionRE::SetDirection(std::uint32_t direction) {
  // Runs outside the Building test on purpose, because the range error is raised in pass 1 and the
  // value is needed in pass 2.
  const std::uint8_t value = OptionByte(direction, "Direction");
  if (Building()) m_component.Values().direction = value;
  return 0;
}

T_ParserHandle C_ParserActionRE::SetMaxGap(std::uint32_t percent) {
  const std::uint8_t value = OptionByte(percent, "MaxGap");
  if (Building()) m_component.Values().maxGap = value;
  return 0;
}

T_ParserHandle C_ParserActionRE::SetMinPercentage(std::uint32_t percent) {
  const std::uint8_t value = OptionByte(percent, "MinPercentage");
  if (Building()) m_component.Values().minPercentage = value;
  return 0;
}

namespace {

// Centre and half-width of a direction range from `from` to `to` degrees, turning counter to
// the scale: a range whose end lies below its start wraps past 0 degrees (350 to 10 is the 20
// degrees around 0).
void directionRange(float from, float to, float& centre, float& halfWidth) {
  // From 350 to 10 the end becomes 370, the centre 360 and the half-width 10. The centre is not
  // brought back below 360: 350 to 30 gives 370. Equal ends give a half-width of 0, not a full
  // circle.
  double end = to;
  if (end < from) end += 360.0;
  centre = static_cast<float>((from + end) / 2.0);
  halfWidth = static_cast<float>((end - from) / 2.0);
}

}  // namespace

T_ParserHandle C_ParserActionRE::SetFlowDirection(const T_ParserNumber& from, const T_ParserNumber& to) {
  if (Building()) {
    T_GeometryValues& v = m_component.Values();
    directionRange(ToFloat(from), ToFloat(to), v.direction1, v.range1);
  }
  return 0;
}

T_ParserHandle C_ParserActionRE::SetSecondFlowDirection(const T_ParserNumber& from, const T_ParserNumber& to) {
  if (Building()) {
    T_GeometryValues& v = m_component.Values();
    directionRange(ToFloat(from), ToFloat(to), v.direction2, v.range2);
  }
  return 0;
}

T_ParserHandle C_ParserActionRE::SetVelocityRange(const T_ParserNumber& lower, const T_ParserNumber& upper) {
  // The velocity analysis is requested only by scripts that state such a range; the bounds
  // themselves matter in pass 2.
  if (!Building()) {
    Flag(kZamObjects);
    Flag(kZamVelocity);
    return 0;
  }
  T_GeometryValues& v = m_component.Values();
  // Open bounds are recognised by their kind, before any conversion. A range from 5 with an open
  // upper end is stored as 5 to 80.
  v.velocityLow = lower.kind == kNumberOpenLower ? 0.0f : ToFloat(lower);
  v.velocityHigh = upper.kind == kNumberOpenUpper ? 80.0f : ToFloat(upper);
  return 0;
}

T_ParserHandle C_ParserActionRE::SetActivityRange(const T_ParserNumber& lower, const T_ParserNumber& upper) {
  if (!Building()) return 0;
  T_GeometryValues& v = m_component.Values();
  v.activityLow = lower.kind == kNumberOpenLower ? 0.0f : ToFloat(lower);
  // An open upper end is stored as 0 here, unlike the 80 of the velocity range: from 5 upward
  // becomes the pair 5 and 0.
  v.activityHigh = upper.kind == kNumberOpenUpper ? 0.0f : ToFloat(upper);
  return 0;
}

T_ParserHandle C_ParserActionRE::SetSizeRange(const T_ParserNumber& lower, const T_ParserNumber& upper) {
  if (!Building()) {
    Flag(kZamObjectSize);
    return 0;
  }
  T_GeometryValues& v = m_component.Values();
  // Open ends are both stored as 0, as for the activity range.
  v.sizeLow = lower.kind == kNumberOpenLower ? 0.0f : ToFloat(lower);
  v.sizeHigh = upper.kind == kNumberOpenUpper ? 0.0f : ToFloat(upper);
  return 0;
}

namespace {

// A percentage bound as 32768 = 100 percent, limited to 0 to 100 percent.
float percentOfFull(const T_ParserNumber& value, float number) {
  // NaN has to be caught here, as both comparisons below are false for it and would let it
  // through.
  if (value.kind == kNumberOpenLower || value.kind == kNumberOpenUpper || std::isnan(number)) return 0.0f;
  if (number < 0.0f) number = 0.0f;
  if (number > 100.0f) number = 100.0f;
  // 50 percent gives 16384; 150 is first cut to 100 and gives 32768.
  return number * 32768.0f / 100.0f;
}

}  // namespace

T_ParserHandle C_ParserActionRE::SetMinConfidence(const T_ParserNumber& value) {
  // A value outside 0 to 100 is limited without an error, so pass 1 has nothing to check.
  if (Building()) m_component.Values().minConfidence = percentOfFull(value, ToFloat(value));
  return 0;
}

T_ParserHandle C_ParserActionRE::SetMinScore(const T_ParserNumber& value) {
  if (Building()) m_component.Values().minScore = percentOfFull(value, ToFloat(value));
  return 0;
}

T_ParserHandle C_ParserActionRE::SetDetectorField(std::uint32_t field) {
  if (!Building()) {
    // The symbol table fills as pass 1 reads on, so the field must be defined earlier in the
    // script than the detector that names it.
    CheckReference(field, kSymbolField);
    return 0;
  }
  m_component.Values().detectorField = static_cast<std::uint16_t>(field);
  return 0;
}

T_ParserHandle C_ParserActionRE::SetCrowdDensityField(std::uint32_t field) {
  // The estimator's record holds the crowd field's number in one byte.
  const std::uint8_t number = OptionByte(field, "CrowdDensityField");
  // Shares detectorField with SetDetectorField, but the number is checked for its size only and
  // not against the fields the script defines.
  if (Building()) m_component.Values().detectorField = number;
  return 0;
}

T_ParserHandle C_ParserActionRE::SetHistogramOption(std::uint32_t which, std::uint32_t hundredths) {
  // 316 selects the similarity; any other code means the outlier value.
  const bool similarity = which == 316;
  if (!Building()) {
    Flag(kZamObjects);
    Flag(kZamColour);
    // 10000 is still accepted. The limit also ensures that the cast to 16 bits in pass 2 loses
    // nothing.
    if (hundredths > 10000) SetSyntaxError(similarity ? "Similarity" : "Outlier", kParserErrValueOutOfRange);
    return 0;
  }
  T_GeometryValues& v = m_component.Values();
  (similarity ? v.similarity : v.outlier) = static_cast<std::uint16_t>(hundredths);
  return 0;
}

T_ParserHandle C_ParserActionRE::SetHistogramColorHsv(std::uint32_t hue, std::uint32_t saturation,
                                                      std::uint32_t value, std::uint32_t weight) {
  std::uint32_t bin = 0;
  const bool converted = m_writer && m_writer->hsvToBin(hue, saturation, value, bin);
  // Colours are added in pass 1 too, as only the running sum shows that the weights of a histogram
  // exceed their limit. A colour that could not be converted is not added.
  const bool added = converted && m_component.AddColour(bin, weight);
  if (!Building()) {
    Flag(kZamObjects);
    Flag(kZamColour);
    // Without a writer no colour can be converted: nothing is written then either.
    if (m_writer && !converted) {
      SetSyntaxError("HSV", kParserErrValueOutOfRange);
    } else if (m_writer && !added) {
      SetSyntaxError("sum of HSV weights", kParserErrValueOutOfRange);
    }
  }
  return 0;
}

T_ParserHandle C_ParserActionRE::SetResolution(T_ParserHandle) {
  // Points are mapped by their distance from the minimum over the frame's extent: a frame
  // without extent would put every point at 0.
  if (!Building() && (m_maxX == m_minX || m_maxY == m_minY)) {
    SetSyntaxError("Resolution", kParserErrValueOutOfRange);
  }
  return 0;
}

T_ParserHandle C_ParserActionRE::SetResolutionMin(float x, float y) {
  // Stored in both passes: pass 1 tests the extent in SetResolution, pass 2 maps the points with
  // these limits.
  m_minX = x;
  m_minY = y;
  return 0;
}

T_ParserHandle C_ParserActionRE::SetResolutionMax(float x, float y) {
  // A maximum of 0 keeps the image's side. One equal to the minimum is taken all the same, so
  // that the statement's check refuses the frame without extent whichever corner comes first.
  if (x != 0.0f) m_maxX = x;
  // Each axis is decided by itself: a maximum of (640, 0) changes the width and keeps the height's
  // limit.
  if (y != 0.0f) m_maxY = y;
  return 0;
}

T_ParserHandle C_ParserActionRE::GetResolutionMin(float& x, float& y) {
  x = m_minX;
  y = m_minY;
  return 0;
}

T_ParserHandle C_ParserActionRE::GetResolutionMax(float& x, float& y) {
  // Gives the limits in force, which are the frame's own sides as long as no other maximum has
  // been set.
  x = m_maxX;
  y = m_maxY;
  return 0;
}
