// An action object that records every grammar action it receives as one line of text
// ("CreateLine(1,h3,h4,0)"), for tests of the parser. Every action that makes something returns
// a fresh handle, written "hN" in later calls, so that tests can follow values through the
// grammar. Attribute names of fewer than 32 characters are accepted, strings and task names
// are kept as the scanner hands them over (quotes removed).
#pragma once

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "common/evtmgr/ParserActionREIfc.h"
#include "common/evtmgr/ParserNumber.h"
#include "common/evtmgr/RuleParser.h"
#include "common/evtmgr/RuleScanner.h"
#include "common/util/ParserMemAlloc.h"

// Stands in for the real actions behind the grammar and turns a parse into text that a test can
// compare. parse() attaches a scanner and runs yyparse(), which calls the overrides; they format
// their arguments with h(), u(), f() and num() and pass the line to rec(), which stores it and
// returns the next handle. Tests then look at calls directly or through called() and callsTo().
// The tuple type getters are the exception: they record nothing and return handles from a range of
// their own. Nothing is reset between parses, so a second parse() on the same object appends and
// goes on numbering.
class RecordingActions : public C_ParserActionREIfc {
 public:
  // In the order in which the parser made the calls. rec() adds one entry and one handle number at
  // a time, so calls[n - 1] is the call that returned hn, as long as no test edits the list. With
  // "AddPoint(1,2)" as the third entry, h3 means that point.
  std::vector<std::string> calls;
  std::vector<std::string> syntaxErrors;  // "line:column message"

  // Parses `text` with a scanner of its own; the parser's result.
  int parse(const char* text) {
    // Has to come before the scanner is created, whose buffers come from the parser allocator.
    C_ParserAllocEvl::s_CreatedOwnMalloc();
    yyscan_t scanner = nullptr;
    // With -1 the parser was not run at all: nothing was recorded, and there is no scanner to
    // destroy.
    if (yylex_init_extra(text, &scanner) != 0) return -1;
    // yyparse() receives only this object, so the scanner must be attached before the call.
    SetScanner(scanner);
    const int result = yyparse(this);
    // Detached before it is destroyed, so that the object, which lives on after the parse, holds
    // no pointer to a freed scanner.
    SetScanner(nullptr);
    yylex_destroy(scanner);
    return result;
  }

  // The recorded calls whose text begins with `prefix`.
  std::vector<std::string> callsTo(const std::string& prefix) const {
    // Include the opening bracket to get a single action: "CreateState" also matches
    // CreateStateExpr and CreateStateChangeEvent, "CreateState(" does not. An empty prefix returns
    // the whole list.
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    }
    return out;
  }
  // Compares the full text, handle numbers included, so an extra action earlier in the rule can
  // shift the numbers and make an expected call miss. It does not tell how often the call was
  // made.
  bool called(const std::string& call) const {
    for (const std::string& c : calls) {
      if (c == call) return true;
    }
    return false;
  }

  const char* InternAttributeName(const char* name) override {
    // 31 characters still pass, 32 give null.
    if (std::strlen(name) >= 32) return nullptr;
    // Stored anew on each call, so the same name seen twice yields two different pointers; compare
    // names by text, not by address.
    kept.emplace_back(name);
    return kept.back().c_str();
  }
  const char* KeepTaskName(const char* text) override { return keep(text); }
  // Goes through keep() like task names, so both lose their quotes and are cut to the same length.
  const char* KeepString(const char* text) override { return keep(text); }

  // Goes to its own list and takes no handle number, so a reported error does not shift the "hN"
  // of later calls. Both line and column are those of the first position.
  int ReportSyntaxError(const T_ParserLocation& l, const char* message) override {
    syntaxErrors.push_back(std::to_string(l.first_line) + ":" + std::to_string(l.first_column) +
                           " " + message);
    return 0;
  }
  int SyntaxErrorAt(const T_ParserLocation& l) override {
    // Unlike ReportSyntaxError() this one lands in calls, uses up a handle number and returns that
    // number, which is never 0.
    return rec("SyntaxErrorAt(" + std::to_string(l.first_line) + ")");
  }

  T_ParserHandle EmptyScript() override { return rec("EmptyScript()"); }
  T_ParserHandle EndScript(T_ParserHandle s) override { return rec("EndScript(" + h(s) + ")"); }
  T_ParserHandle FirstStatement(T_ParserHandle s) override {
    return rec("FirstStatement(" + h(s) + ")");
  }
  // Extending a list gives a new handle as well. The first argument therefore tells which earlier
  // call the grammar took the list from, and a lost or swapped list shows up as a wrong number.
  T_ParserHandle NextStatement(T_ParserHandle l, T_ParserHandle s) override {
    return rec("NextStatement(" + h(l) + "," + h(s) + ")");
  }
  // Operands are written in the order received, so the nesting of a condition can be read back
  // from the handles: for CreateOrCondition(h1,h4), calls[3] shows how the right side was built.
  T_ParserHandle CreateOrCondition(T_ParserHandle a, T_ParserHandle b) override {
    return rec("CreateOrCondition(" + h(a) + "," + h(b) + ")");
  }
  T_ParserHandle CreateAndCondition(T_ParserHandle a, T_ParserHandle b) override {
    return rec("CreateAndCondition(" + h(a) + "," + h(b) + ")");
  }
  T_ParserHandle CreateNotCondition(T_ParserHandle a) override {
    return rec("CreateNotCondition(" + h(a) + ")");
  }

  T_ParserHandle BeginTask(const T_ParserLocation& l, std::uint32_t type, std::uint32_t version,
                           std::uint32_t index, const char* name) override {
    return rec("BeginTask(" + std::to_string(l.first_line) + "," + u(type) + "," + u(version) +
               "," + u(index) + "," + (name ? name : "null") + ")");
  }
  T_ParserHandle EndTask(const T_ParserLocation& l) override {
    // Takes the last line where BeginTask() takes the first, so the pair shows the lines a task
    // spans.
    return rec("EndTask(" + std::to_string(l.last_line) + ")");
  }
  T_ParserHandle AddDetectorDefinition(T_ParserHandle d) override {
    return rec("AddDetectorDefinition(" + h(d) + ")");
  }
  T_ParserHandle AddGeometryDefinition(T_ParserHandle d) override {
    return rec("AddGeometryDefinition(" + h(d) + ")");
  }
  T_ParserHandle AddEventDefinition(T_ParserHandle d) override {
    return rec("AddEventDefinition(" + h(d) + ")");
  }
  T_ParserHandle AddStateDefinition(T_ParserHandle d) override {
    return rec("AddStateDefinition(" + h(d) + ")");
  }
  T_ParserHandle AddCounterDefinition(T_ParserHandle d) override {
    return rec("AddCounterDefinition(" + h(d) + ")");
  }

  // Plain numbers are written bare and handles with their "h", so the two cannot be confused: in
  // "CreateLine(1,h3,h4,0)" the 1 is a number, while the final 0 is a handle that was not set.
  T_ParserHandle CreateLine(std::uint32_t n, T_ParserHandle a, T_ParserHandle b,
                            T_ParserHandle o) override {
    return rec("CreateLine(" + u(n) + "," + h(a) + "," + h(b) + "," + h(o) + ")");
  }
  T_ParserHandle CreateField(std::uint32_t n, T_ParserHandle a, T_ParserHandle b, T_ParserHandle p,
                             T_ParserHandle o) override {
    return rec("CreateField(" + u(n) + "," + h(a) + "," + h(b) + "," + h(p) + "," + h(o) + ")");
  }
  T_ParserHandle CreateRoute(std::uint32_t n, T_ParserHandle p, T_ParserHandle o) override {
    return rec("CreateRoute(" + u(n) + "," + h(p) + "," + h(o) + ")");
  }
  T_ParserHandle CreateFlowDetector(std::uint32_t n) override {
    return rec("CreateFlowDetector(" + u(n) + ")");
  }
  T_ParserHandle CreateMotionDetector(std::uint32_t n) override {
    return rec("CreateMotionDetector(" + u(n) + ")");
  }
  T_ParserHandle CreateBestFaceDetector(std::uint32_t n) override {
    return rec("CreateBestFaceDetector(" + u(n) + ")");
  }
  T_ParserHandle CreateCrowdDensityEstimator(std::uint32_t n) override {
    return rec("CreateCrowdDensityEstimator(" + u(n) + ")");
  }
  // T_ParserNumber arguments keep their kind in the text, as in
  // "CreateCounterFlowDetector(1,1:45,3:0.5)", so a test notices when a fraction arrives as an
  // integer.
  T_ParserHandle CreateCounterFlowDetector(std::uint32_t n, const T_ParserNumber& a,
                                           const T_ParserNumber& b) override {
    return rec("CreateCounterFlowDetector(" + u(n) + "," + num(a) + "," + num(b) + ")");
  }
  T_ParserHandle CreateLoitering(std::uint32_t n, std::uint32_t r, std::uint32_t t) override {
    return rec("CreateLoitering(" + u(n) + "," + u(r) + "," + u(t) + ")");
  }
  T_ParserHandle CreateColorHistogram(std::uint32_t n, T_ParserHandle c,
                                      T_ParserHandle o) override {
    return rec("CreateColorHistogram(" + u(n) + "," + h(c) + "," + h(o) + ")");
  }
  T_ParserHandle AddLineOption(T_ParserHandle l, T_ParserHandle o) override {
    return rec("AddLineOption(" + h(l) + "," + h(o) + ")");
  }
  T_ParserHandle AddFieldOption(T_ParserHandle l, T_ParserHandle o) override {
    return rec("AddFieldOption(" + h(l) + "," + h(o) + ")");
  }
  T_ParserHandle AddRouteOption(T_ParserHandle l, T_ParserHandle o) override {
    return rec("AddRouteOption(" + h(l) + "," + h(o) + ")");
  }
  T_ParserHandle FirstRoutePoints(T_ParserHandle a, T_ParserHandle b) override {
    return rec("FirstRoutePoints(" + h(a) + "," + h(b) + ")");
  }
  T_ParserHandle NextRoutePoint(T_ParserHandle l, T_ParserHandle p) override {
    return rec("NextRoutePoint(" + h(l) + "," + h(p) + ")");
  }
  // A plain float has no kind prefix, so 2 and 2.0 both read "2" here.
  T_ParserHandle SetRouteDistance(T_ParserHandle p, float d) override {
    return rec("SetRouteDistance(" + h(p) + "," + f(d) + ")");
  }
  T_ParserHandle FirstFieldPoint(T_ParserHandle p) override {
    return rec("FirstFieldPoint(" + h(p) + ")");
  }
  T_ParserHandle NextFieldPoint(T_ParserHandle l, T_ParserHandle p) override {
    return rec("NextFieldPoint(" + h(l) + "," + h(p) + ")");
  }
  // Points take a handle like any other action, so a line or field names its corners by the
  // AddPoint() calls that made them.
  T_ParserHandle AddPoint(float x, float y) override {
    return rec("AddPoint(" + f(x) + "," + f(y) + ")");
  }
  T_ParserHandle SetDebounceTime(std::uint32_t ms) override {
    return rec("SetDebounceTime(" + u(ms) + ")");
  }
  T_ParserHandle SetSmoothingTime(std::uint32_t ms) override {
    return rec("SetSmoothingTime(" + u(ms) + ")");
  }
  T_ParserHandle SetSetRelation(std::uint32_t v) override {
    return rec("SetSetRelation(" + u(v) + ")");
  }
  T_ParserHandle SetObjectSet(std::uint32_t v) override {
    return rec("SetObjectSet(" + u(v) + ")");
  }
  T_ParserHandle SetDirection(std::uint32_t v) override {
    return rec("SetDirection(" + u(v) + ")");
  }
  T_ParserHandle SetMaxGap(std::uint32_t v) override { return rec("SetMaxGap(" + u(v) + ")"); }
  T_ParserHandle SetMinPercentage(std::uint32_t v) override {
    return rec("SetMinPercentage(" + u(v) + ")");
  }
  // Both limits go through num(), so -12 is written "2:-12" and not as the large unsigned number
  // that shares its bits.
  T_ParserHandle SetFlowDirection(const T_ParserNumber& a, const T_ParserNumber& b) override {
    return rec("SetFlowDirection(" + num(a) + "," + num(b) + ")");
  }
  T_ParserHandle SetSecondFlowDirection(const T_ParserNumber& a, const T_ParserNumber& b) override {
    return rec("SetSecondFlowDirection(" + num(a) + "," + num(b) + ")");
  }
  T_ParserHandle SetVelocityRange(const T_ParserNumber& a, const T_ParserNumber& b) override {
    return rec("SetVelocityRange(" + num(a) + "," + num(b) + ")");
  }
  T_ParserHandle SetActivityRange(const T_ParserNumber& a, const T_ParserNumber& b) override {
    return rec("SetActivityRange(" + num(a) + "," + num(b) + ")");
  }
  T_ParserHandle SetSizeRange(const T_ParserNumber& a, const T_ParserNumber& b) override {
    return rec("SetSizeRange(" + num(a) + "," + num(b) + ")");
  }
  T_ParserHandle SetMinConfidence(const T_ParserNumber& v) override {
    return rec("SetMinConfidence(" + num(v) + ")");
  }
  T_ParserHandle SetMinScore(const T_ParserNumber& v) override {
    return rec("SetMinScore(" + num(v) + ")");
  }
  T_ParserHandle SetDetectorField(std::uint32_t v) override {
    return rec("SetDetectorField(" + u(v) + ")");
  }
  T_ParserHandle SetCrowdDensityField(std::uint32_t v) override {
    return rec("SetCrowdDensityField(" + u(v) + ")");
  }
  T_ParserHandle AddHistogramOption(T_ParserHandle l, T_ParserHandle o) override {
    return rec("AddHistogramOption(" + h(l) + "," + h(o) + ")");
  }
  // Both arguments are bare numbers: the first tells which option is set, the second is its value,
  // so a swap is visible only when they differ.
  T_ParserHandle SetHistogramOption(std::uint32_t w, std::uint32_t v) override {
    return rec("SetHistogramOption(" + u(w) + "," + u(v) + ")");
  }
  T_ParserHandle BeginColorList(T_ParserHandle c) override {
    return rec("BeginColorList(" + h(c) + ")");
  }
  T_ParserHandle AddHistogramColor(T_ParserHandle l, T_ParserHandle c) override {
    return rec("AddHistogramColor(" + h(l) + "," + h(c) + ")");
  }
  // A parameter called h would hide the helper h() inside this method, hence hh.
  T_ParserHandle SetHistogramColorHsv(std::uint32_t hh, std::uint32_t s, std::uint32_t v,
                                      std::uint32_t w) override {
    return rec("SetHistogramColorHsv(" + u(hh) + "," + u(s) + "," + u(v) + "," + u(w) + ")");
  }

  // The third argument is the only handle; in "CreateState(128,1,h5,0)" the others are plain
  // numbers.
  T_ParserHandle CreateState(std::uint32_t t, std::uint32_t n, T_ParserHandle c,
                             std::uint32_t e) override {
    return rec("CreateState(" + u(t) + "," + u(n) + "," + h(c) + "," + u(e) + ")");
  }
  T_ParserHandle CreateEvent(std::uint32_t k, std::uint32_t n, T_ParserHandle x,
                             std::uint32_t e) override {
    return rec("CreateEvent(" + u(k) + "," + u(n) + "," + h(x) + "," + u(e) + ")");
  }
  T_ParserHandle CreateBasicEvent(std::uint32_t k, std::uint32_t n) override {
    return rec("CreateBasicEvent(" + u(k) + "," + u(n) + ")");
  }
  T_ParserHandle CreateObjectEvent(std::uint32_t k) override {
    return rec("CreateObjectEvent(" + u(k) + ")");
  }
  T_ParserHandle CreateStateChangeEvent(std::uint32_t t, std::uint32_t s,
                                        std::uint32_t n) override {
    return rec("CreateStateChangeEvent(" + u(t) + "," + u(s) + "," + u(n) + ")");
  }
  T_ParserHandle CreateBeforeEvent(T_ParserHandle a, std::uint32_t lo, std::uint32_t hi,
                                   std::uint32_t neg, T_ParserHandle b, T_ParserHandle w,
                                   T_ParserHandle e) override {
    // Written in parameter order: first event, lower and upper limit, negation flag, second event,
    // then two more handles. "CreateBeforeEvent(h1,0,5,1,h2,0,0)" has limits 0 and 5, the flag set
    // and both trailing handles empty.
    return rec("CreateBeforeEvent(" + h(a) + "," + u(lo) + "," + u(hi) + "," + u(neg) + "," + h(b) +
               "," + h(w) + "," + h(e) + ")");
  }
  T_ParserHandle CreateOrEvent(T_ParserHandle a, T_ParserHandle b) override {
    return rec("CreateOrEvent(" + h(a) + "," + h(b) + ")");
  }
  T_ParserHandle CreateWhereEvent(T_ParserHandle e, T_ParserHandle c, T_ParserHandle b) override {
    return rec("CreateWhereEvent(" + h(e) + "," + h(c) + "," + h(b) + ")");
  }
  // Tuple types are recorded as "t<kind>" so that scope calls show where they came from.
  T_ParserHandle GetEventTupleType(std::uint32_t k) override { return tuple("e" + u(k)); }
  // The letter s keeps state types apart from event kinds with the same number: type 128 reads
  // "ts128", while event kind 128 would read "te128".
  T_ParserHandle GetStateTupleType(std::uint32_t t) override { return tuple("s" + u(t)); }
  T_ParserHandle SetTupleCount(std::uint32_t c) override {
    return rec("SetTupleCount(" + u(c) + ")");
  }
  T_ParserHandle SetFirstTupleType(T_ParserHandle t) override {
    return rec("SetFirstTupleType(" + h(t) + ")");
  }
  T_ParserHandle SetSecondTupleType(T_ParserHandle t) override {
    return rec("SetSecondTupleType(" + h(t) + ")");
  }

  T_ParserHandle CreateAttributeRef(std::uint32_t s, const char* n) override {
    // The name is copied into the recorded text, so the entry stays valid whatever happens to the
    // pointer. A null name is written as "null" instead of being appended.
    return rec("CreateAttributeRef(" + u(s) + "," + (n ? n : "null") + ")");
  }
  T_ParserHandle CreateInsideAreaExpr(std::uint32_t n, T_ParserHandle o) override {
    return rec("CreateInsideAreaExpr(" + u(n) + "," + h(o) + ")");
  }
  T_ParserHandle CreateDetectedFlowExpr(std::uint32_t n) override {
    return rec("CreateDetectedFlowExpr(" + u(n) + ")");
  }
  T_ParserHandle CreateDetectedMotionExpr(std::uint32_t n) override {
    return rec("CreateDetectedMotionExpr(" + u(n) + ")");
  }
  T_ParserHandle CreateCrowdDensityExpr(std::uint32_t n) override {
    return rec("CreateCrowdDensityExpr(" + u(n) + ")");
  }
  T_ParserHandle CreateIsLoiteringExpr(std::uint32_t n, T_ParserHandle o) override {
    return rec("CreateIsLoiteringExpr(" + u(n) + "," + h(o) + ")");
  }
  T_ParserHandle CreateSimilarToColorExpr(std::uint32_t n, T_ParserHandle o) override {
    return rec("CreateSimilarToColorExpr(" + u(n) + "," + h(o) + ")");
  }
  T_ParserHandle CreateHasAttributeExpr(std::uint32_t c, T_ParserHandle o) override {
    return rec("CreateHasAttributeExpr(" + u(c) + "," + h(o) + ")");
  }
  T_ParserHandle CreateHasClassExpr(std::uint32_t c) override {
    return rec("CreateHasClassExpr(" + u(c) + ")");
  }
  T_ParserHandle CreateHadClassExpr(std::uint32_t c) override {
    return rec("CreateHadClassExpr(" + u(c) + ")");
  }
  T_ParserHandle CreateObjectStateExpr(std::uint32_t n, T_ParserHandle o) override {
    return rec("CreateObjectStateExpr(" + u(n) + "," + h(o) + ")");
  }
  T_ParserHandle CreateVideoErrorExpr(std::uint32_t c) override {
    return rec("CreateVideoErrorExpr(" + u(c) + ")");
  }
  T_ParserHandle CreateSimpleStateExpr(std::uint32_t n) override {
    return rec("CreateSimpleStateExpr(" + u(n) + ")");
  }
  T_ParserHandle CreateConstCondition(std::uint32_t v) override {
    return rec("CreateConstCondition(" + u(v) + ")");
  }
  T_ParserHandle CreateWithinExpr(T_ParserHandle e, T_ParserHandle r) override {
    return rec("CreateWithinExpr(" + h(e) + "," + h(r) + ")");
  }
  T_ParserHandle CreateRange(const T_ParserNumber& a, const T_ParserNumber& b) override {
    // The ends may differ in kind, as in "CreateRange(1:0,3:2.5)", and each is written with its
    // own.
    return rec("CreateRange(" + num(a) + "," + num(b) + ")");
  }
  T_ParserHandle CreateAttributeExpr(std::uint32_t c, T_ParserHandle o) override {
    return rec("CreateAttributeExpr(" + u(c) + "," + h(o) + ")");
  }
  // Takes two bare numbers and no handle, unlike CreateAttributeExpr(), whose second argument is a
  // handle.
  T_ParserHandle CreateStateExpr(std::uint32_t c, std::uint32_t n) override {
    return rec("CreateStateExpr(" + u(c) + "," + u(n) + ")");
  }
  T_ParserHandle CreateNotEqualExpr(T_ParserHandle a, T_ParserHandle b) override {
    return rec("CreateNotEqualExpr(" + h(a) + "," + h(b) + ")");
  }
  T_ParserHandle CreateEqualExpr(T_ParserHandle a, T_ParserHandle b) override {
    return rec("CreateEqualExpr(" + h(a) + "," + h(b) + ")");
  }
  T_ParserHandle CreateConstExpr(const T_ParserNumber& n) override {
    // The only trace of a literal in an expression; a surrounding comparison shows just its
    // handle, as in "CreateEqualExpr(h1,h2)".
    return rec("CreateConstExpr(" + num(n) + ")");
  }

  T_ParserHandle SetPtz(float a, float b, float c) override {
    return rec("SetPtz(" + f(a) + "," + f(b) + "," + f(c) + ")");
  }
  T_ParserHandle SetResolution(T_ParserHandle i) override {
    return rec("SetResolution(" + h(i) + ")");
  }
  T_ParserHandle FirstResolutionItem(T_ParserHandle i) override {
    return rec("FirstResolutionItem(" + h(i) + ")");
  }
  // Minimum and maximum arrive as separate items with handles of their own, and this call shows
  // the order in which they were joined.
  T_ParserHandle NextResolutionItem(T_ParserHandle l, T_ParserHandle i) override {
    return rec("NextResolutionItem(" + h(l) + "," + h(i) + ")");
  }
  T_ParserHandle SetResolutionMin(float x, float y) override {
    return rec("SetResolutionMin(" + f(x) + "," + f(y) + ")");
  }
  T_ParserHandle SetResolutionMax(float x, float y) override {
    return rec("SetResolutionMax(" + f(x) + "," + f(y) + ")");
  }

  T_ParserHandle BeginCounterOptions() override { return rec("BeginCounterOptions()"); }
  // Has the same argument list as SetCounterExpr() below, so only the recorded name tells which of
  // the two the grammar chose.
  T_ParserHandle SetCounterState(std::uint32_t n, T_ParserHandle e, std::uint32_t x) override {
    return rec("SetCounterState(" + u(n) + "," + h(e) + "," + u(x) + ")");
  }
  T_ParserHandle SetCounterExpr(std::uint32_t n, T_ParserHandle e, std::uint32_t x) override {
    return rec("SetCounterExpr(" + u(n) + "," + h(e) + "," + u(x) + ")");
  }
  T_ParserHandle CreateLimitOption(T_ParserHandle r) override {
    return rec("CreateLimitOption(" + h(r) + ")");
  }
  T_ParserHandle CreateCounterExpr(std::uint32_t c, std::uint32_t n) override {
    return rec("CreateCounterExpr(" + u(c) + "," + u(n) + ")");
  }
  // For a chain such as a - b + c the handles reveal the grouping: the result of the inner call
  // appears as an operand of the outer one.
  T_ParserHandle CreateAddExpr(T_ParserHandle a, T_ParserHandle b) override {
    return rec("CreateAddExpr(" + h(a) + "," + h(b) + ")");
  }
  T_ParserHandle CreateSubExpr(T_ParserHandle a, T_ParserHandle b) override {
    return rec("CreateSubExpr(" + h(a) + "," + h(b) + ")");
  }
  T_ParserHandle SetCounterMode(std::uint32_t m) override {
    return rec("SetCounterMode(" + u(m) + ")");
  }
  T_ParserHandle CounterOption(T_ParserHandle o) override {
    return rec("CounterOption(" + h(o) + ")");
  }
  T_ParserHandle AddCounterOption(T_ParserHandle l, T_ParserHandle o) override {
    return rec("AddCounterOption(" + h(l) + "," + h(o) + ")");
  }
  T_ParserHandle SetTimeInterval(std::uint32_t v) override {
    return rec("SetTimeInterval(" + u(v) + ")");
  }
  T_ParserHandle CounterDisplayOption(T_ParserHandle o) override {
    return rec("CounterDisplayOption(" + h(o) + ")");
  }
  T_ParserHandle SetCounterText(const char* t) override {
    // The explicit std::string is needed because two C strings cannot be joined with +. Null is
    // written as a word here too.
    return rec(std::string("SetCounterText(") + (t ? t : "null") + ")");
  }
  T_ParserHandle SetCounterPosition(float x, float y) override {
    return rec("SetCounterPosition(" + f(x) + "," + f(y) + ")");
  }
  T_ParserHandle SetCounterColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
    // u() widens the bytes to 32 bits, so they appear as numbers: "SetCounterColor(255,0,10)".
    return rec("SetCounterColor(" + u(r) + "," + u(g) + "," + u(b) + ")");
  }

 private:
  T_ParserHandle rec(const std::string& call) {
    calls.push_back(call);
    // Counts up before returning, so the first handle is 1. That leaves 0 free for "nothing",
    // which h() writes without a prefix.
    return ++nextHandle;
  }
  T_ParserHandle tuple(const std::string& name) {
    tuples.push_back(name);
    // The name is already stored at this point, hence the minus one: the first tuple gets 1000000,
    // the second 1000001. Asking for the same type again gives a new handle but the same text.
    return kTupleBase + tuples.size() - 1;
  }
  std::string h(T_ParserHandle handle) const {
    if (handle == 0) return "0";
    // The upper bound keeps the index inside the list. With the names e2 and s128 stored, 1000001
    // reads "ts128", while 1000002 falls through to "h1000002". Handles are not checked against
    // those really given out.
    if (handle >= kTupleBase && handle < kTupleBase + tuples.size())
      return "t" + tuples[handle - kTupleBase];
    return "h" + std::to_string(handle);
  }
  static std::string u(std::uint32_t v) { return std::to_string(v); }
  static std::string f(float v) {
    char text[32];
    // %g drops trailing zeros and keeps six significant digits, so 1.50 reads "1.5" and 1234567
    // reads "1.23457e+06". Floats that differ only beyond that look the same in a recorded call.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
  }
  static std::string num(const T_ParserNumber& n) {
    // The value field holds the bits of the float, so it must be reinterpreted, not converted.
    // Float and negative numbers have their kind written out as a literal; these texts follow the
    // same "kind:value" form that the scanner tests use.
    if (n.kind == kNumberFloat) return "3:" + f(parserFloatBits(n.value));
    if (n.kind == kNumberNegative) return "2:" + std::to_string(static_cast<std::int32_t>(n.value));
    return std::to_string(n.kind) + ":" + std::to_string(n.value);
  }
  const char* keep(const char* text) {
    std::string copy;
    // The limit counts characters that are kept, so quotes do not use it up: 70 letters are cut to
    // 63, while 63 letters inside quotes stay whole. The text must not be null, as it is read at
    // once.
    for (const char* p = text; *p && copy.size() < 63; ++p) {
      // Quotes are dropped wherever they stand, not just at the two ends.
      if (*p != '"') copy += *p;
    }
    kept.push_back(copy);
    return kept.back().c_str();
  }

  // Separates the two handle ranges. rec() counts from 1, so the ranges would meet only after a
  // million recorded calls, at which point h() could take a recorded handle for a tuple.
  static constexpr T_ParserHandle kTupleBase = 1000000;
  T_ParserHandle nextHandle = 0;
  // A handle minus kTupleBase is the index here, so entries must not be removed or reordered while
  // handles to them are in use.
  std::vector<std::string> tuples;
  // Owns the text behind the pointers handed to the scanner and the tokens. It has to be a deque:
  // adding at the end leaves the existing strings in place, whereas a growing vector would move
  // them, and short strings keep their characters inside the object itself. The pointers stay
  // valid until this object is destroyed.
  std::deque<std::string> kept;
};
