/*
 * Compiles a script into the engine and hands its results to the geometry component. The parser
 * reads the same text twice; then the engine copies the state lists out of it and generates the
 * rules from its event definitions. A step that fails returns a message, upon which Create drops
 * the parser and the state lists and reports the refusal in the caller's buffer.
 */
#include "common/rule_engine/RuleEngine.h"

#include "common/evtmgr/ParserLock.h"
#include "common/rule_engine/OperatorNode.h"
#include "common/rule_engine/ParserActionRE.h"
#include "common/rule_engine/Rule.h"
#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/util/VCDAlloc.h"

// Compilation of a script through the rule-language builder: pass 1 declares and checks, pass 2
// builds the trees, states and geometry; the trees then generate the rules.

namespace {

constexpr int kProgressLevel = 105;

void progress(const char* text) {
  if (traceEnabled(kProgressLevel)) tracePuts(text);
}

}  // namespace

void C_RuleEngine::DeleteParser() {
  vcdDelete(__FILE__, __LINE__, m_parser);
  m_parser = nullptr;
}

void C_RuleEngine::ReleaseStateLists() {
  vcdFree(__FILE__, __LINE__, m_ownedStates);
  m_ownedStates = nullptr;
  vcdFree(__FILE__, __LINE__, m_ownedCounterStates);
  m_ownedCounterStates = nullptr;
  m_states = nullptr;
  m_stateCount = 0;
  m_counterStates = nullptr;
  m_counterCount = 0;
}

// On failure a list that was already filled stays in its owned member, where Create frees it
// through ReleaseStateLists.
bool C_RuleEngine::TakeStates() {
  const std::uint32_t states = m_parser->GetStateCount();
  const std::uint32_t counters = m_parser->GetCounterStateCount();
  if (states > 0) {
    m_ownedStates = static_cast<C_State**>(VCD_MALLOC(std::uint32_t(states * sizeof(C_State*))));
    if (m_ownedStates == nullptr) return false;
    for (std::uint32_t i = 0; i < states; ++i) m_ownedStates[i] = m_parser->GetState(i);
  }
  if (counters > 0) {
    m_ownedCounterStates =
        static_cast<C_CounterState**>(VCD_MALLOC(std::uint32_t(counters * sizeof(C_CounterState*))));
    if (m_ownedCounterStates == nullptr) return false;
    for (std::uint32_t i = 0; i < counters; ++i) m_ownedCounterStates[i] = m_parser->GetCounterState(i);
  }
  // The lists that UpdateStates and UpdateCounters walk are set only when both are complete. A
  // count of 0 leaves its list null, and the loops then do not run.
  m_states = m_ownedStates;
  m_stateCount = states;
  m_counterStates = m_ownedCounterStates;
  m_counterCount = counters;
  return true;
}

namespace {

// Messages of refusals that the script's own messages do not explain.
constexpr const char kCompiledAlready[] = "rule engine: a script is compiled into this engine already\n";
constexpr const char kNoComponent[] = "rule engine: no geometry component\n";
constexpr const char kNoText[] = "rule engine: no script text\n";
constexpr const char kOutOfMemory[] = "rule engine: out of memory\n";
constexpr const char kNotRead[] = "rule engine: the script could not be read\n";
constexpr const char kNotBuilt[] = "rule engine: the script could not be built\n";

// Leaves `text` in the caller's buffer unless the script's messages explain the refusal already.
void explainRefusal(char* buffer, std::uint32_t size, const char* text) {
  // Create empties the buffer first, so a first character other than the terminator means that a
  // message was written since, and that one is kept.
  if (buffer == nullptr || size == 0 || buffer[0] != '\0') return;
  vcdBoundedFormat(buffer, size, "%s", text);
}

}  // namespace

const char* C_RuleEngine::Compile(const char* text, char* errorBuffer, std::uint32_t errorBufferSize,
                                  C_VCDGeometryComponentIfc* component) {
  m_parser = vcdNew<C_ParserActionRE>(__FILE__, __LINE__);
  if (m_parser == nullptr) {
    if (traceEnabled(0)) tracePrintf("memory allocation error in file %s and line %d\n", __FILE__, __LINE__);
    return kOutOfMemory;
  }
  if (m_parser->Init(errorBuffer, errorBufferSize, component) == 0) return kOutOfMemory;
  // The scanner keeps its position process-wide: both passes run under the parser lock.
  C_ParserLockGuard lock;
  progress("rule engine: parsing, syntax verification of the script\n");
  m_parser->Parse(text);
  // A parse that failed shows in the pass: the parser is then no longer in the one it was reading
  // in.
  if (m_parser->GetPass() != C_ParserActionRE::kPassDeclare) {
    if (errorBuffer != nullptr && errorBufferSize > 0 && errorBuffer[0] != '\0' && traceEnabled(0)) {
      tracePuts("\nrule_engine: print out errors and warnings of the script:\n");
      tracePuts(errorBuffer);
    }
    return kNotRead;
  }
  if (m_parser->PrepareBuild() == 0) return kOutOfMemory;
  // The build pass runs only for a script that got through the first pass, and only once
  // PrepareBuild has succeeded.
  m_parser->SetPass(C_ParserActionRE::kPassBuild);
  progress("rule engine: parsing, create RuleEngine\n");
  m_parser->Parse(text);
  if (m_parser->GetPass() != C_ParserActionRE::kPassBuild || !m_parser->IsGeometryOk()) return kNotBuilt;
  if (!TakeStates()) return kOutOfMemory;
  // The definitions are read straight from the parser, so it must exist until GenerateRules is
  // done; each index is asked for twice, for measuring and for placing.
  const DefinitionAt at = [](const void* parser, std::uint32_t i) -> C_Node* {
    return static_cast<const C_ParserActionRE*>(parser)->GetEventDefinition(i);
  };
  // GenerateRules frees its own rules when it fails, which leaves the parser and the state lists
  // for Create to clear.
  if (!GenerateRules(m_parser->GetEventCount(), at, m_parser)) return kOutOfMemory;
  return nullptr;
}

// The length is not used: the parser and the component get only the pointer, so the text must be a
// terminated string.
int C_RuleEngine::Create(const char* text, std::uint32_t, char* errorBuffer, std::uint32_t errorBufferSize,
                         C_VCDGeometryComponentIfc* component) {
  // Every refusal leaves a terminated text in the error buffer that says why.
  if (errorBuffer != nullptr && errorBufferSize > 0) errorBuffer[0] = '\0';
  const char* refusal = nullptr;
  // After a successful Create both are set, after CreateFromTrees only m_built is; either one
  // blocks another script.
  if (m_built || m_parser != nullptr) {
    refusal = kCompiledAlready;  // a second script would strand the first one's rules
  } else if (component == nullptr) {
    if (traceEnabled(0)) tracePuts("Error \tC_RuleEngine: 'Create' geometry component is not defined!\n");
    refusal = kNoComponent;
  } else if (text == nullptr) {
    refusal = kNoText;
  } else {
    m_component = component;
    refusal = Compile(text, errorBuffer, errorBufferSize, component);
    if (refusal != nullptr) {
      // Nothing of the refused script stays: no parser, no state lists.
      DeleteParser();
      ReleaseStateLists();
    }
  }
  if (refusal != nullptr) {
    explainRefusal(errorBuffer, errorBufferSize, refusal);
    return 0;
  }

  progress("rule engine: parsing, was successful and start RuleEngine\n");
  component->setZamTypes(*m_parser->GetZamTypes());
  m_parser->WriteExternalStateMasks();
  for (std::uint32_t i = 0; i < m_ruleCount; ++i) m_rules[i]->Print();
  // Release follows the last read from the parser here. The engine goes on updating the states it
  // took from the parser, so Release must leave them alive.
  m_parser->Release();
  component->setScriptText(text);
  m_built = true;
  return 1;
}
