// SyntaxChecker: the rule language's semantic actions as the editors use them. One parse of a
// task script checks it and rebuilds the rule-script document's derived state: geometry
// records, parsed tasks, used ids, the Resolution statement's span and frame, and the use of
// geometry by tasks. The grammar, the scanner and the builder's own declaring checks stay as
// they are (the checker runs in a pass of its own, so the builder checks and builds nothing);
// every override does its own work and then calls the builder's action.
//
// Messages go to the document's SyntaxCheckerCallback: syntaxResult marks an error span at
// once, syntaxMessage delivers a statement's message when the statement ends; the message of a
// statement is that of its first error. Problems the checker finds itself (invalid ids, too many
// tasks or geometry items, points outside the frame, colour ranges) are reported and do not
// fail the parse. Syntax errors, the builder's checks and whatever the rule engine would refuse
// when it writes the script into a world state (colours it cannot convert, routes whose
// corridor cannot be built, components beyond the world state's budgets) fail it, and a failed
// parse always delivers a message.
//
// A checker lives for one parse, which runs under the parser lock (ParserLock.h).
#pragma once

#include <cstdint>

#include "common/rule_engine/ParserActionRE.h"
#include "common/rule_engine/colour/HSVHistogramConversion.h"
#include "common/wizard/task_model/GeometryRecord.h"
#include "common/wizard/task_model/SyntaxCheckerCallback.h"
#include "common/wizard/task_model/TaskContent.h"
#include "common/wizard/task_model/TextSpan.h"

class RuleScriptDocument;

class SyntaxChecker : public C_ParserActionRE {
 public:
  static constexpr int kPassCheck = 3;       // the checker's own pass
  static constexpr int kMaxPoints = 32;      // points collected per statement
  static constexpr int kMaxOptions = 32;     // options collected per statement
  static constexpr int kMessageSize = 1024;
  static constexpr int kMaxNameChars = 30;   // task names and counter texts, UTF-16 units
  static constexpr int kNameBufferSize = 3 * kMaxNameChars + 1;
  static constexpr int kKeptStringSize = 256;
  static constexpr int kMaxColours = 8;
  static constexpr int kMaxTasks = 8;

  // Option kinds of a statement.
  enum OptionKind : std::int32_t {
    kOptionDirection = 1,
    kOptionDebounce = 2,  // ms
    kOptionMaxGap = 3,
    kOptionMinPercentage = 4,
    kOptionObjectSet = 6,
    kOptionRelation = 7,
  };

  SyntaxChecker(RuleScriptDocument* document, SyntaxCheckerCallback* callback);
  ~SyntaxChecker() override;

  // The frame of a script without Resolution statement: Min(0, 0) Max(width, height), in the
  // checker and in the document's coordinate frame.
  void setFrameSize(int width, int height);
  // 1 when the parse failed (a syntax error, a failed check of the rule language, or what the
  // rule engine would refuse), else 0. Every route is checked; with `checkRoutes` a route whose
  // corridor cannot be built is also left out of the document, without it the document keeps
  // it for the editors.
  std::uint32_t parse(const char* text, bool checkRoutes);

  // ---- Actions of the parser ----
  T_ParserHandle EmptyScript() override;
  T_ParserHandle EndScript(T_ParserHandle statements) override;
  int SetPosition(const T_ParserLocation& location) override;
  int SetDefinitionPosition(const T_ParserLocation& location) override;
  int SyntaxErrorAt(const T_ParserLocation& location) override;
  T_ParserHandle FirstStatement(T_ParserHandle statement) override;
  T_ParserHandle NextStatement(T_ParserHandle list, T_ParserHandle statement) override;
  int ReportSyntaxError(const T_ParserLocation& location, const char* message) override;
  void SetSyntaxError(const char* text, int code) override;
  const char* KeepTaskName(const char* quotedText) override;
  const char* KeepString(const char* text) override;
  T_ParserHandle SetCounterText(const char* text) override;
  T_ParserHandle BeginTask(const T_ParserLocation& location, std::uint32_t type,
                           std::uint32_t version, std::uint32_t index, const char* name) override;
  T_ParserHandle EndTask(const T_ParserLocation& location) override;
  T_ParserHandle AddEventDefinition(T_ParserHandle definition) override;
  T_ParserHandle AddStateDefinition(T_ParserHandle definition) override;
  T_ParserHandle AddDetectorDefinition(T_ParserHandle definition) override;
  T_ParserHandle AddCounterDefinition(T_ParserHandle definition) override;
  T_ParserHandle AddGeometryDefinition(T_ParserHandle definition) override;

  T_ParserHandle CreateLine(std::uint32_t number, T_ParserHandle first, T_ParserHandle second,
                            T_ParserHandle options) override;
  T_ParserHandle CreateField(std::uint32_t number, T_ParserHandle first, T_ParserHandle second,
                             T_ParserHandle points, T_ParserHandle options) override;
  T_ParserHandle CreateRoute(std::uint32_t number, T_ParserHandle points,
                             T_ParserHandle options) override;
  T_ParserHandle CreateFlowDetector(std::uint32_t number) override;
  T_ParserHandle CreateCrowdDensityEstimator(std::uint32_t number) override;
  T_ParserHandle CreateLoitering(std::uint32_t number, std::uint32_t radius,
                                 std::uint32_t milliseconds) override;
  T_ParserHandle CreateColorHistogram(std::uint32_t number, T_ParserHandle colours,
                                      T_ParserHandle options) override;
  T_ParserHandle SetRouteDistance(T_ParserHandle point, float distance) override;
  T_ParserHandle AddPoint(float x, float y) override;
  T_ParserHandle SetDebounceTime(std::uint32_t milliseconds) override;
  T_ParserHandle SetSetRelation(std::uint32_t relation) override;
  T_ParserHandle SetObjectSet(std::uint32_t objectPoint) override;
  T_ParserHandle SetDirection(std::uint32_t direction) override;
  T_ParserHandle SetMaxGap(std::uint32_t percent) override;
  T_ParserHandle SetMinPercentage(std::uint32_t percent) override;
  T_ParserHandle SetDetectorField(std::uint32_t field) override;
  T_ParserHandle SetCrowdDensityField(std::uint32_t field) override;
  T_ParserHandle SetHistogramOption(std::uint32_t which, std::uint32_t hundredths) override;
  T_ParserHandle BeginColorList(T_ParserHandle colour) override;
  T_ParserHandle AddHistogramColor(T_ParserHandle colours, T_ParserHandle colour) override;
  T_ParserHandle SetHistogramColorHsv(std::uint32_t hue, std::uint32_t saturation,
                                      std::uint32_t value, std::uint32_t weight) override;
  T_ParserHandle CreateState(std::uint32_t type, std::uint32_t number, T_ParserHandle condition,
                             std::uint32_t external) override;
  T_ParserHandle CreateEvent(std::uint32_t kind, std::uint32_t number, T_ParserHandle expression,
                             std::uint32_t external) override;
  T_ParserHandle CreateBasicEvent(std::uint32_t kind, std::uint32_t number) override;
  T_ParserHandle CreateInsideAreaExpr(std::uint32_t field, T_ParserHandle object) override;
  T_ParserHandle CreateStateExpr(std::uint32_t code, std::uint32_t number) override;
  T_ParserHandle CreateSimilarToColorExpr(std::uint32_t histogram, T_ParserHandle object) override;
  T_ParserHandle CreateHasAttributeExpr(std::uint32_t code, T_ParserHandle object) override;
  T_ParserHandle SetResolution(T_ParserHandle items) override;
  T_ParserHandle SetResolutionMin(float x, float y) override;
  T_ParserHandle SetResolutionMax(float x, float y) override;
  T_ParserHandle CounterDisplayOption(T_ParserHandle option) override;
  T_ParserHandle SetCounterState(std::uint32_t number, T_ParserHandle event,
                                 std::uint32_t external) override;
  T_ParserHandle SetCounterExpr(std::uint32_t number, T_ParserHandle expression,
                                std::uint32_t external) override;
  T_ParserHandle SetCounterPosition(float x, float y) override;
  T_ParserHandle SetCounterColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override;
  // The analysis-kind flags are never cleared by the checker: their reset is the statement
  // reset.
  void reset() override;

 protected:
  // Weighs every component against the world state's budgets and tables.
  void ComponentDeclared(std::uint32_t symbolType, std::uint32_t number, const char* name) override;

 private:
  struct Option {
    std::int32_t kind;
    std::uint32_t value;
  };

  // Per-statement state back to empty.
  void statementReset();
  // The statement being parsed: its span once the parser reported it, else the location of
  // the rule being reduced.
  TextSpan statementSpan() const;
  // The message of the statement, prefixed with "[l,c-l,c]: " of `span` (or without prefix);
  // a statement keeps the message of its first error.
  void setMessage(const TextSpan& span, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void setPlainMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Marks an error span at once with a short text; the error is pending.
  void mark(const TextSpan& span, const char* text);
  // Delivers a pending message with the span, then resets the statement.
  void deliver(const TextSpan& span);
  // The parse fails at `span`; its message is still to be delivered.
  void noteFailure(const TextSpan& span);
  // The message of a syntax error in the lines of `span`.
  void setSyntaxErrorMessage(const TextSpan& span);
  // Fails the parse with a message of the checker's own, marked and pending.
  void refuse(const TextSpan& span, const char* text);
  // The span of `length` bytes at `offset` of the text, with their lines and columns.
  TextSpan spanAt(int offset, int length) const;
  // Reports an item id outside 1..65535 ("invalid id."): false.
  bool checkId(std::uint32_t number);
  // Reports a failed addGeometryRecord; `silentExisting` accepts an existing record.
  void reportAddResult(int result, bool silentExisting);
  void appendOption(std::int32_t kind, std::uint32_t value);
  // True when a collected point lies outside the document's pixels.
  bool pointsOutsidePixels() const;
  // The checks a line, field or route definition shares: a point count outside min..max
  // resets the statement, points beyond the pixels or an invalid id leave an error pending;
  // false then. True with the current geometry begun as `kind` with the id.
  bool acceptDefinition(std::uint32_t number, std::uint16_t kind, int minPoints, int maxPoints);
  void setIdMask(int triple, int mask, std::uint32_t id);
  void addCounterRecord(std::uint32_t number);
  // When the world state cannot build the corridor of the statement's route as the rule engine
  // writes it, the parse fails with "Invalid route!". `recordMade`: the route's record is made
  // and may stay in the document.
  void checkRoute(bool recordMade);

  SyntaxCheckerCallback* m_callback;
  RuleScriptDocument* m_document;
  TextSpan m_tokenSpan = kEmptyTextSpan;
  TextSpan m_statementSpan = kEmptyTextSpan;
  TextSpan m_errorSpan = kEmptyTextSpan;
  std::uint16_t m_pointX[kMaxPoints] = {};
  std::uint16_t m_pointY[kMaxPoints] = {};
  std::uint16_t m_distance[kMaxPoints] = {};
  // The same points and distances as the rule engine writes them: normalised over the frame.
  std::uint16_t m_normalX[kMaxPoints] = {};
  std::uint16_t m_normalY[kMaxPoints] = {};
  std::uint16_t m_normalDistance[kMaxPoints] = {};
  std::uint8_t m_checkRoutes = 0;
  char m_name[kNameBufferSize] = {};
  std::uint8_t m_inTask = 0;
  TaskContent m_currentTask;
  GeometryRecord m_geometry;
  int m_pointCount = 0;
  Option m_options[kMaxOptions] = {};
  float m_colour[3] = {};
  std::int32_t m_colourHundredths[3] = {};
  int m_optionCount = 0;
  std::uint8_t m_errorPending = 0;
  char m_message[kMessageSize] = {};
  int m_textLength = 0;
  int m_colourCount = 0;
  std::uint32_t m_weightSum = 0;
  // The statement span was reported for the statement being parsed.
  bool m_statementSpanCurrent = false;
  // The counter being defined has a TopLeft position.
  bool m_counterHasPosition = false;
  // The last string the scanner read, kept whole up to its room, and where it stands.
  char m_keptString[kKeptStringSize] = {};
  int m_stringOffset = 0;
  int m_stringLength = 0;
  bool m_initialised = false;
  // A failure whose message has not been delivered yet, and where it happened.
  bool m_failureUndelivered = false;
  TextSpan m_failureSpan = kEmptyTextSpan;
  // What the components so far take of the world state's budgets.
  std::uint32_t m_objectStateBytes = 0;
  std::uint32_t m_storeBytes = 0;
  // The world state's conversion of colours into histogram bins (its initial saturation levels).
  C_VCDHSVHistogramConversion m_colourConversion;
};
