/*
 * Ties a world-state operator to the collector of its hits and passes the calls of forensic search
 * on to them. create must succeed first: the operator is built before the collector, which takes
 * its subscription and world state from it. Without an operator, configure fails and the getters
 * return null.
 */
#include "common/forensic_search/FSRuleEngineWrapper.h"

#include "common/runtime/VCDRuleEngineWrapperWS.h"
#include "common/util/VCDAlloc.h"
#include "common/forensic_search/SearchVCDEvents.h"

C_FSRuleEngineWrapper::C_FSRuleEngineWrapper(C_ForensicSearchCbIfc* callback, std::uint8_t objectMap,
                                             std::uint8_t faceMap)
    : m_callback(callback), m_objectMap(objectMap), m_faceMap(faceMap) {}

C_FSRuleEngineWrapper::~C_FSRuleEngineWrapper() {
  // The collector was built on the operator's subscription and world state, so it has to go first.
  delete m_collector;
  delete m_operator;
}

bool C_FSRuleEngineWrapper::create() {
  // Each part is built only when absent. If the collector fails, the operator is kept, and a
  // further call to create builds just the collector.
  if (m_operator == nullptr) {
    m_operator = new C_VCDRuleEngineWrapperWS(m_objectMap, m_faceMap);
    if (m_operator == nullptr || !m_operator->create() || m_operator->getFillWorldState() == nullptr) {
      delete m_operator;
      m_operator = nullptr;
      tracePuts("error: create pVCDWorldStateOperator failed!\n");
      return false;
    }
  }
  if (m_collector == nullptr) {
    m_collector = new C_SearchVCDEventsFS(m_callback, m_operator->getSubscription(), m_operator->getReadWorldState());
    if (m_collector == nullptr || !m_collector->subscribe()) {
      tracePrintf("error: create searchVCDEvents failed! %x\n", 0u);
      delete m_collector;
      m_collector = nullptr;
      return false;
    }
  }
  return true;
}

bool C_FSRuleEngineWrapper::configure(const std::uint8_t* data, std::uint32_t length) {
  if (m_operator == nullptr || !m_operator->configure(data, length)) return false;
  if (m_collector != nullptr) {
    // Open hits are reported while the collector still holds its earlier image size; the size of
    // the new configuration follows afterwards.
    m_collector->flushAll();
    I_VCDReadWorldState* world = m_operator->getReadWorldState();
    m_collector->setImageSize(world->getImageWidth(), world->getImageHeight());
  }
  return true;
}

I_VCDFillWorldState* C_FSRuleEngineWrapper::getFillWorldState() {
  return m_operator != nullptr ? m_operator->getFillWorldState() : nullptr;
}

I_VCDReadWorldState* C_FSRuleEngineWrapper::getReadWorldState() {
  return m_operator != nullptr ? m_operator->getReadWorldState() : nullptr;
}

const I_ZamTypes* C_FSRuleEngineWrapper::getTypes() { return m_operator != nullptr ? m_operator->getTypes() : nullptr; }

bool C_FSRuleEngineWrapper::processFrame() {
  // The result is true even without an operator, so it does not tell whether a frame was
  // processed.
  if (m_operator != nullptr) m_operator->processFrame();
  return true;
}

void C_FSRuleEngineWrapper::reset() {
  // The operator is reset before the flush, so hits that are open after its reset are reported as
  // well.
  if (m_operator != nullptr) m_operator->reset();
  if (m_collector != nullptr) m_collector->flushAll();
}

void C_FSRuleEngineWrapper::reportError(std::uint32_t code) {
  // A code without a text is dropped silently.
  if (m_callback == nullptr || searchErrorText(code) == nullptr) return;
  // The record lives on the stack, so the callback must not keep its address after onStatus
  // returns.
  const ErrorReport report = makeErrorReport(code);
  m_callback->onStatus(&report);
}

const char* C_FSRuleEngineWrapper::configurationError() const {
  return m_operator != nullptr ? m_operator->configurationError() : "";
}
