/*
 * Gives the rule-language parser a set of actions that do nothing, so that a subclass can override
 * some operations and inherit the rest. The handle-returning bodies store nothing and return 0, so
 * the order of calls matters only to overrides that build lists or definitions. Two groups do
 * more: the number conversions forward to free functions of the same names, and the resolution
 * getters write zeros to their outputs. GetZamTypes returns null, and the free function of that
 * name adds a null check for the action object itself.
 */
#include "common/evtmgr/ParserActionREIfc.h"

#include "common/evtmgr/ParserNumber.h"
#include "common/evtmgr/ZamTypes.h"

// The class adds no data members, so there is nothing of its own to release. The destructor is
// virtual through the base, so deleting through a C_ParserActionIfc pointer also runs the
// subclass's destructor.
C_ParserActionREIfc::~C_ParserActionREIfc() = default;

// Null says that no copy was kept. If the result is passed on as a name, for example to BeginTask,
// the receiver gets null unless a subclass overrides this.
const char* C_ParserActionREIfc::KeepTaskName(const char*) { return nullptr; }
const char* C_ParserActionREIfc::KeepString(const char*) { return nullptr; }
// Type, version and index share one unsigned type, so swapped arguments would still compile; their
// order is given by the names in the declaration.
T_ParserHandle C_ParserActionREIfc::BeginTask(const T_ParserLocation&, std::uint32_t, std::uint32_t,
                                              std::uint32_t, const char*) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::EndTask(const T_ParserLocation&) { return 0; }
// The definition is dropped unread. A subclass that creates detectors but leaves this default in
// place has nothing that collects them, and the same goes for the other operations that add a
// definition.
T_ParserHandle C_ParserActionREIfc::AddDetectorDefinition(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::AddGeometryDefinition(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateLine(std::uint32_t, T_ParserHandle, T_ParserHandle,
                                               T_ParserHandle) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateField(std::uint32_t, T_ParserHandle, T_ParserHandle,
                                                T_ParserHandle, T_ParserHandle) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateRoute(std::uint32_t, T_ParserHandle, T_ParserHandle) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateFlowDetector(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateMotionDetector(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateBestFaceDetector(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateCrowdDensityEstimator(std::uint32_t) { return 0; }
// Window and range are not converted or checked here, so an unusable value passes without a
// report; range checks belong in the override.
T_ParserHandle C_ParserActionREIfc::CreateCounterFlowDetector(std::uint32_t, const T_ParserNumber&,
                                                              const T_ParserNumber&) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateLoitering(std::uint32_t, std::uint32_t, std::uint32_t) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateColorHistogram(std::uint32_t, T_ParserHandle,
                                                         T_ParserHandle) {
  return 0;
}
// The list passed in is not handed back: the result is 0 even when options is a non-zero handle. A
// subclass that builds option lists therefore has to override the adding step along with the
// operations that make the options.
T_ParserHandle C_ParserActionREIfc::AddLineOption(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::AddFieldOption(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::AddRouteOption(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::FirstRoutePoints(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::NextRoutePoint(T_ParserHandle, T_ParserHandle) { return 0; }
// The point is not passed through either. A non-zero point with the distance 2.5 comes back as 0,
// so a subclass that overrides AddPoint needs its own version of this one for points that carry a
// distance.
T_ParserHandle C_ParserActionREIfc::SetRouteDistance(T_ParserHandle, float) { return 0; }
T_ParserHandle C_ParserActionREIfc::FirstFieldPoint(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::NextFieldPoint(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::AddPoint(float, float) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetDebounceTime(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetSmoothingTime(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetSetRelation(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetObjectSet(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetDirection(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetMaxGap(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetMinPercentage(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetFlowDirection(const T_ParserNumber&, const T_ParserNumber&) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::SetSecondFlowDirection(const T_ParserNumber&,
                                                           const T_ParserNumber&) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::SetVelocityRange(const T_ParserNumber&, const T_ParserNumber&) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::SetActivityRange(const T_ParserNumber&, const T_ParserNumber&) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::SetSizeRange(const T_ParserNumber&, const T_ParserNumber&) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::SetMinConfidence(const T_ParserNumber&) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetMinScore(const T_ParserNumber&) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetDetectorField(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetCrowdDensityField(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::AddHistogramOption(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetHistogramOption(std::uint32_t, std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::BeginColorList(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::AddHistogramColor(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetHistogramColorHsv(std::uint32_t, std::uint32_t,
                                                         std::uint32_t, std::uint32_t) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::AddEventDefinition(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::AddStateDefinition(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateState(std::uint32_t, std::uint32_t, T_ParserHandle,
                                                std::uint32_t) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateEvent(std::uint32_t, std::uint32_t, T_ParserHandle,
                                                std::uint32_t) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateBasicEvent(std::uint32_t, std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateObjectEvent(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateStateChangeEvent(std::uint32_t, std::uint32_t,
                                                           std::uint32_t) {
  return 0;
}
// The time bounds are not compared, so a window from 500 to 200 gives the same 0 as one from 200
// to 500.
T_ParserHandle C_ParserActionREIfc::CreateBeforeEvent(T_ParserHandle, std::uint32_t, std::uint32_t,
                                                      std::uint32_t, T_ParserHandle, T_ParserHandle,
                                                      T_ParserHandle) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateOrEvent(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateWhereEvent(T_ParserHandle, T_ParserHandle,
                                                     T_ParserHandle) {
  return 0;
}
// The same 0 comes back for every kind, so a subclass that checks attribute names against tuples
// has to override this and GetStateTupleType.
T_ParserHandle C_ParserActionREIfc::GetEventTupleType(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::GetStateTupleType(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetTupleCount(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetFirstTupleType(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetSecondTupleType(T_ParserHandle) { return 0; }
// The name is not looked up, so this default reports neither an unknown attribute nor a selector
// above 2.
T_ParserHandle C_ParserActionREIfc::CreateAttributeRef(std::uint32_t, const char*) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateInsideAreaExpr(std::uint32_t, T_ParserHandle) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateDetectedFlowExpr(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateDetectedMotionExpr(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateCrowdDensityExpr(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateIsLoiteringExpr(std::uint32_t, T_ParserHandle) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateSimilarToColorExpr(std::uint32_t, T_ParserHandle) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateHasAttributeExpr(std::uint32_t, T_ParserHandle) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateHasClassExpr(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateHadClassExpr(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateObjectStateExpr(std::uint32_t, T_ParserHandle) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateVideoErrorExpr(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateSimpleStateExpr(std::uint32_t) { return 0; }
// The 0 is a handle and not the truth value of the condition: the arguments 0 and 1 both give 0.
// CreateConstExpr works the same way, so a constant 7 also gives 0.
T_ParserHandle C_ParserActionREIfc::CreateConstCondition(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateWithinExpr(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateRange(const T_ParserNumber&, const T_ParserNumber&) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateAttributeExpr(std::uint32_t, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateStateExpr(std::uint32_t, std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateNotEqualExpr(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateEqualExpr(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateConstExpr(const T_ParserNumber&) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetPtz(float, float, float) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetResolution(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::FirstResolutionItem(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::NextResolutionItem(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetResolutionMin(float, float) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetResolutionMax(float, float) { return 0; }
// Both outputs are written before the return, so a caller that passes uninitialised floats still
// reads defined values. The returned 0 does not tell whether a minimum was ever set.
T_ParserHandle C_ParserActionREIfc::GetResolutionMin(float& x, float& y) {
  x = 0;
  y = 0;
  return 0;
}
// Nothing given to SetResolutionMax is remembered by the defaults: after SetResolutionMax(640,
// 480) this still yields (0, 0). As the default minimum is (0, 0) too, the frame has a width of 0
// - 0 = 0 and likewise no height, so code that scales by the extent must test for zero before it
// divides.
T_ParserHandle C_ParserActionREIfc::GetResolutionMax(float& x, float& y) {
  x = 0;
  y = 0;
  return 0;
}
// Takes no first element, unlike BeginColorList, so an override has to produce a valid starting
// value for a counter that has no options yet.
T_ParserHandle C_ParserActionREIfc::BeginCounterOptions() { return 0; }
T_ParserHandle C_ParserActionREIfc::SetCounterState(std::uint32_t, T_ParserHandle, std::uint32_t) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::SetCounterExpr(std::uint32_t, T_ParserHandle, std::uint32_t) {
  return 0;
}
T_ParserHandle C_ParserActionREIfc::CreateLimitOption(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateCounterExpr(std::uint32_t, std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateAddExpr(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::CreateSubExpr(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetCounterMode(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::AddCounterDefinition(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::CounterOption(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::AddCounterOption(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetTimeInterval(std::uint32_t) { return 0; }
T_ParserHandle C_ParserActionREIfc::CounterDisplayOption(T_ParserHandle) { return 0; }
// The pointer is neither stored nor copied here, so the default puts no demand on how long the
// text lives.
T_ParserHandle C_ParserActionREIfc::SetCounterText(const char*) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetCounterPosition(float, float) { return 0; }
T_ParserHandle C_ParserActionREIfc::SetCounterColor(std::uint8_t, std::uint8_t, std::uint8_t) {
  return 0;
}
// The leading :: selects the free function. Without it the name would resolve to this member, and
// the call would recurse without end; the other forwarding conversions below depend on it in the
// same way.
bool C_ParserActionREIfc::IsInteger(const T_ParserNumber& number) { return ::IsInteger(number); }
std::uint8_t C_ParserActionREIfc::ToByte(const T_ParserNumber& number) { return ::ToByte(number); }
std::uint32_t C_ParserActionREIfc::ToUnsigned(const T_ParserNumber& number) {
  return ::ToUnsigned(number);
}
// The 32-bit result can hold at most 4,294,967,295 ms, which is about 49.7 days.
std::uint32_t C_ParserActionREIfc::ToMilliseconds(const T_ParserNumber& number) {
  return ::ToMilliseconds(number);
}
// The 16-bit result ends at 65535 hundredths, that is 655.35. It widens without loss when it is
// passed to a 32-bit parameter such as the one of SetHistogramOption.
std::uint16_t C_ParserActionREIfc::ToHundredths(const T_ParserNumber& number) {
  return ::ToHundredths(number);
}
bool C_ParserActionREIfc::IsFloat(const T_ParserNumber& number) { return ::IsFloat(number); }
float C_ParserActionREIfc::ToFloat(const T_ParserNumber& number) { return ::ToFloat(number); }
// Callers have to accept null here even with a valid action object, because a subclass need not
// keep any analysis kinds.
C_ZamTypes* C_ParserActionREIfc::GetZamTypes() { return nullptr; }

// Null has two sources: no action object, or an object whose GetZamTypes returns null. One test of
// the result covers both, but it cannot tell them apart. The member call is virtual, so a
// subclass's override decides the answer.
C_ZamTypes* GetZamTypes(C_ParserActionREIfc* actions) {
  return actions ? actions->GetZamTypes() : nullptr;
}
