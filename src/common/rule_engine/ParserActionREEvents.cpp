// The rule-engine builder: events, states, conditions, number expressions and counters.
// Pass 1 checks, flags and measures; pass 2 creates operator nodes (each allocated by itself)
// and places states and condition nodes in the condition memory that pass 1 measured.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/evtmgr/ParserErrorCodes.h"
#include "common/evtmgr/ParserNumber.h"
#include "common/rule_engine/CondNode.h"
#include "common/rule_engine/EventTupleInfo.h"
#include "common/rule_engine/MMgrRuleStates.h"
#include "common/rule_engine/NumNode.h"
#include "common/rule_engine/OperatorNode.h"
#include "common/rule_engine/ParserActionRE.h"
#include "common/rule_engine/State.h"
#include "common/rule_engine/SymbolTable.h"
#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/util/VCDAlloc.h"

namespace {

// An id carries its kind in the high 16 bits and its number in the low 16, so definition 5 of this
// kind has the id 0x20005.
constexpr std::uint32_t kEventDefinitionKind = 2;
// The state types fill the same high half in a state key: object state 3 becomes 128 << 16 | 3,
// which is 0x800003.
constexpr std::uint32_t kObjectStateType = 128;
constexpr std::uint32_t kSimpleStateType = 129;
constexpr std::uint32_t kObjectsInFieldCode = 132;
constexpr std::uint32_t kObjectsOnScreenCode = 133;
// Operator-node indices stay below the first event kind's ids.
constexpr std::uint32_t kMaxNodeIndex = 0xFFFF;

// These casts check nothing and hold only in pass 2, where a handle is a node pointer. In pass 1
// an expression handle is a type code or 0, and following it as a pointer would crash.
C_CondNode* cond(T_ParserHandle h) { return reinterpret_cast<C_CondNode*>(h); }
C_NumNode* num(T_ParserHandle h) { return reinterpret_cast<C_NumNode*>(h); }
C_Node* opNode(T_ParserHandle h) { return reinterpret_cast<C_Node*>(h); }
T_ParserHandle handleOf(C_CondNode* n) { return reinterpret_cast<T_ParserHandle>(n); }
T_ParserHandle handleOf(C_NumNode* n) { return reinterpret_cast<T_ParserHandle>(n); }
T_ParserHandle handleOf(C_Node* n) { return reinterpret_cast<T_ParserHandle>(n); }

// Tuple handles are real pointers in both passes, unlike the expression handles above.
const C_EventTuple* tupleOf(T_ParserHandle h) { return reinterpret_cast<const C_EventTuple*>(h); }

// Type of an attribute word of a number expression: Direction an angle, the others floats.
std::uint32_t attributeType(std::uint32_t code) {
  // A code outside these groups yields 0, the unknown type. It gets the highest rank in typeRank,
  // so AgreeTypes reports an error wherever such an attribute meets another number.
  if (code == kAttributeDirection) return kNumberAngle;
  if ((code >= 1 && code <= 3) || (code >= 5 && code <= 8)) return kNumberFloat;
  return 0;
}

// Rank of an expression type when two types meet.
int typeRank(std::uint32_t type) {
  // The higher rank of the two operands decides the result type, so the unknown type 0 has to stay
  // on top to win over the others. Types not listed, the angle among them, get rank 0 and give way
  // to the other operand.
  switch (type) {
    case kNumberOpenUpper: return 0;
    case kNumberOpenLower: return 1;
    case kNumberUnsigned: return 2;
    case kNumberNegative: return 3;
    case kNumberFloat: return 4;
    case 0: return 5;
    default: return 0;
  }
}

// A bound as a double for the emptiness test of a range.
double boundValue(const T_ParserNumber& n) {
  // A double holds any 32-bit integer exactly, so neighbouring large bounds still compare
  // correctly where a float would round them together. A negative number is stored as its two's
  // complement bits: 0xFFFFFFFB has to go through int32_t to come out as -5.
  if (n.kind == kNumberUnsigned) return static_cast<double>(n.value);
  if (n.kind == kNumberNegative) return static_cast<double>(static_cast<std::int32_t>(n.value));
  return static_cast<double>(ToFloat(n));
}

}  // namespace

// ---- Helpers ----

template <class T>
void C_ParserActionRE::Measure() {
  // Every byte added here has to be matched by a PlaceNode of the same T in pass 2. If a change
  // measures one class and places a larger one, the condition memory runs short.
  m_conditionBytes += C_MMgrRuleStates::Bytes<T>();
}

// Creates a node in the condition memory. Without that memory, or when Create returns null, the
// caller gets null and m_geometryOk is cleared, so the failure is remembered even if the caller
// ignores the result. Callers do not delete these nodes one by one.
template <class T, class... Args>
T* C_ParserActionRE::PlaceNode(Args&&... args) {
  T* node = m_ruleStates ? m_ruleStates->Create<T>(std::forward<Args>(args)...) : nullptr;
  if (!node) {
    if (traceEnabled(0)) tracePrintf("memory allocation error in file %s and line %d\n", __FILE__, __LINE__);
    m_geometryOk = 0;
  }
  return node;
}

// Chooses between the passes for a condition or number node: pass 1 adds the size of T and returns
// the declared type, pass 2 builds the node and returns its address. The arguments are evaluated
// by the caller in both passes, so an ObjectArgument call among them also does its checking and
// measuring in pass 1.
template <class T, class... Args>
T_ParserHandle C_ParserActionRE::MeasureOrPlace(T_ParserHandle declared, Args&&... args) {
  if (!Building()) {
    Measure<T>();
    return declared;
  }
  return handleOf(PlaceNode<T>(std::forward<Args>(args)...));
}

// Operator nodes are allocated singly, so on null the caller still owns the child nodes it passed
// in and has to delete them itself.
template <class T, class... Args>
T* C_ParserActionRE::NewOperatorNode(Args&&... args) {
  T* node = vcdNew<T>(__FILE__, __LINE__, std::forward<Args>(args)...);
  if (!node) {
    if (traceEnabled(0)) tracePrintf("memory allocation error in file %s and line %d\n", __FILE__, __LINE__);
    m_geometryOk = 0;
  }
  return node;
}

std::uint32_t C_ParserActionRE::NextNodeIndex() {
  // Indices start at 1: an id of 0 means "no input" to the rule engine.
  ++m_nodeCount;
  // Index 0x10000 would read as kind 1, number 0, and could be mistaken for an event id. The index
  // is still returned and building goes on; the cleared flag marks the result as failed.
  if (m_nodeCount > kMaxNodeIndex) m_geometryOk = 0;
  return m_nodeCount;
}

// Supplies the object of a condition when the text names none. The tuple count serves as selector:
// with one tuple the "oid" of the first is taken, with two that of the second. With no tuple the
// reference fails and pass 1 reports it.
T_ParserHandle C_ParserActionRE::ObjectArgument(T_ParserHandle object) {
  if (object == 0) object = CreateAttributeRef(m_tuples ? m_tuples->GetTupleCount() : 0, "oid");
  // The type test belongs to pass 1 alone, because in pass 2 the handle is a node address and
  // would never equal the type code.
  if (!Building() && object != kNumberObjectId) SetSyntaxError("", kParserErrExpectedObjectId);
  return object;
}

// Finds the common type of two operands, for pass 1 only, since it reads handles as type codes.
// Object ids agree only with each other; an id against a number leaves the result 0, which is
// reported.
T_ParserHandle C_ParserActionRE::AgreeTypes(T_ParserHandle left, T_ParserHandle right) {
  std::uint32_t result = 0;
  const bool leftId = left == kNumberObjectId;
  const bool rightId = right == kNumberObjectId;
  if (leftId && rightId) {
    result = kNumberObjectId;
  } else if (!leftId && !rightId) {
    // Indexed by the higher rank of the two operands. Two unsigned values give rank 2 and entry 1;
    // an unsigned and a float give rank 4 and entry 3. Rank 5, an unknown type, gives 0 and so the
    // error below. A new rank needs a new entry here.
    static constexpr std::uint32_t kByRank[] = {3, 3, 1, 2, 3, 0};
    const int rank = std::max(typeRank(static_cast<std::uint32_t>(left)),
                              typeRank(static_cast<std::uint32_t>(right)));
    result = kByRank[rank];
  }
  if (result == 0) SetSyntaxError("", kParserErrIncompatibleTypes);
  return result;
}

// Compares the handle with the slot addresses instead of trusting a cast, so 0 or a handle that
// did not come from CreateRange gives null. The slot is not released; its contents last until
// CreateRange comes round to it again.
T_ParserRange* C_ParserActionRE::TakeRange(T_ParserHandle handle) {
  for (T_ParserRange& range : m_ranges) {
    if (reinterpret_cast<T_ParserHandle>(&range) == handle) return &range;
  }
  return nullptr;
}

// ---- Events ----

T_ParserHandle C_ParserActionRE::CreateEvent(std::uint32_t kind, std::uint32_t number,
                                             T_ParserHandle expression, std::uint32_t external) {
  EndDefinition();
  const std::uint32_t maximum = external ? kMaxExternalNumber : kMaxDefinitionNumber;
  if (!Building()) {
    if (!CheckNumber(number, maximum)) return 0;
    // The number is recorded only after it passed the check, and the count goes up with it, so a
    // refused definition takes no place in the event table.
    Define(number, kSymbolEvent);
    ++m_eventCount;
    return 0;
  }
  if (number < 1 || number > maximum) return 0;
  if (external && m_writer) m_writer->setTaskKind(number, 1u);
  // A basic event that refers to this definition builds its id in the same way, which is how the
  // two find each other. After this call the root holds the expression; only when the root could
  // not be made does the expression have to be deleted here.
  C_RootNode* root = NewOperatorNode<C_RootNode>(kind << 16 | number, external, opNode(expression));
  if (!root) {
    C_Node::Delete(opNode(expression));
    return 0;
  }
  // m_eventCount is a total in pass 1 but the next free slot in pass 2, so it has to start again
  // from 0 between the passes.
  if (m_eventCount < m_eventCapacity) {
    m_events[m_eventCount++] = root;
  } else {
    C_Node::Delete(root);  // more than pass 1 counted: cannot happen for the same text
    m_geometryOk = 0;
  }
  return 0;
}

// Pass 1 checks that the number refers to a symbol of the sort its kind needs, while kinds outside
// the switch are accepted unchecked. Pass 2 makes a leaf whose id is kind and number, with no node
// index used up.
T_ParserHandle C_ParserActionRE::CreateBasicEvent(std::uint32_t kind, std::uint32_t number) {
  if (!Building()) {
    Flag(kZamObjects);
    switch (kind) {
      case kEventDefinitionKind: CheckReference(number, kSymbolEvent); break;
      case 8: CheckReference(number, kSymbolLine); break;
      case 16: case 17: CheckReference(number, kSymbolField); break;
      case 32: CheckReference(number, kSymbolRoute); break;
      default: break;
    }
    return 0;
  }
  return handleOf(NewOperatorNode<C_BasicEvent>(kind << 16 | number));
}

// These events have no number, so the low half of the id stays 0: kind 11 gives 0xB0000. Pass 1
// derives from the kind which analysis flags the rule needs, and kind 11 needs faces as well as
// objects.
T_ParserHandle C_ParserActionRE::CreateObjectEvent(std::uint32_t kind) {
  if (!Building()) {
    if ((kind >= 4 && kind <= 10) || (kind >= 16 && kind <= 21) || kind == 32 ||
        (kind >= 130 && kind <= 133)) {
      Flag(kZamObjects);
    } else if (kind == 11) {
      Flag(kZamObjects);
      Flag(kZamFaces);
    }
    return 0;
  }
  return handleOf(NewOperatorNode<C_BasicEvent>(kind << 16));
}

// The state type does double duty: pass 1 uses it as the symbol type to look up, and pass 2 puts
// it in the high half of the state key. The node itself reports under a fresh index, not under
// that key.
T_ParserHandle C_ParserActionRE::CreateStateChangeEvent(std::uint32_t trigger, std::uint32_t stateType,
                                                        std::uint32_t number) {
  if (!Building()) {
    Flag(kZamObjects);
    CheckReference(number, stateType);
    return 0;
  }
  const std::uint32_t index = NextNodeIndex();
  return handleOf(NewOperatorNode<C_ChangingState>(index, trigger, stateType << 16 | number, stateType, m_writer));
}

// Pass 1 only validates the time window; pass 2 builds the node from two events and an optional
// condition.
T_ParserHandle C_ParserActionRE::CreateBeforeEvent(T_ParserHandle first, std::uint32_t lowerMs,
                                                   std::uint32_t upperMs, std::uint32_t negated,
                                                   T_ParserHandle second, T_ParserHandle condition,
                                                   T_ParserHandle) {
  if (!Building()) {
    // Window limits are compared as ms x 90 ticks: limits whose ticks do not fit 32 bits are
    // refused, except the open upper limit ("*").
    std::uint32_t ticks = 0;
    char text[16];
    // At 90 ticks per millisecond the largest limit that fits is 47721858 ms, giving 4294967220
    // ticks; one more millisecond overflows 32 bits. Reversed limits are reported with the lower
    // value as the error text.
    if (lowerMs > upperMs || !millisecondsToTicks(lowerMs, ticks)) {
      std::snprintf(text, sizeof text, "%d", static_cast<int>(lowerMs));
      SetSyntaxError(text, kParserErrInvalidValue);
    } else if (upperMs != 0xFFFFFFFFu && !millisecondsToTicks(upperMs, ticks)) {
      std::snprintf(text, sizeof text, "%u", upperMs);
      SetSyntaxError(text, kParserErrInvalidValue);
    }
    return 0;
  }
  const std::uint32_t index = NextNodeIndex();
  C_BeforeNode* node = NewOperatorNode<C_BeforeNode>(index, opNode(first), lowerMs, upperMs, negated,
                                                     opNode(second), cond(condition));
  // Both events were allocated singly and have no owner yet, so they are deleted here. The
  // condition lies in the condition memory and must not be deleted with them.
  if (!node) {
    C_Node::Delete(opNode(first));
    C_Node::Delete(opNode(second));
  }
  return handleOf(node);
}

T_ParserHandle C_ParserActionRE::CreateOrEvent(T_ParserHandle left, T_ParserHandle right) {
  CountOperator();
  if (!Building()) return 0;
  // Both operands were built before this call, so the index of an operator is higher than those of
  // the operators below it.
  const std::uint32_t index = NextNodeIndex();
  C_OrNode* node = NewOperatorNode<C_OrNode>(index, opNode(left), opNode(right));
  if (!node) {
    C_Node::Delete(opNode(left));
    C_Node::Delete(opNode(right));
  }
  return handleOf(node);
}

T_ParserHandle C_ParserActionRE::CreateWhereEvent(T_ParserHandle event, T_ParserHandle condition,
                                                  T_ParserHandle) {
  if (!Building()) return 0;
  // With no condition the event stands for itself and no index is spent. A condition that could
  // not be placed also arrives as 0, but PlaceNode has already cleared m_geometryOk by then.
  if (condition == 0) return event;
  const std::uint32_t index = NextNodeIndex();
  C_WhereNode* node = NewOperatorNode<C_WhereNode>(index, opNode(event), cond(condition));
  if (!node) C_Node::Delete(opNode(event));
  return handleOf(node);
}

// ---- Tuples and attribute references ----

T_ParserHandle C_ParserActionRE::GetEventTupleType(std::uint32_t kind) {
  return m_tuples ? reinterpret_cast<T_ParserHandle>(m_tuples->GetEventTuple(kind)) : 0;
}

T_ParserHandle C_ParserActionRE::GetStateTupleType(std::uint32_t type) {
  return m_tuples ? reinterpret_cast<T_ParserHandle>(m_tuples->GetStateTuple(type)) : 0;
}

// The tuple count and the tuples have to be set before the attribute references of the same
// expression are created, and in both passes, because CreateAttributeRef and ObjectArgument
// resolve names against them.
T_ParserHandle C_ParserActionRE::SetTupleCount(std::uint32_t count) {
  if (m_tuples) m_tuples->SetTupleCount(count);
  return 0;
}

T_ParserHandle C_ParserActionRE::SetFirstTupleType(T_ParserHandle tuple) {
  if (m_tuples) m_tuples->SetFirstTuple(tupleOf(tuple));
  return 0;
}

T_ParserHandle C_ParserActionRE::SetSecondTupleType(T_ParserHandle tuple) {
  if (m_tuples) m_tuples->SetSecondTuple(tupleOf(tuple));
  return 0;
}

// Resolves an attribute name to a tuple and a position in it. Selectors 1 and 2 name the tuple
// outright; selector 0 leaves the choice to the name.
T_ParserHandle C_ParserActionRE::CreateAttributeRef(std::uint32_t selector, const char* name) {
  if (!m_tuples) return 0;
  const std::uint32_t count = m_tuples->GetTupleCount();
  // The count decides which tuples are looked at, so a second tuple left over from an earlier
  // expression cannot match when the count is now 1.
  const C_EventTuple* first = count >= 1 ? m_tuples->GetFirstTuple() : nullptr;
  const C_EventTuple* second = count >= 2 ? m_tuples->GetSecondTuple() : nullptr;
  const bool inFirst = C_EventTupleInfo::HasAttribute(first, name);
  const bool inSecond = C_EventTupleInfo::HasAttribute(second, name);
  const C_EventTuple* tuple = nullptr;
  std::uint32_t which = 0;
  if (selector == 1 && inFirst) {
    tuple = first;
    which = kEventSelectFirst;
  } else if (selector == 2 && inSecond) {
    tuple = second;
    which = kEventSelectSecond;
  } else if (selector == 0 && inFirst != inSecond) {
    tuple = inFirst ? first : second;
    which = inFirst ? kEventSelectFirst : kEventSelectSecond;
  }
  if (!tuple) {
    if (!Building()) SetSyntaxError(name ? name : "", kParserErrWrongAttribute);
    return 0;
  }
  // The node gets the position of the attribute rather than its name, and in pass 1 the
  // attribute's type becomes the handle that AgreeTypes and ObjectArgument later compare.
  const int index = C_EventTupleInfo::FindAttribute(tuple, name);
  return MeasureOrPlace<C_EventAttributeNode>(
      C_EventTupleInfo::GetAttributeType(tuple, static_cast<std::uint32_t>(index)), which,
      static_cast<std::uint32_t>(index));
}

// ---- Conditions ----

T_ParserHandle C_ParserActionRE::CreateOrCondition(T_ParserHandle left, T_ParserHandle right) {
  CountOperator();
  // Conditions have no number type, so pass 1 returns 0 for them; the operand handles mean
  // something only in pass 2.
  return MeasureOrPlace<C_OrCondNode>(0, cond(left), cond(right));
}

T_ParserHandle C_ParserActionRE::CreateAndCondition(T_ParserHandle left, T_ParserHandle right) {
  CountOperator();
  return MeasureOrPlace<C_AndCondNode>(0, cond(left), cond(right));
}

T_ParserHandle C_ParserActionRE::CreateNotCondition(T_ParserHandle operand) {
  return MeasureOrPlace<C_NotCondNode>(0, cond(operand));
}

// Common path of the conditions that tie an object to a numbered definition. Pass 1 flags the
// analysis needed and checks the number; callers with no further need pass kZamObjects again as
// extra. The object argument is resolved in both passes, so a default "oid" node is measured as
// well as placed.
template <class T>
T_ParserHandle C_ParserActionRE::CreateObjectReferenceCondition(std::uint32_t number,
                                                                std::uint32_t symbolType,
                                                                E_ZamType extra,
                                                                T_ParserHandle object) {
  if (!Building()) {
    Flag(kZamObjects);
    Flag(extra);
    CheckReference(number, symbolType);
  }
  return MeasureOrPlace<T>(0, number, m_writer, num(ObjectArgument(object)));
}

T_ParserHandle C_ParserActionRE::CreateInsideAreaExpr(std::uint32_t field, T_ParserHandle object) {
  return CreateObjectReferenceCondition<C_InsideArea>(field, kSymbolField, kZamObjects, object);
}

T_ParserHandle C_ParserActionRE::CreateIsLoiteringExpr(std::uint32_t detector, T_ParserHandle object) {
  return CreateObjectReferenceCondition<C_Loitering>(detector, kSymbolLoitering, kZamLoitering,
                                                     object);
}

T_ParserHandle C_ParserActionRE::CreateSimilarToColorExpr(std::uint32_t histogram, T_ParserHandle object) {
  return CreateObjectReferenceCondition<C_SimilarToColor>(histogram, kSymbolColourHistogram,
                                                          kZamColour, object);
}

T_ParserHandle C_ParserActionRE::CreateObjectStateExpr(std::uint32_t state, T_ParserHandle object) {
  return CreateObjectReferenceCondition<C_ObjectStateExpr>(state, kSymbolObjectState, kZamObjects,
                                                           object);
}

T_ParserHandle C_ParserActionRE::CreateHasAttributeExpr(std::uint32_t code, T_ParserHandle object) {
  return MeasureOrPlace<C_HasAttributeExpr>(0, code, m_writer, num(ObjectArgument(object)));
}

T_ParserHandle C_ParserActionRE::CreateHasClassExpr(std::uint32_t classes) {
  if (!Building()) {
    Flag(kZamObjects);
    Flag(kZamObjectClasses);
  }
  // The text gives no object here, so the 0 makes ObjectArgument fall back to the "oid" of the
  // current tuple.
  return MeasureOrPlace<C_HasClassExpr>(0, classes, m_writer, num(ObjectArgument(0)));
}

T_ParserHandle C_ParserActionRE::CreateHadClassExpr(std::uint32_t classes) {
  if (!Building()) {
    Flag(kZamObjects);
    Flag(kZamObjectClasses);
  }
  return MeasureOrPlace<C_HadClassExpr>(0, classes, m_writer, num(ObjectArgument(0)));
}

T_ParserHandle C_ParserActionRE::CreateDetectedFlowExpr(std::uint32_t detector) {
  if (!Building()) {
    Flag(kZamFlow);
    CheckReference(detector, kSymbolFlowDetector);
  }
  return MeasureOrPlace<C_DetectedFlow>(0, detector, m_writer);
}

T_ParserHandle C_ParserActionRE::CreateDetectedMotionExpr(std::uint32_t detector) {
  if (!Building()) {
    Flag(kZamMotion);
    CheckReference(detector, kSymbolMotionDetector);
  }
  return MeasureOrPlace<C_DetectedMotion>(0, detector, m_writer);
}

T_ParserHandle C_ParserActionRE::CreateCrowdDensityExpr(std::uint32_t estimator) {
  if (!Building()) {
    Flag(kZamObjects);
    CheckReference(estimator, kSymbolCrowdDensityEstimator);
  }
  return MeasureOrPlace<C_EstimatedCrowdDensity>(0, estimator, m_writer);
}

T_ParserHandle C_ParserActionRE::CreateSimpleStateExpr(std::uint32_t state) {
  if (!Building()) {
    Flag(kZamObjects);
    Flag(kZamFlow);
    Flag(kZamMotion);
    CheckReference(state, kSymbolSimpleState);
  }
  return MeasureOrPlace<C_SimpleStateExpr>(0, state, m_writer);
}

T_ParserHandle C_ParserActionRE::CreateVideoErrorExpr(std::uint32_t code) {
  if (!Building()) {
    Flag(kZamObjects);
    Flag(kZamFlow);
    Flag(kZamMotion);
  }
  return MeasureOrPlace<C_TamperState>(0, code, m_writer);
}

T_ParserHandle C_ParserActionRE::CreateConstCondition(std::uint32_t value) {
  return MeasureOrPlace<C_ConstantExpr>(0, value);
}

T_ParserHandle C_ParserActionRE::CreateRange(const T_ParserNumber& lower, const T_ParserNumber& upper) {
  // Equal bounds are a valid range of one value: 5 to 5 passes, 5 to 3 is reported as empty.
  if (!Building() && boundValue(lower) > boundValue(upper)) SetSyntaxError("", kParserErrEmptyInterval);
  // The slots are reused in a ring, so a handle stays good only until kRangeSlots further ranges
  // have been created. Whoever takes the range has to do so before that.
  T_ParserRange& range = m_ranges[m_nextRange];
  m_nextRange = (m_nextRange + 1) % kRangeSlots;
  range.lower = lower;
  range.upper = upper;
  return reinterpret_cast<T_ParserHandle>(&range);
}

T_ParserHandle C_ParserActionRE::CreateWithinExpr(T_ParserHandle expression, T_ParserHandle range) {
  if (!Building()) {
    Measure<C_WithinNode>();
    return 0;
  }
  const T_ParserRange* r = TakeRange(range);
  // A stale or foreign range handle, or an expression that could not be placed, must not reach the
  // node, because the range is dereferenced in the call below.
  if (!r || !expression) {
    m_geometryOk = 0;
    return 0;
  }
  return handleOf(PlaceNode<C_WithinNode>(num(expression), *r));
}

T_ParserHandle C_ParserActionRE::CreateEqualExpr(T_ParserHandle left, T_ParserHandle right) {
  // Called for its error report alone; the common type is dropped because a comparison yields a
  // condition, not a number.
  if (!Building()) AgreeTypes(left, right);
  return MeasureOrPlace<C_EqualCondNode>(0, num(left), num(right));
}

T_ParserHandle C_ParserActionRE::CreateNotEqualExpr(T_ParserHandle left, T_ParserHandle right) {
  if (!Building()) AgreeTypes(left, right);
  return MeasureOrPlace<C_UnequalCondNode>(0, num(left), num(right));
}

// ---- Number expressions ----

T_ParserHandle C_ParserActionRE::CreateAttributeExpr(std::uint32_t code, T_ParserHandle object) {
  return MeasureOrPlace<C_AttributeNode>(attributeType(code), code, m_writer,
                                         num(ObjectArgument(object)));
}

// Both counts of objects are unsigned. An unknown code measures nothing in pass 1 and places
// nothing in pass 2, so the two passes stay in step.
T_ParserHandle C_ParserActionRE::CreateStateExpr(std::uint32_t code, std::uint32_t number) {
  if (code == kObjectsInFieldCode) {
    if (!Building()) {
      Flag(kZamObjects);
      CheckReference(number, kSymbolField);
    }
    return MeasureOrPlace<C_ObjectsInArea>(kNumberUnsigned, number, m_writer);
  }
  if (code == kObjectsOnScreenCode) {
    if (!Building()) Flag(kZamObjects);
    return MeasureOrPlace<C_ObjectsOnScreen>(kNumberUnsigned, m_writer);
  }
  if (traceEnabled(0)) tracePuts("Error C_ParserActionRE: 'CreateStateExpr' state type is not defined!\n");
  return 0;
}

T_ParserHandle C_ParserActionRE::CreateConstExpr(const T_ParserNumber& number) {
  // The kind of a literal is used directly as its expression type, so literal kinds and expression
  // types have to share one set of codes.
  return MeasureOrPlace<C_ConstantNode>(number.kind, number);
}

T_ParserHandle C_ParserActionRE::CreateCounterExpr(std::uint32_t, std::uint32_t counter) {
  // Counter n is bit n - 1 of the mask, so counter 3 tests the value 4. The range tests must come
  // first, since they keep the shift count valid. As the mask fills up while the text is read, a
  // counter has to be defined before an expression uses it.
  if (!Building() &&
      (counter < 1 || counter > kMaxDefinitionNumber || !(m_counterMask & (1u << (counter - 1))))) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(counter));
    SetSyntaxError(text, kParserErrNotDefined);
  }
  return MeasureOrPlace<C_CounterExpr>(kNumberUnsigned, counter, m_writer);
}

T_ParserHandle C_ParserActionRE::CreateAddExpr(T_ParserHandle left, T_ParserHandle right) {
  CountOperator();
  // In pass 2 the operands are pointers and AgreeTypes would misread them as types. The 0 is not
  // used then, because MeasureOrPlace returns the node's address.
  const T_ParserHandle type = Building() ? 0 : AgreeTypes(left, right);
  return MeasureOrPlace<C_AddNumExprNode>(type, num(left), num(right));
}

T_ParserHandle C_ParserActionRE::CreateSubExpr(T_ParserHandle left, T_ParserHandle right) {
  CountOperator();
  const T_ParserHandle type = Building() ? 0 : AgreeTypes(left, right);
  return MeasureOrPlace<C_SubtractNumExprNode>(type, num(left), num(right));
}

// ---- States ----

T_ParserHandle C_ParserActionRE::CreateState(std::uint32_t type, std::uint32_t number,
                                             T_ParserHandle condition, std::uint32_t external) {
  if (type != kObjectStateType && type != kSimpleStateType) {
    if (traceEnabled(0)) tracePuts("Error C_ParserActionRE: 'CreateState' unknown state id!\n");
    return 0;
  }
  EndDefinition();
  const bool object = type == kObjectStateType;
  const std::uint32_t maximum = external ? kMaxExternalNumber : kMaxDefinitionNumber;
  // The class measured for each pairing of object or simple with external or not has to be the
  // class placed further down; a change to one choice needs the same change in the other.
  if (!Building()) {
    if (!CheckNumber(number, maximum)) return 0;
    if (object) {
      external ? Measure<C_StateObjectExternal>() : Measure<C_StateObject>();
      if (external) Flag(kZamObjects);
    } else {
      external ? Measure<C_StateSimpleExternal>() : Measure<C_StateSimple>();
      if (external) {
        Flag(kZamObjects);
        Flag(kZamFlow);
        Flag(kZamMotion);
      }
    }
    Define(number, object ? kSymbolObjectState : kSymbolSimpleState);
    ++m_stateCount;
    return 0;
  }
  if (number < 1 || number > maximum) return 0;
  // An external state is announced to the writer with kind 2, where CreateEvent uses 1, and noted
  // in a mask by its number: external state 5 sets bit 4, the value 0x10.
  if (external) {
    if (m_writer) m_writer->setTaskKind(number, 2u);
    (object ? m_externalObjectStates : m_externalSimpleStates) |= 1u << (number - 1);
  }
  const std::uint32_t key = type << 16 | number;
  C_State* state = nullptr;
  if (object) {
    state = external ? static_cast<C_State*>(PlaceNode<C_StateObjectExternal>(key, cond(condition)))
                     : static_cast<C_State*>(PlaceNode<C_StateObject>(key, cond(condition)));
  } else {
    state = external ? static_cast<C_State*>(PlaceNode<C_StateSimpleExternal>(key, cond(condition)))
                     : static_cast<C_State*>(PlaceNode<C_StateSimple>(key, cond(condition)));
  }
  // As with the events, m_stateCount is a total in pass 1 and the next free slot in pass 2. A
  // state that finds no slot is not deleted, since it lies in the condition memory.
  if (state && m_stateCount < m_stateCapacity) {
    m_states[m_stateCount++] = state;
  } else {
    m_geometryOk = 0;
  }
  return 0;
}

// ---- Counters ----

T_ParserHandle C_ParserActionRE::SetCounterState(std::uint32_t number, T_ParserHandle event,
                                                 std::uint32_t external) {
  EndDefinition();
  if (!Building()) {
    if (number < 1 || number > kMaxDefinitionNumber) {
      SetSyntaxError("Counter", kParserErrValueOutOfRange);
      return 0;
    }
    // A second definition is reported here. Both kinds of counter share this mask, so an event
    // counter and an expression counter cannot have the same number either.
    if (m_counterMask & (1u << (number - 1))) {
      char text[16];
      std::snprintf(text, sizeof text, "%d", static_cast<int>(number));
      SetSyntaxError(text, kParserErrCounterRedefined);
    }
    m_counterMask |= 1u << (number - 1);
    return 0;
  }
  // This node serves only to carry the event's id. It joins no event tree, so this method deletes
  // it on each way out of pass 2.
  C_Node* basic = opNode(event);
  if (number < 1 || number > kMaxDefinitionNumber) {
    C_Node::Delete(basic);
    return 0;
  }
  m_counterMask |= 1u << (number - 1);
  T_CounterValues& values = m_counter.Values();
  values.number = static_cast<std::uint16_t>(number);
  values.external = external;
  if (basic) {
    values.eventValue = basic->GetId();
    // The event definition that a counter counts reports its events with the counting flag.
    if ((basic->GetId() >> 16) == kEventDefinitionKind) {
      // Searches the roots created so far, comparing whole ids, so both the kind and the number
      // have to match.
      for (std::uint32_t i = 0; i < m_eventCount; ++i) {
        if (m_events[i] && m_events[i]->GetId() == basic->GetId()) m_events[i]->SetUsedByCounter();
      }
    }
  }
  // Limits, mode and text are collected in m_counter by the option methods below, so they have to
  // be set before this call to go into this counter's record.
  const bool written = m_counter.WriteCounter(m_writer);
  FinishComponent(written, "REcounter", 100);
  C_Node::Delete(basic);
  return 0;
}

// Defines a counter whose value comes from a number expression. Besides the written record it
// needs a C_CounterState in the condition memory, which pass 1 measures and pass 2 places.
T_ParserHandle C_ParserActionRE::SetCounterExpr(std::uint32_t number, T_ParserHandle expression,
                                                std::uint32_t external) {
  EndDefinition();
  if (!Building()) {
    if (number < 1 || number > kMaxDefinitionNumber) {
      SetSyntaxError("Counter", kParserErrValueOutOfRange);
      return 0;
    }
    if (m_counterMask & (1u << (number - 1))) {
      char text[16];
      std::snprintf(text, sizeof text, "%d", static_cast<int>(number));
      SetSyntaxError(text, kParserErrCounterRedefined);
    }
    m_counterMask |= 1u << (number - 1);
    ++m_counterExprCount;
    Measure<C_CounterState>();
    return 0;
  }
  if (number < 1 || number > kMaxDefinitionNumber) return 0;
  m_counterMask |= 1u << (number - 1);
  T_CounterValues& values = m_counter.Values();
  values.number = static_cast<std::uint16_t>(number);
  values.external = external;
  // The record is reused from counter to counter, so the event id of an earlier one has to be
  // cleared; 0 means no event input.
  values.eventValue = 0;
  FinishComponent(m_counter.WriteCounter(m_writer), "REcounter", 100);
  C_CounterState* state = PlaceNode<C_CounterState>(number, num(expression));
  if (state && m_counterExprCount < kMaxCounterStates) {
    m_counterStates[m_counterExprCount++] = state;
  } else {
    m_geometryOk = 0;
  }
  return 0;
}

T_ParserHandle C_ParserActionRE::CreateLimitOption(T_ParserHandle range) {
  if (!Building()) return 0;
  const T_ParserRange* r = TakeRange(range);
  // A missing range or a bound that is not an integer leaves the limits as they were, with no
  // error.
  if (!r || !IsInteger(r->lower) || !IsInteger(r->upper)) return 0;
  const std::uint32_t low = ToUnsigned(r->lower);
  const std::uint32_t high = ToUnsigned(r->upper);
  if (low <= high) {
    m_counter.Values().limitLow = low;
    m_counter.Values().limitHigh = high;
  } else if (traceEnabled(0)) {
    tracePrintf("Error CreateLimitOption: rangeLow %u > rangeHigh %u\n", low, high);
  }
  return 0;
}

T_ParserHandle C_ParserActionRE::SetCounterMode(std::uint32_t mode) {
  if (!Building()) return 0;
  // Any mode other than 0 or 1 is only traced, and the mode set before stays in force.
  if (mode == 0 || mode == 1) {
    m_counter.Values().mode = mode;
  } else if (traceEnabled(0)) {
    tracePrintf("ERROR SetCounterMode dwMode: %u\n", mode);
  }
  return 0;
}

T_ParserHandle C_ParserActionRE::SetCounterText(const char* text) {
  if (Building()) m_counter.SetName(text);
  return 0;
}
