// The rule-engine builder: the semantic actions that turn a task script into the rule engine's
// input. It parses the same text twice. Pass 1 declares and checks (symbol table, references,
// ranges, types), sets the analysis kinds and measures the condition memory; every error is
// formatted into the caller's error buffer and fails the pass. Pass 2 writes the geometry as
// small configuration blocks into the world state's geometry component and builds the operator
// trees, states, condition trees and counter expressions.
//
// Calling order: construct, Init, Parse (pass 1); when GetPass() is still 1: PrepareBuild,
// SetPass(2), Parse (pass 2); then GetZamTypes, IsGeometryOk, WriteExternalStateMasks, take the
// events, states and counter states, Release. Every parse runs under the parser lock.
#pragma once

#include <cstdint>

#include "common/evtmgr/ParserActionREIfc.h"
#include "common/evtmgr/ZamTypes.h"
#include "common/rule_engine/GeometryBlockWriter.h"

class C_CondNode;
class C_CounterState;
class C_EventTupleInfo;
class C_MMgrRuleStates;
class C_Node;
class C_NumNode;
class C_ParserErrorMsg;
class C_ParserStringMgr;
class C_RootNode;
class C_SemanticCheckRE;
class C_State;
class C_SymTab;
class C_VCDGeometryComponentIfc;

class C_ParserActionRE : public C_ParserActionREIfc, public C_ZamTypes {
 public:
  // Pass counter values.
  static constexpr int kPassFailed = 0;
  static constexpr int kPassDeclare = 1;
  static constexpr int kPassBuild = 2;
  // Limits of the script's numbers.
  static constexpr std::uint32_t kMaxDefinitionNumber = 32;
  static constexpr std::uint32_t kMaxExternalNumber = 16;
  static constexpr std::uint32_t kMaxCounterStates = 32;
  // Frame of a script without "Resolution" and without a writer.
  static constexpr std::uint32_t kDefaultFrameWidth = 176;
  static constexpr std::uint32_t kDefaultFrameHeight = 144;
  // Binary operators ("or", "and", "+", "-") in one definition: the trees they build are
  // walked recursively, so a longer chain is refused instead of exhausting the stack.
  static constexpr std::uint32_t kMaxOperatorsPerDefinition = 256;

  // What one kind of geometry or detector definition declares and writes.
  struct T_ComponentKind;

  C_ParserActionRE();
  ~C_ParserActionRE() override;

  // Creates the error holder over the caller's buffer (cleared), the string manager, the tuple
  // information, the symbol table and the semantic check, and keeps the writer (null: nothing
  // is written in pass 2). With a writer the frame maximum is its image size. 1, or 0 when an
  // allocation fails (or the parser allocator cannot be created).
  int Init(char* errorBuffer, std::uint32_t errorBufferSize, C_VCDGeometryComponentIfc* writer);
  // One pass over `text`: clears the symbol table, scans and parses. The parser's result, or 1
  // (and a failed pass) when there is no text or the scanner could not be created; GetPass()
  // tells the outcome of the pass.
  virtual int Parse(const char* text);
  // After a successful pass 1: lists for the counted events and states and the condition
  // memory; the counts restart for pass 2. 1, or 0 when memory runs out.
  int PrepareBuild();
  // After pass 2: the external object-state and simple-state masks go to the writer.
  void WriteExternalStateMasks();
  // Deletes the event trees and the parsing helpers; states, counter states and the condition
  // memory stay for the rule engine.
  void Release();

  // Records an error (code of ParserErrorCodes.h, text for its message) at the global parse
  // position and fails the pass.
  virtual void SetSyntaxError(const char* text, int code);
  // Sets the frame maximum (the frame's width and height in pixels).
  virtual void SetFrameSize(std::uint32_t width, std::uint32_t height);

  int GetPass() const { return m_pass; }
  void SetPass(int pass) { m_pass = pass; }
  // False when a geometry component could not be written or a node could not be built in
  // pass 2; the compilation must then fail.
  bool IsGeometryOk() const { return m_geometryOk != 0; }

  // The event definitions (roots of operator trees), states and counter states of pass 2.
  // A bad index gives null (traced).
  std::uint32_t GetEventCount() const { return m_eventCount; }
  C_RootNode* GetEventDefinition(std::uint32_t index) const;
  std::uint32_t GetStateCount() const { return m_stateCount; }
  C_State* GetState(std::uint32_t index) const;
  C_State* GetStateByKey(std::uint32_t key) const;
  std::uint32_t GetCounterStateCount() const { return m_counterExprCount; }
  C_CounterState* GetCounterState(std::uint32_t index) const;
  // Bytes of condition memory that pass 1 measured (and pass 2 placed).
  std::uint32_t GetConditionMemorySize() const { return m_conditionBytes; }
  // The condition memory that pass 2 placed into (null when pass 1 measured nothing).
  const C_MMgrRuleStates* GetConditionMemory() const { return m_ruleStates; }
  // Number of operator nodes pass 2 created.
  std::uint32_t GetOperatorNodeCount() const { return m_nodeCount; }

  // The script frame.
  float GetFrameMinX() const { return m_minX; }
  float GetFrameMinY() const { return m_minY; }
  float GetFrameMaxX() const { return m_maxX; }
  float GetFrameMaxY() const { return m_maxY; }

  // ---- Actions of the parser ----
  const char* InternAttributeName(const char* name) override;
  int ReportSyntaxError(const T_ParserLocation& location, const char* message) override;
  int ReportUnexpected(const T_ParserLocation& location, int token, const char* text) override;
  const char* KeepTaskName(const char* quotedText) override;
  const char* KeepString(const char* text) override;
  T_ParserHandle BeginTask(const T_ParserLocation& location, std::uint32_t type,
                           std::uint32_t version, std::uint32_t index, const char* name) override;

  T_ParserHandle CreateLine(std::uint32_t number, T_ParserHandle first, T_ParserHandle second,
                            T_ParserHandle options) override;
  T_ParserHandle CreateField(std::uint32_t number, T_ParserHandle first, T_ParserHandle second,
                             T_ParserHandle points, T_ParserHandle options) override;
  T_ParserHandle CreateRoute(std::uint32_t number, T_ParserHandle points,
                             T_ParserHandle options) override;
  T_ParserHandle CreateFlowDetector(std::uint32_t number) override;
  T_ParserHandle CreateMotionDetector(std::uint32_t number) override;
  T_ParserHandle CreateBestFaceDetector(std::uint32_t number) override;
  T_ParserHandle CreateCrowdDensityEstimator(std::uint32_t number) override;
  T_ParserHandle CreateCounterFlowDetector(std::uint32_t number, const T_ParserNumber& window,
                                           const T_ParserNumber& range) override;
  T_ParserHandle CreateLoitering(std::uint32_t number, std::uint32_t radius,
                                 std::uint32_t milliseconds) override;
  T_ParserHandle CreateColorHistogram(std::uint32_t number, T_ParserHandle colours,
                                      T_ParserHandle options) override;
  T_ParserHandle FirstRoutePoints(T_ParserHandle first, T_ParserHandle second) override;
  T_ParserHandle NextRoutePoint(T_ParserHandle points, T_ParserHandle point) override;
  T_ParserHandle SetRouteDistance(T_ParserHandle point, float distance) override;
  T_ParserHandle FirstFieldPoint(T_ParserHandle point) override;
  T_ParserHandle NextFieldPoint(T_ParserHandle points, T_ParserHandle point) override;
  T_ParserHandle AddPoint(float x, float y) override;
  T_ParserHandle SetDebounceTime(std::uint32_t milliseconds) override;
  T_ParserHandle SetSmoothingTime(std::uint32_t milliseconds) override;
  T_ParserHandle SetSetRelation(std::uint32_t relation) override;
  T_ParserHandle SetObjectSet(std::uint32_t objectPoint) override;
  T_ParserHandle SetDirection(std::uint32_t direction) override;
  T_ParserHandle SetMaxGap(std::uint32_t percent) override;
  T_ParserHandle SetMinPercentage(std::uint32_t percent) override;
  T_ParserHandle SetFlowDirection(const T_ParserNumber& from, const T_ParserNumber& to) override;
  T_ParserHandle SetSecondFlowDirection(const T_ParserNumber& from, const T_ParserNumber& to) override;
  T_ParserHandle SetVelocityRange(const T_ParserNumber& lower, const T_ParserNumber& upper) override;
  T_ParserHandle SetActivityRange(const T_ParserNumber& lower, const T_ParserNumber& upper) override;
  T_ParserHandle SetSizeRange(const T_ParserNumber& lower, const T_ParserNumber& upper) override;
  T_ParserHandle SetMinConfidence(const T_ParserNumber& value) override;
  T_ParserHandle SetMinScore(const T_ParserNumber& value) override;
  T_ParserHandle SetDetectorField(std::uint32_t field) override;
  T_ParserHandle SetCrowdDensityField(std::uint32_t field) override;
  T_ParserHandle SetHistogramOption(std::uint32_t which, std::uint32_t hundredths) override;
  T_ParserHandle SetHistogramColorHsv(std::uint32_t hue, std::uint32_t saturation,
                                      std::uint32_t value, std::uint32_t weight) override;
  T_ParserHandle SetResolution(T_ParserHandle items) override;
  T_ParserHandle SetResolutionMin(float x, float y) override;
  T_ParserHandle SetResolutionMax(float x, float y) override;
  T_ParserHandle GetResolutionMin(float& x, float& y) override;
  T_ParserHandle GetResolutionMax(float& x, float& y) override;

  T_ParserHandle CreateState(std::uint32_t type, std::uint32_t number, T_ParserHandle condition,
                             std::uint32_t external) override;
  T_ParserHandle CreateEvent(std::uint32_t kind, std::uint32_t number, T_ParserHandle expression,
                             std::uint32_t external) override;
  T_ParserHandle CreateBasicEvent(std::uint32_t kind, std::uint32_t number) override;
  T_ParserHandle CreateObjectEvent(std::uint32_t kind) override;
  T_ParserHandle CreateStateChangeEvent(std::uint32_t trigger, std::uint32_t stateType,
                                        std::uint32_t number) override;
  T_ParserHandle CreateBeforeEvent(T_ParserHandle first, std::uint32_t lowerMs,
                                   std::uint32_t upperMs, std::uint32_t negated,
                                   T_ParserHandle second, T_ParserHandle condition,
                                   T_ParserHandle blockEnd) override;
  T_ParserHandle CreateOrEvent(T_ParserHandle left, T_ParserHandle right) override;
  T_ParserHandle CreateWhereEvent(T_ParserHandle event, T_ParserHandle condition,
                                  T_ParserHandle blockEnd) override;
  T_ParserHandle GetEventTupleType(std::uint32_t kind) override;
  T_ParserHandle GetStateTupleType(std::uint32_t type) override;
  T_ParserHandle SetTupleCount(std::uint32_t count) override;
  T_ParserHandle SetFirstTupleType(T_ParserHandle tuple) override;
  T_ParserHandle SetSecondTupleType(T_ParserHandle tuple) override;

  T_ParserHandle CreateAttributeRef(std::uint32_t selector, const char* name) override;
  T_ParserHandle CreateOrCondition(T_ParserHandle left, T_ParserHandle right) override;
  T_ParserHandle CreateAndCondition(T_ParserHandle left, T_ParserHandle right) override;
  T_ParserHandle CreateNotCondition(T_ParserHandle operand) override;
  T_ParserHandle CreateInsideAreaExpr(std::uint32_t field, T_ParserHandle object) override;
  T_ParserHandle CreateDetectedFlowExpr(std::uint32_t detector) override;
  T_ParserHandle CreateDetectedMotionExpr(std::uint32_t detector) override;
  T_ParserHandle CreateCrowdDensityExpr(std::uint32_t estimator) override;
  T_ParserHandle CreateIsLoiteringExpr(std::uint32_t detector, T_ParserHandle object) override;
  T_ParserHandle CreateSimilarToColorExpr(std::uint32_t histogram, T_ParserHandle object) override;
  T_ParserHandle CreateHasAttributeExpr(std::uint32_t code, T_ParserHandle object) override;
  T_ParserHandle CreateHasClassExpr(std::uint32_t classes) override;
  T_ParserHandle CreateHadClassExpr(std::uint32_t classes) override;
  T_ParserHandle CreateObjectStateExpr(std::uint32_t state, T_ParserHandle object) override;
  T_ParserHandle CreateVideoErrorExpr(std::uint32_t code) override;
  T_ParserHandle CreateSimpleStateExpr(std::uint32_t state) override;
  T_ParserHandle CreateConstCondition(std::uint32_t value) override;
  T_ParserHandle CreateWithinExpr(T_ParserHandle expression, T_ParserHandle range) override;
  T_ParserHandle CreateRange(const T_ParserNumber& lower, const T_ParserNumber& upper) override;
  T_ParserHandle CreateAttributeExpr(std::uint32_t code, T_ParserHandle object) override;
  T_ParserHandle CreateStateExpr(std::uint32_t code, std::uint32_t number) override;
  T_ParserHandle CreateNotEqualExpr(T_ParserHandle left, T_ParserHandle right) override;
  T_ParserHandle CreateEqualExpr(T_ParserHandle left, T_ParserHandle right) override;
  T_ParserHandle CreateConstExpr(const T_ParserNumber& number) override;

  T_ParserHandle SetCounterState(std::uint32_t number, T_ParserHandle event,
                                 std::uint32_t external) override;
  T_ParserHandle SetCounterExpr(std::uint32_t number, T_ParserHandle expression,
                                std::uint32_t external) override;
  T_ParserHandle CreateLimitOption(T_ParserHandle range) override;
  T_ParserHandle CreateCounterExpr(std::uint32_t code, std::uint32_t counter) override;
  T_ParserHandle CreateAddExpr(T_ParserHandle left, T_ParserHandle right) override;
  T_ParserHandle CreateSubExpr(T_ParserHandle left, T_ParserHandle right) override;
  T_ParserHandle SetCounterMode(std::uint32_t mode) override;
  T_ParserHandle SetCounterText(const char* text) override;

  C_ZamTypes* GetZamTypes() override { return this; }

 protected:
  bool Building() const { return m_pass == kPassBuild; }
  // A geometry or detector definition: pass 1 checks the number, runs `declare` (further
  // checks), raises the kind's flags and defines the number; pass 2 runs `collect` (values
  // taken from the definition itself), then writes the component's record.
  template <typename Declare, typename Collect>
  T_ParserHandle DefineComponent(const T_ComponentKind& kind, std::uint32_t number,
                                 Declare&& declare, Collect&& collect);
  T_ParserHandle DefineComponent(const T_ComponentKind& kind, std::uint32_t number);
  // Called by the declaring pass for every geometry component or detector that the building
  // pass writes: its symbol type, its number and the component's name. Nothing here; the
  // editors' checker weighs the components against what the geometry writer takes.
  virtual void ComponentDeclared(std::uint32_t symbolType, std::uint32_t number, const char* name);
  // A script coordinate in the normalised space of 32768 units over the frame [low, high]: held
  // at the frame's edges, 0 over a frame without extent (a reversed frame mirrors the axis).
  static std::uint16_t NormaliseCoordinate(float v, float low, float high);
  // A route's corridor width in the same space: 32768 * d / (high - low), held within 16 bits.
  static std::uint16_t NormaliseDistance(float d, float low, float high);
  // Common checks of the declaring pass; each reports its error and returns false. A definition
  // whose number is out of range ends there: no further checks, flags, counts or definition.
  bool CheckNumber(std::uint32_t number, std::uint32_t maximum);
  // A byte option of a record: values above 255 are reported as `option` (pass 1) and stored
  // as 0.
  std::uint8_t OptionByte(std::uint32_t value, const char* option);
  // Counts a binary operator of the current definition (pass 1); the one past the limit is
  // reported. EndDefinition starts the count of the next definition.
  void CountOperator();
  void EndDefinition() { m_definitionOperators = 0; }
  void Define(std::uint32_t number, std::uint32_t type);
  bool CheckReference(std::uint32_t number, std::uint32_t type);
  // The object argument of an object condition: "oid" of the tuple in force when none is given.
  T_ParserHandle ObjectArgument(T_ParserHandle object);
  // Adds to the condition memory (declaring pass) the bytes a node of type T takes.
  template <class T>
  void Measure();
  // Places a node in the condition memory (building pass); a failure fails the build.
  template <class T, class... Args>
  T* PlaceNode(Args&&... args);
  // A condition or number node: pass 1 measures it and returns `declared` (the type of a number
  // expression, 0 for a condition); pass 2 places it with `args`.
  template <class T, class... Args>
  T_ParserHandle MeasureOrPlace(T_ParserHandle declared, Args&&... args);
  // A condition on the event's object against a referenced definition (field, loitering
  // detector, colour histogram, object state): both passes. `extra` is a further analysis
  // kind that the condition needs besides objects (kZamObjects itself for none).
  template <class T>
  T_ParserHandle CreateObjectReferenceCondition(std::uint32_t number, std::uint32_t symbolType,
                                                E_ZamType extra, T_ParserHandle object);
  // Allocates an operator node (building pass); a failure fails the build.
  template <class T, class... Args>
  T* NewOperatorNode(Args&&... args);
  // The next operator-node index.
  std::uint32_t NextNodeIndex();
  // Writes a finished component; a refusal is reported with the component's name.
  void FinishComponent(bool written, const char* name, std::uint32_t number);
  // Raises pass-1 flags.
  void Flag(E_ZamType type) { setFlag(type, true); }
  // Clamps a ms time into ticks, reporting an out-of-range time as `option` (pass 1).
  std::uint32_t TimeToTicks(std::uint32_t milliseconds, const char* option);
  // A pass-1 type of two operands that must agree, or 0 after error 18.
  T_ParserHandle AgreeTypes(T_ParserHandle left, T_ParserHandle right);
  T_ParserRange* TakeRange(T_ParserHandle handle);
  void ReleaseTrees();

  int m_pass = kPassDeclare;
  const char* m_text = nullptr;  // the text of the running parse
  C_GeometryBlockWriter m_component;
  C_CounterBlockWriter m_counter;
  std::uint8_t m_geometryOk = 1;
  std::uint32_t m_nodeCount = 0;
  std::uint32_t m_conditionBytes = 0;
  std::uint32_t m_stateCount = 0;
  std::uint32_t m_counterExprCount = 0;
  std::uint32_t m_eventCount = 0;
  std::uint32_t m_stateCapacity = 0;
  std::uint32_t m_eventCapacity = 0;
  C_MMgrRuleStates* m_ruleStates = nullptr;
  C_State** m_states = nullptr;
  C_RootNode** m_events = nullptr;
  C_ParserErrorMsg* m_errors = nullptr;
  C_VCDGeometryComponentIfc* m_writer = nullptr;
  C_ParserStringMgr* m_strings = nullptr;
  C_EventTupleInfo* m_tuples = nullptr;
  C_SymTab* m_symbols = nullptr;
  C_SemanticCheckRE* m_check = nullptr;
  std::uint32_t m_counterMask = 0;
  C_CounterState* m_counterStates[kMaxCounterStates] = {};
  std::uint32_t m_externalObjectStates = 0;
  std::uint32_t m_externalSimpleStates = 0;
  // Pass 1: the debounce time of the definition being read, checked when it ends.
  std::uint32_t m_declaredDebounceTicks = 0;
  std::uint32_t m_definitionOperators = 0;
  // Ranges live from CreateRange to the option or condition that takes them.
  static constexpr int kRangeSlots = 4;
  T_ParserRange m_ranges[kRangeSlots] = {};
  int m_nextRange = 0;
  float m_minX = 0.0f;
  float m_minY = 0.0f;
  float m_maxX = 0.0f;
  float m_maxY = 0.0f;
  std::uint32_t m_width = 0;
  std::uint32_t m_height = 0;
  char m_taskName[64] = {};
  char m_string[64] = {};
};
