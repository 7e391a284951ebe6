// The rule language's semantic actions: one operation per grammar rule. Every operation has an
// empty default that does nothing and returns 0, except the number conversions (which convert)
// and GetZamTypes (which returns null here). The rule-engine builder and the editors' syntax
// checker override what they need.
#pragma once

#include <cstdint>

#include "common/evtmgr/ParserActionIfc.h"
#include "common/evtmgr/ParserTypes.h"

// A forward declaration is enough, because this header uses the type only as a pointer in return
// types. Code that looks inside the object needs ZamTypes.h.
class C_ZamTypes;

// Holds no data of its own, so whatever links one call to the next is kept by a subclass or
// travels in the handles: the result of one operation serves as an argument of another, as a range
// from CreateRange does for CreateWithinExpr. When a signature changes here, the definition and
// the overrides must change with it. Marking those with "override" makes the compiler reject one
// that no longer matches, where it would otherwise become a separate function that the parser
// never reaches.
class C_ParserActionREIfc : public C_ParserActionIfc {
 public:
  // The base deletes its copy operations, so objects of this class cannot be copied either and are
  // passed by pointer or reference. The base also starts with a null scanner.
  C_ParserActionREIfc() = default;
  ~C_ParserActionREIfc() override;

  // Scanner services: kept copies (at most 63 characters, double quotes removed) of a task
  // name and of a string; 0 when no copy is kept.
  virtual const char* KeepTaskName(const char* quotedText);
  // An override that keeps a copy owns it and has to keep it alive for as long as the returned
  // pointer may be used, for example as the text of SetCounterText. With the limit of 63
  // characters, a copy and its terminating null fit in 64 bytes.
  virtual const char* KeepString(const char* text);

  // Task header ("//@Task T: V: I: "name" {") and task end ("//@}") lines.
  virtual T_ParserHandle BeginTask(const T_ParserLocation& location, std::uint32_t type,
                                   std::uint32_t version, std::uint32_t index, const char* name);
  // Receives only a location, so an override that must know which task ends has to remember it
  // from BeginTask.
  virtual T_ParserHandle EndTask(const T_ParserLocation& location);
  virtual T_ParserHandle AddDetectorDefinition(T_ParserHandle definition);
  virtual T_ParserHandle AddGeometryDefinition(T_ParserHandle definition);

  // Geometry and detector definitions.
  virtual T_ParserHandle CreateLine(std::uint32_t number, T_ParserHandle first,
                                    T_ParserHandle second, T_ParserHandle options);
  // Two points come separately and the others as a list that FirstFieldPoint starts. A list made
  // by FirstFieldPoint and one NextFieldPoint holds two points, which gives a field of four.
  virtual T_ParserHandle CreateField(std::uint32_t number, T_ParserHandle first,
                                     T_ParserHandle second, T_ParserHandle points,
                                     T_ParserHandle options);
  // All points come in one list, unlike those of a field.
  virtual T_ParserHandle CreateRoute(std::uint32_t number, T_ParserHandle points,
                                     T_ParserHandle options);
  virtual T_ParserHandle CreateFlowDetector(std::uint32_t number);
  virtual T_ParserHandle CreateMotionDetector(std::uint32_t number);
  virtual T_ParserHandle CreateBestFaceDetector(std::uint32_t number);
  virtual T_ParserHandle CreateCrowdDensityEstimator(std::uint32_t number);
  // Window and range arrive unconverted, so the override chooses the conversion and can first ask
  // IsInteger or IsFloat about them.
  virtual T_ParserHandle CreateCounterFlowDetector(std::uint32_t number,
                                                   const T_ParserNumber& window,
                                                   const T_ParserNumber& range);
  // Radius and time are both plain unsigned values here, so a fraction must be converted or
  // refused before the call. Swapping the two would compile without a warning.
  virtual T_ParserHandle CreateLoitering(std::uint32_t number, std::uint32_t radius,
                                         std::uint32_t milliseconds);
  virtual T_ParserHandle CreateColorHistogram(std::uint32_t number, T_ParserHandle colours,
                                              T_ParserHandle options);
  // Returns the handle of the extended list, which has to be used in place of the old one, since
  // an override is free to return a different handle.
  virtual T_ParserHandle AddLineOption(T_ParserHandle options, T_ParserHandle option);
  virtual T_ParserHandle AddFieldOption(T_ParserHandle options, T_ParserHandle option);
  virtual T_ParserHandle AddRouteOption(T_ParserHandle options, T_ParserHandle option);
  // Takes two points at once, so a route list starts with two points. One NextRoutePoint after it
  // makes three.
  virtual T_ParserHandle FirstRoutePoints(T_ParserHandle first, T_ParserHandle second);
  virtual T_ParserHandle NextRoutePoint(T_ParserHandle points, T_ParserHandle point);
  // Attaches the distance to an existing point handle, so AddPoint has to come first, and the
  // returned handle is the one to put into the list.
  virtual T_ParserHandle SetRouteDistance(T_ParserHandle point, float distance);
  virtual T_ParserHandle FirstFieldPoint(T_ParserHandle point);
  virtual T_ParserHandle NextFieldPoint(T_ParserHandle points, T_ParserHandle point);
  virtual T_ParserHandle AddPoint(float x, float y);
  // The time is already in milliseconds, so 2 seconds arrive as 2000; an override must not scale
  // it again.
  virtual T_ParserHandle SetDebounceTime(std::uint32_t milliseconds);
  virtual T_ParserHandle SetSmoothingTime(std::uint32_t milliseconds);
  virtual T_ParserHandle SetSetRelation(std::uint32_t relation);
  virtual T_ParserHandle SetObjectSet(std::uint32_t objectPoint);
  virtual T_ParserHandle SetDirection(std::uint32_t direction);
  virtual T_ParserHandle SetMaxGap(std::uint32_t percent);
  virtual T_ParserHandle SetMinPercentage(std::uint32_t percent);
  // The two ends are a direction from one value to another and not a lower and an upper bound, so
  // "from" may be the larger of the two.
  virtual T_ParserHandle SetFlowDirection(const T_ParserNumber& from, const T_ParserNumber& to);
  virtual T_ParserHandle SetSecondFlowDirection(const T_ParserNumber& from,
                                                const T_ParserNumber& to);
  // Nothing in this interface guarantees that lower is at most upper, so an override that relies
  // on the order has to check it. The activity and size ranges follow the same pattern.
  virtual T_ParserHandle SetVelocityRange(const T_ParserNumber& lower, const T_ParserNumber& upper);
  virtual T_ParserHandle SetActivityRange(const T_ParserNumber& lower, const T_ParserNumber& upper);
  virtual T_ParserHandle SetSizeRange(const T_ParserNumber& lower, const T_ParserNumber& upper);
  virtual T_ParserHandle SetMinConfidence(const T_ParserNumber& value);
  virtual T_ParserHandle SetMinScore(const T_ParserNumber& value);
  virtual T_ParserHandle SetDetectorField(std::uint32_t field);
  virtual T_ParserHandle SetCrowdDensityField(std::uint32_t field);
  virtual T_ParserHandle AddHistogramOption(T_ParserHandle options, T_ParserHandle option);
  // `which` is the keyword value: 316 "Similarity", 317 "Outlier".
  virtual T_ParserHandle SetHistogramOption(std::uint32_t which, std::uint32_t hundredths);
  // Starts the list with its first colour, so a list made this way is never empty. Two colours
  // take one BeginColorList and one AddHistogramColor, and the result goes to
  // CreateColorHistogram.
  virtual T_ParserHandle BeginColorList(T_ParserHandle colour);
  virtual T_ParserHandle AddHistogramColor(T_ParserHandle colours, T_ParserHandle colour);
  // Four values of one type follow each other, so a wrong order compiles; weight comes last and is
  // not part of the colour itself.
  virtual T_ParserHandle SetHistogramColorHsv(std::uint32_t hue, std::uint32_t saturation,
                                              std::uint32_t value, std::uint32_t weight);

  // Events and states.
  virtual T_ParserHandle AddEventDefinition(T_ParserHandle definition);
  virtual T_ParserHandle AddStateDefinition(T_ParserHandle definition);
  // The condition is an argument, so its handle has to be built before the state that uses it.
  virtual T_ParserHandle CreateState(std::uint32_t type, std::uint32_t number,
                                     T_ParserHandle condition, std::uint32_t external);
  virtual T_ParserHandle CreateEvent(std::uint32_t kind, std::uint32_t number,
                                     T_ParserHandle expression, std::uint32_t external);
  virtual T_ParserHandle CreateBasicEvent(std::uint32_t kind, std::uint32_t number);
  virtual T_ParserHandle CreateObjectEvent(std::uint32_t kind);
  // Names the state by type and number and takes no handle, so an override has to look up the
  // state itself and deal with one that is not defined.
  virtual T_ParserHandle CreateStateChangeEvent(std::uint32_t trigger, std::uint32_t stateType,
                                                std::uint32_t number);
  // The bounds are in milliseconds and limit the time between the first and the second event, so
  // 500 and 2000 mean half a second to two seconds. The condition and the block end follow the
  // second event, as they do in CreateWhereEvent.
  virtual T_ParserHandle CreateBeforeEvent(T_ParserHandle first, std::uint32_t lowerMs,
                                           std::uint32_t upperMs, std::uint32_t negated,
                                           T_ParserHandle second, T_ParserHandle condition,
                                           T_ParserHandle blockEnd);
  virtual T_ParserHandle CreateOrEvent(T_ParserHandle left, T_ParserHandle right);
  virtual T_ParserHandle CreateWhereEvent(T_ParserHandle event, T_ParserHandle condition,
                                          T_ParserHandle blockEnd);
  // Tuple types: which attributes an event kind or a state type offers to conditions.
  virtual T_ParserHandle GetEventTupleType(std::uint32_t kind);
  virtual T_ParserHandle GetStateTupleType(std::uint32_t type);
  // The count and the first and second tuple types are set by separate calls that carry no handle
  // of the event they belong to. An override has to keep them as current state, which
  // CreateAttributeRef can then consult for its selectors 1 and 2.
  virtual T_ParserHandle SetTupleCount(std::uint32_t count);
  virtual T_ParserHandle SetFirstTupleType(T_ParserHandle tuple);
  virtual T_ParserHandle SetSecondTupleType(T_ParserHandle tuple);

  // Conditions and number expressions.
  // `selector`: 0 the tuple that holds the name, 1 "first", 2 "second".
  virtual T_ParserHandle CreateAttributeRef(std::uint32_t selector, const char* name);
  // The field is given by its number and the object by a handle, so an override has to check the
  // number against the defined fields.
  virtual T_ParserHandle CreateInsideAreaExpr(std::uint32_t field, T_ParserHandle object);
  virtual T_ParserHandle CreateDetectedFlowExpr(std::uint32_t detector);
  virtual T_ParserHandle CreateDetectedMotionExpr(std::uint32_t detector);
  virtual T_ParserHandle CreateCrowdDensityExpr(std::uint32_t estimator);
  virtual T_ParserHandle CreateIsLoiteringExpr(std::uint32_t detector, T_ParserHandle object);
  virtual T_ParserHandle CreateSimilarToColorExpr(std::uint32_t histogram, T_ParserHandle object);
  virtual T_ParserHandle CreateHasAttributeExpr(std::uint32_t code, T_ParserHandle object);
  virtual T_ParserHandle CreateHasClassExpr(std::uint32_t classes);
  virtual T_ParserHandle CreateHadClassExpr(std::uint32_t classes);
  virtual T_ParserHandle CreateObjectStateExpr(std::uint32_t state, T_ParserHandle object);
  virtual T_ParserHandle CreateVideoErrorExpr(std::uint32_t code);
  virtual T_ParserHandle CreateSimpleStateExpr(std::uint32_t state);
  virtual T_ParserHandle CreateConstCondition(std::uint32_t value);
  virtual T_ParserHandle CreateWithinExpr(T_ParserHandle expression, T_ParserHandle range);
  // Makes the range operand of CreateWithinExpr; CreateLimitOption takes a range handle too, so
  // one representation has to serve both.
  virtual T_ParserHandle CreateRange(const T_ParserNumber& lower, const T_ParserNumber& upper);
  virtual T_ParserHandle CreateAttributeExpr(std::uint32_t code, T_ParserHandle object);
  // `code`: 132 objects in a field, 133 objects on the screen.
  virtual T_ParserHandle CreateStateExpr(std::uint32_t code, std::uint32_t number);
  // Both operands are handles, so a constant on either side has to go through CreateConstExpr
  // first.
  virtual T_ParserHandle CreateNotEqualExpr(T_ParserHandle left, T_ParserHandle right);
  virtual T_ParserHandle CreateEqualExpr(T_ParserHandle left, T_ParserHandle right);
  virtual T_ParserHandle CreateConstExpr(const T_ParserNumber& number);

  // Coordinate frame and PTZ.
  virtual T_ParserHandle SetPtz(float pan, float tilt, float zoom);
  virtual T_ParserHandle SetResolution(T_ParserHandle items);
  virtual T_ParserHandle FirstResolutionItem(T_ParserHandle item);
  virtual T_ParserHandle NextResolutionItem(T_ParserHandle items, T_ParserHandle item);
  virtual T_ParserHandle SetResolutionMin(float x, float y);
  virtual T_ParserHandle SetResolutionMax(float x, float y);
  // Both coordinates come back through references, so the arguments must be float variables and
  // not temporaries. An override should write both on every path, as the default does, because the
  // returned handle need not tell the caller whether they are usable.
  virtual T_ParserHandle GetResolutionMin(float& x, float& y);
  virtual T_ParserHandle GetResolutionMax(float& x, float& y);

  // Counters.
  virtual T_ParserHandle BeginCounterOptions();
  // Takes an event handle, while SetCounterExpr takes a number expression. The two share the
  // number and the external argument, so an override that checks for duplicate counter numbers has
  // to do it in both.
  virtual T_ParserHandle SetCounterState(std::uint32_t number, T_ParserHandle event,
                                         std::uint32_t external);
  virtual T_ParserHandle SetCounterExpr(std::uint32_t number, T_ParserHandle expression,
                                        std::uint32_t external);
  virtual T_ParserHandle CreateLimitOption(T_ParserHandle range);
  virtual T_ParserHandle CreateCounterExpr(std::uint32_t code, std::uint32_t counter);
  // Addition and subtraction take handles, so they nest: a + b - c becomes
  // CreateSubExpr(CreateAddExpr(a, b), c). The order of operands matters for subtraction.
  virtual T_ParserHandle CreateAddExpr(T_ParserHandle left, T_ParserHandle right);
  virtual T_ParserHandle CreateSubExpr(T_ParserHandle left, T_ParserHandle right);
  virtual T_ParserHandle SetCounterMode(std::uint32_t mode);
  virtual T_ParserHandle AddCounterDefinition(T_ParserHandle definition);
  virtual T_ParserHandle CounterOption(T_ParserHandle option);
  virtual T_ParserHandle AddCounterOption(T_ParserHandle options, T_ParserHandle option);
  virtual T_ParserHandle SetTimeInterval(std::uint32_t interval);
  virtual T_ParserHandle CounterDisplayOption(T_ParserHandle option);
  // An override that stores the pointer instead of copying the text depends on the text outliving
  // the call.
  virtual T_ParserHandle SetCounterText(const char* text);
  virtual T_ParserHandle SetCounterPosition(float x, float y);
  // Each channel is one byte, from 0 to 255. A larger value has to be refused before the
  // conversion, since an implicit one keeps only the low eight bits: 256 would become 0.
  virtual T_ParserHandle SetCounterColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

  // Number conversions (see ParserNumber.h).
  virtual bool IsInteger(const T_ParserNumber& number);
  // The conversions are virtual, so a subclass can change them for calls made through the action
  // object. Direct calls to the free functions do not see such a change.
  virtual std::uint8_t ToByte(const T_ParserNumber& number);
  virtual std::uint32_t ToUnsigned(const T_ParserNumber& number);
  virtual std::uint32_t ToMilliseconds(const T_ParserNumber& number);
  virtual std::uint16_t ToHundredths(const T_ParserNumber& number);
  virtual bool IsFloat(const T_ParserNumber& number);
  virtual float ToFloat(const T_ParserNumber& number);

  // The analysis kinds that the script needs; null where the action object keeps none.
  virtual C_ZamTypes* GetZamTypes();
};

// GetZamTypes of an action object, null for a null object.
C_ZamTypes* GetZamTypes(C_ParserActionREIfc* actions);
