/*
 * Turns a configuration block into a running rule engine and relays task states to an optional
 * registry. The block is copied into a stored packet, applied to the world state and scanned for a
 * script record; the script is expanded and compiled, and the tasks then found in the world state
 * are registered. m_handles links the two halves: registration fills it, setAlarmState and
 * notifyTask index it. Create has to succeed before configure or reconfigure, as both work through
 * the decoder.
 */
#include "common/runtime/VCDRuleEngineManager.h"

#include <cstring>

#include "common/rule_engine/RuleEngine.h"
#include "common/rule_engine/image_geometry/MatrixTextHelpers.h"
#include "common/rule_engine/world_state/VCDWorldState.h"
#include "common/util/GzipWrapper.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigTags.h"

namespace {

constexpr std::uint8_t kScriptLanguage = 1;
// Task kinds of the world state's task records.
constexpr std::uint32_t kTaskKindEvent = 1;
constexpr std::uint32_t kTaskKindState = 2;

// A block from vcdMalloc, given back when the holder goes.
class ScriptBuffer {
 public:
  explicit ScriptBuffer(char* text = nullptr) : m_text(text) {}
  ~ScriptBuffer() { VCD_FREE(m_text); }
  // A copy would free the same block twice.
  ScriptBuffer(const ScriptBuffer&) = delete;
  ScriptBuffer& operator=(const ScriptBuffer&) = delete;
  char* get() const { return m_text; }

 private:
  char* m_text;
};

}  // namespace

C_VCDRuleEngineManager::C_VCDRuleEngineManager(I_VCDTaskRegistry* registry) : m_registry(registry) {
  // The manager holds this packet by value, so it gets a reference of its own that balanced add
  // and release calls elsewhere do not use up.
  m_configPacket.setReferenceCount(1);
  std::uint8_t* header = m_configPacket.getData();
  // These header bytes are written once; configureThreadSave later replaces only what follows the
  // header, the packet length and the time stamp.
  header[0] = 0x00;
  header[1] = static_cast<std::uint8_t>(kOperatorConfigTag);
  header[2] = 0x00;
  header[3] = 0x00;
  m_configPacket.setLength(kOperatorConfigHeaderSize);
  if (m_registry != nullptr) registerGlobalAlarms();
}

C_VCDRuleEngineManager::~C_VCDRuleEngineManager() {
  deleteRuleEngine();
  delete m_decoder;
}

bool C_VCDRuleEngineManager::Create() {
  // A repeated call keeps the decoder it already has.
  if (m_decoder == nullptr) m_decoder = make_ZAMConfigDecoder();
  if (m_decoder == nullptr) {
    tracePuts("C_VCDRuleEngineWrapper::Create()make_ZAMConfigDecoder failed\n");
    return false;
  }
  if (!RuleEngineLocker::create()) {
    tracePuts("RuleEngine: RuleEngineLocker could not be created!\n");
    return false;
  }
  return true;
}

bool C_VCDRuleEngineManager::configure(const std::uint8_t* data, std::uint32_t length,
                                       C_VCDWorldState* worldState, C_EventSink* sink) {
  if (worldState == nullptr || sink == nullptr) return false;
  bool result;
  {
    const RuleEngineLockGuard lock;
    // Both pointers are kept for reconfigure, which takes no arguments, and the engine is built on
    // them too, so they must stay valid as long as the engine runs.
    m_worldState = worldState;
    m_sink = sink;
    result = configureThreadSave(data, length);
  }
  // Asks for the engine and not for the result: a block without a script record succeeds with no
  // engine, while a block refused by the size checks fails with the previous engine still in
  // place.
  if (m_ruleEngine != nullptr) m_worldState->setRulesConfigured(true);
  return result;
}

bool C_VCDRuleEngineManager::reconfigure() {
  if (m_worldState == nullptr || m_sink == nullptr) return false;
  const RuleEngineLockGuard lock;
  // Passes the stored copy itself, which configureThreadSave recognises by its address and does
  // not copy again.
  const bool result = configureThreadSave(m_configPacket.getData() + kOperatorConfigHeaderSize,
                                          m_configPacket.getLength() - kOperatorConfigHeaderSize);
  if (m_ruleEngine != nullptr) m_worldState->setRulesConfigured(true);
  return result;
}

void C_VCDRuleEngineManager::fail(const char* message) {
  // strncpy writes no terminator when the message fills the space, so the last byte is set
  // separately; a longer message is cut.
  std::strncpy(m_errorText, message, kRuleEngineErrorTextSize - 1);
  m_errorText[kRuleEngineErrorTextSize - 1] = '\0';
  tracePuts(message);
}

// Expects the caller to hold the rule engine lock and to have set m_worldState and m_sink.
bool C_VCDRuleEngineManager::configureThreadSave(const std::uint8_t* data, std::uint32_t length) {
  m_errorText[0] = '\0';
  const std::uint32_t size = configurationSize(data, length);
  // m_errorText stays empty on this path, so there is a failure but no reason to show.
  if (size == 0) {
    tracePuts("C_VCDRuleEngineManager::configureThreadSave invalid script\n");
    return false;
  }
  // Both size checks stand before the teardown, so a block refused here leaves the running engine,
  // the stored copy and the task handles as they were.
  if (size > m_configPacket.getCapacity() - kOperatorConfigHeaderSize) {
    fail("inconsistency between configuration tags and size\n");
    return false;
  }
  deleteRuleEngine();
  // From here on the block is read from the stored copy, which nothing writes into.
  std::uint8_t* stored = m_configPacket.getData() + kOperatorConfigHeaderSize;
  // memcpy must not be given overlapping ranges, and on reconfigure source and target are the same
  // bytes.
  if (data != stored) std::memcpy(stored, data, size);
  m_configPacket.setLength(size + kOperatorConfigHeaderSize);
  m_configPacket.setTimeStamp(0);

  m_worldState->resetConfiguration();
  // Has to happen before registerTasks, which takes a handle other than 0 for a task assigned
  // twice.
  releaseTaskHandles();
  if (!m_worldState->configure(stored, size)) {
    fail("error in configuration of worldState\n");
    return false;
  }
  if (!m_decoder->setBuffer(stored, size)) {
    // No entry before the end: nothing to build.
    return true;
  }
  // After a refused script there is no engine and no task is registered, but the world state keeps
  // the block's own configuration.
  if (!buildRuleEngine(size)) return false;
  registerTasks();
  return true;
}

bool C_VCDRuleEngineManager::buildRuleEngine(std::uint32_t size) {
  for (bool more = m_decoder->isTagValid(); more && m_decoder->isTagValid(); more = m_decoder->nextTag()) {
    if (m_decoder->getTagId() != zamtag::ScriptRecord) continue;
    // configureThreadSave deleted the old engine before the scan, so an engine found here comes
    // from an earlier script record of the same block. One block may carry only one script.
    if (m_ruleEngine != nullptr) {
      fail("double configuration of rule engine\n");
      dropRefusedScript(size);
      return false;
    }
    C_VCDBitStreamReader record;
    m_decoder->getTagStream(record);
    if (!buildFromScript(record)) {
      dropRefusedScript(size);
      return false;
    }
  }
  return true;
}

// The record starts with a language byte, a 16-bit value that is read only to step over it, and an
// encoding byte; the script data follows from the fifth byte. m_ruleEngine is set only at the very
// end, so a failure on the way leaves it null.
bool C_VCDRuleEngineManager::buildFromScript(const C_VCDBitStreamReader& record) {
  C_VCDBitStreamReader reader = record;
  std::uint8_t language = 0, encoding = 0;
  std::uint16_t value = 0;
  if (!reader.readU8(language) || !reader.readU16(value) || !reader.readU8(encoding)) {
    fail("invalid script tag\n");
    return false;
  }
  if (language != kScriptLanguage) {
    fail("wrong script language\n");
    return false;
  }
  std::uint32_t textLength = 0;
  // The holder frees the text on every way out, so the text does not outlive this method.
  const ScriptBuffer text(expandScript(encoding, reader, textLength));
  if (text.get() == nullptr) return false;

  C_RuleEngine* engine = vcdNew<C_RuleEngine>(__FILE__, __LINE__);
  if (engine == nullptr) {
    fail("instantiation of rule engine failed\n");
    return false;
  }
  char errors[kRuleEngineErrorTextSize] = {};
  if (engine->Create(text.get(), textLength, errors, sizeof errors, m_worldState) == 0) {
    vcdDelete(__FILE__, __LINE__, engine);
    // Guarantees a terminated string for fail(), whatever Create left in the last byte.
    errors[kRuleEngineErrorTextSize - 1] = '\0';
    fail(errors);
    return false;
  }
  engine->setCallback(m_sink);
  m_ruleEngine = engine;
  return true;
}

// Returns a zero-terminated block that the caller must free, or null. The reader is passed by
// value, so reading the announced size does not move the caller's position. That size has 16 bits,
// which limits an unzipped script to 65535 bytes.
char* C_VCDRuleEngineManager::expandScript(std::uint8_t encoding, C_VCDBitStreamReader data,
                                           std::uint32_t& textLength) {
  if (encoding == kZamScriptPlain) {
    textLength = data.getRemainingBytes();
  } else if (encoding == kZamScriptGzip) {
    std::uint16_t announced = 0;
    if (!data.readU16(announced)) return nullptr;
    textLength = announced;
  } else {
    fail("unknown encoding of script\n");
    return nullptr;
  }
  char* text = static_cast<char*>(VCD_MALLOC(textLength + 1));
  if (text == nullptr) {
    fail("not enough memory available for unzipping script\n");
    return nullptr;
  }
  text[textLength] = '\0';
  if (encoding == kZamScriptPlain) {
    // Ten bytes with a zero at index 6 end up with a textLength of 6.
    std::memcpy(text, data.getCurrentPointer(), textLength);
    // A zero inside the data ends the text, as the engine reads it.
    textLength = static_cast<std::uint32_t>(std::strlen(text));
    return text;
  }
  if (textLength == 0) return text;
  // Goes in as the room available and is compared afterwards with the announced size: 500
  // announced but 480 written is refused.
  unsigned int written = textLength;
  if (gunzipMemory(data.getCurrentPointer(), data.getRemainingBytes(),
                   reinterpret_cast<std::uint8_t*>(text), &written) == 0) {
    // No ScriptBuffer holds the text yet, so each failure from here on frees it by hand.
    VCD_FREE(text);
    fail("error in unzipping script\n");
    return nullptr;
  }
  if (written != textLength) {
    VCD_FREE(text);
    fail("unzipped size differs from expected size\n");
    return nullptr;
  }
  return text;
}

// The engine goes before the world state it was created with is reset. On a second script record
// this also removes the engine built from the first.
void C_VCDRuleEngineManager::dropRefusedScript(std::uint32_t size) {
  deleteRuleEngine();
  // Whatever the refused script placed in the world state goes with it; the block's own
  // configuration (which checked out before the script) is applied again.
  m_worldState->resetConfiguration();
  m_worldState->configure(m_configPacket.getData() + kOperatorConfigHeaderSize, size);
}

void C_VCDRuleEngineManager::deleteRuleEngine() {
  vcdDelete(__FILE__, __LINE__, m_ruleEngine);
  m_ruleEngine = nullptr;
}

// Without an engine this call and the three below do nothing, as after a block that has no script
// or whose script was refused.
void C_VCDRuleEngineManager::updateStates() {
  if (m_ruleEngine != nullptr) m_ruleEngine->UpdateStates();
}

void C_VCDRuleEngineManager::updateCounters() {
  if (m_ruleEngine != nullptr) m_ruleEngine->UpdateCounters();
}

void C_VCDRuleEngineManager::resetStates() {
  if (m_ruleEngine != nullptr) m_ruleEngine->Reset();
}

void C_VCDRuleEngineManager::pushEvent(C_Event* event) {
  if (m_ruleEngine != nullptr) m_ruleEngine->ProcessEvent(event);
}

// ------------------------------------------------------------------ task registry

void C_VCDRuleEngineManager::registerGlobalAlarms() {
  for (std::uint32_t i = 0; i < kGlobalAlarmCount; ++i) {
    // The skipped alarm leaves a gap in the registry ids, so the ids of the alarms after it do not
    // shift.
    if (i == kGlobalAlarmUnregistered) continue;
    char16_t name[kRegistryNameUnits];
    utf8ToUtf16(globalAlarmName(i), name, kRegistryNameUnits);
    m_handles[globalAlarmBit(i)] = m_registry->registerEvent(name, kGlobalAlarmFirstRegistryId + i, 0);
  }
}

// Covers only the first kRuleEngineTaskCount handles and sets them to 0, so the next registration
// starts with free places.
void C_VCDRuleEngineManager::releaseTaskHandles() {
  if (m_registry == nullptr) return;
  for (std::uint32_t k = 0; k < kRuleEngineTaskCount; ++k) {
    if (m_handles[k] != 0) m_registry->releaseTask(m_handles[k]);
    m_handles[k] = 0;
  }
}

// Runs after the script was compiled, because compiling is what writes the task records read here.
void C_VCDRuleEngineManager::registerTasks() {
  if (m_registry == nullptr) return;
  C_VCDGeometryComponentIfc& geometry = *m_worldState;
  // Task numbers start at 1 and handles at 0: task 3 uses m_handles[2], which is bit 2 in
  // setAlarmState and index 2 in notifyTask.
  for (std::uint32_t id = geometry.firstTask(); id != 0; id = geometry.nextTask(id)) {
    const std::uint32_t kind = geometry.getTaskKind(id);
    const std::uint32_t type = geometry.getTaskType(id);
    if (id < 1 || id > kRuleEngineTaskCount) {
      tracePrintf("C_VCDRuleEngineWrapper ERROR task id %d exceeds max number of tasks\n",
                  static_cast<int>(id) - 1);
      continue;
    }
    if (m_handles[id - 1] != 0) {
      tracePrintf("C_VCDRuleEngineWrapper ERROR task id %d assigned twice\n", static_cast<int>(id) - 1);
      continue;
    }
    char16_t name[kRegistryNameUnits];
    utf8ToUtf16(geometry.getTaskName(id), name, kRegistryNameUnits);
    // A task of another kind keeps handle 0 and is not known to the registry.
    if (kind == kTaskKindState) {
      m_handles[id - 1] = m_registry->registerState(name, registryIdOfTaskType(type));
    } else if (kind == kTaskKindEvent) {
      m_handles[id - 1] = m_registry->registerEvent(name, registryIdOfTaskType(type), 0);
    }
  }
}

void C_VCDRuleEngineManager::setAlarmState(std::uint32_t context, std::uint32_t alarmBits,
                                           std::uint32_t bit) {
  // The bound protects the access to m_handles. With alarmBits 4 and bit 2, (4 >> 2) & 1 gives 1,
  // so the state is reported as on.
  if (m_registry == nullptr || bit >= kRuleEngineHandleCount) return;
  const std::uint32_t handle = m_handles[bit];
  // This bit is reported even when its handle is 0, unlike the others, which are passed over
  // without a handle.
  if (bit == globalAlarmBit(0)) {
    // The default task stands for "any object" only while no rules run.
    const bool on = m_ruleEngine != nullptr && handle != 0 ? false : ((alarmBits >> bit) & 1u) != 0;
    m_registry->updateState(context, handle, on);
    return;
  }
  if (handle != 0) m_registry->updateState(context, handle, ((alarmBits >> bit) & 1u) != 0);
}

// taskIndex counts from 0, so it is the task number minus one.
void C_VCDRuleEngineManager::notifyTask(std::uint32_t context, std::uint32_t taskIndex) {
  if (m_registry == nullptr || taskIndex >= kRuleEngineHandleCount) return;
  m_registry->notifyTask(context, m_handles[taskIndex]);
}
