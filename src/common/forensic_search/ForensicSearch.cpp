// Forensic search: creation, the configuration modes and the start of a search.
#include "common/forensic_search/ForensicSearch.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "common/evtmgr/ParserLock.h"
#include "common/rule_engine/ParserActionRE.h"
#include "common/util/VCDAlloc.h"
#include "common/forensic_search/FSRuleEngineWrapper.h"
#include "common/forensic_search/SearchVCDEvents.h"
#include "common/forensic_search/VCDUnzipperWS.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

namespace {

constexpr std::uint32_t kParserMessageSize = 128;
// Upper corner of the resolution in the generated scripts. It is the largest 16-bit value, so
// every coordinate that a request can carry lies inside.
constexpr std::uint16_t kQuickSearchFrame = 65535;
// Bits of a field request's flags word: 3 selects BoundingBox and Intersection, 0 selects
// BaryCenter and Covering.
constexpr std::uint16_t kFieldBoundingBox = 0x1;
constexpr std::uint16_t kFieldIntersection = 0x2;

// The script used without data: every object, all flow and all motion.
constexpr char kBuiltInScript[] =
    "FlowDetector   #1 := { };\nMotionDetector #2 := { };\n"
    "//@Task T:1 V:0 I:1 \"Detect any object\" {\n//[1.a=3;1.b=1;3.a=i:1;]\n"
    "external SimpleState #1 := DetectedFlow #1;\nexternal SimpleState #2 := DetectedMotion #2;\n"
    "external ObjectState #3 := true;\n//}\n";
// The size includes the closing zero; configure copies all 247 bytes but records a length of 246.
static_assert(sizeof kBuiltInScript == 247);

// The placeholders must agree in order and type with the arguments that buildQuickSearch passes.
constexpr char kFieldSearch[] =
    "Resolution := { Min(0,0) Max(%u,%u) };Field #1 := { Point(%u, %u) Point(%u,%u) Point(%u,%u) "
    "Point(%u,%u) DebounceTime(%1.2f) ObjectSet(%s) SetRelation(%s) };\n"
    "FlowDetector #1 := { Field #1 };\nMotionDetector #1 := { Field #1 };\n"
    "external SimpleState #1 := DetectedFlow #1;\nexternal SimpleState #2 := DetectedMotion #1;\n"
    "external ObjectState #3 := InsideField #1;\n";
constexpr char kLineSearch[] =
    "Resolution := { Min(0,0) Max(%u,%u) };Line #1 := { Point(%u, %u) Point(%u,%u) DebounceTime(%1.2f) "
    "Direction(%u) };\nField #1 := { Point(%u, %u) Point(%u,%u) Point(%u,%u) Point(%u,%u) "
    "ObjectSet(BoundingBox) DebounceTime(%1.2f) };\n"
    "FlowDetector #1 := { Field #1 };\nMotionDetector #1 := { Field #1 };\n"
    "external SimpleState #1 := DetectedFlow #1;\nexternal SimpleState #2 := DetectedMotion #1;\n"
    "external Event #3 := { CrossedLine #1 };\n";

// The cast keeps the low 32 bits, which wrap after about 49.7 days. Unsigned differences survive
// one wrap: from 4294967000 to 500 gives 796 ms.
std::uint32_t clockMilliseconds() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

std::atomic<std::uint32_t> C_ForensicSearch::s_live{0};

// The search is handed out only when Create succeeds. On failure the destructor removes whatever
// was built and gives the live count back.
C_ForensicSearchIfc* make_ForensicSearch(C_ForensicSearchCbIfc* callback) {
  C_ForensicSearch* search = new C_ForensicSearch(callback);
  if (search == nullptr) return nullptr;
  if (!search->Create()) {
    tracePuts("Error - cannot create a ForensicSearch\n");
    delete search;
    return nullptr;
  }
  return search;
}

// fetch_add returns the count before the addition, so adding 1 gives this search its own number,
// starting at 1 for the first.
C_ForensicSearch::C_ForensicSearch(C_ForensicSearchCbIfc* callback)
    : m_callback(callback), m_liveNumber(s_live.fetch_add(1) + 1) {
  m_decoder.init(C_VCDBitStreamWriter(m_reading, sizeof m_reading));
  // The record is set directly and not through setError, so construction does not call the
  // callback.
  m_error = makeErrorReport(kSearchNoError);
}

C_ForensicSearch::~C_ForensicSearch() {
  // The unzippers were given the wrappers through setOperator, so they are deleted before them.
  delete m_unzipperA;
  delete m_unzipperB;
  delete m_wrapperA;
  delete m_wrapperB;
  vcdDelete(__FILE__, __LINE__, m_receiver);
  // Searches that Create refused are counted down too, because the constructor counted them.
  s_live.fetch_sub(1);
}

bool C_ForensicSearch::Create() {
  // The number this search drew when it was counted decides, so that searches made at the same
  // time cannot all see room for themselves.
  if (m_liveNumber > kForensicSearchMaxLive) {
    tracePuts("Number of forensic search modules exceeded - cannot create another one!\n");
    return false;
  }
  // Wrapper A, with both map arguments 1, serves the object and flow unzipper; wrapper B, with
  // both 0, serves the motion unzipper.
  m_wrapperA = new C_FSRuleEngineWrapper(m_callback, 1, 1);
  if (m_wrapperA == nullptr || !m_wrapperA->create()) {
    setError(kSearchOutOfMemory);
    tracePuts("error: create pFSRuleEngineWrapperRYL failed!\n");
    return false;
  }
  m_wrapperB = new C_FSRuleEngineWrapper(m_callback, 0, 0);
  if (m_wrapperB == nullptr || !m_wrapperB->create()) {
    setError(kSearchOutOfMemory);
    tracePuts("error: create pFSRuleEngineWrapperMotion failed!\n");
    return false;
  }
  m_receiver = vcdNew<FSTextSearchReceiver>(__FILE__, __LINE__, m_callback);
  // Set only once both wrappers exist. configure tests this flag, and configureWrappers relies on
  // it to use them without null checks.
  m_created = 1;
  tracePuts("C_ForensicSearch::Create() successful!\n");
  return true;
}

void C_ForensicSearch::setError(std::uint32_t code, const char* text) {
  // The record is a member, so the next error overwrites what the callback was shown. Without a
  // text of its own, the error keeps the one from makeErrorReport.
  m_error = makeErrorReport(code);
  if (text != nullptr) {
    std::strncpy(m_error.text, text, kErrorReportTextSize - 1);
    // strncpy writes no zero byte when the text fills the space, so the last byte is set here.
    m_error.text[kErrorReportTextSize - 1] = '\0';
  }
  if (m_callback != nullptr) m_callback->onStatus(&m_error);
}

// ------------------------------------------------------------------ configuration

std::uint32_t C_ForensicSearch::configure(const std::uint8_t* data, std::uint32_t length, std::uint8_t mode) {
  if (m_created == 0) {
    setError(kSearchNotCreated);
    tracePuts("C_ForensicSearch not yet created\n");
    return 0;
  }
  m_dataSeen = 0;
  // A length equal to the buffer size is refused as well, so at least one zero byte follows the
  // data. Refusal comes before the buffer, mode and flags are touched, so they keep their earlier
  // values.
  if (length >= kForensicBufferSize || (length != 0 && data == nullptr)) {
    tracePrintf("ForensicSearch::configure failed size - %d\n", static_cast<int>(length));
    setError(kSearchScriptTooLong);
    return 0;
  }
  std::memset(m_buffer, 0, sizeof m_buffer);
  // Without data the requested mode is ignored and the built-in script is used.
  if (length == 0) {
    std::memcpy(m_buffer, kBuiltInScript, sizeof kBuiltInScript);
    m_length = sizeof kBuiltInScript - 1;
    mode = kSearchModeScript;
  } else {
    std::memcpy(m_buffer, data, length);
    m_length = length;
  }
  m_mode = mode;
  // Cleared before the mode is handled, so a configuration that fails does not leave the analysis
  // kinds of the previous one behind.
  m_present.reset();
  m_configured = 0;
  switch (mode) {
    case kSearchModeBlock:
      return configureBlock();
    case kSearchModeScript:
      return configureScript();
    case kSearchModeField:
    case kSearchModeLine:
      // The request is read from the caller's data and not from m_buffer, because buildQuickSearch
      // overwrites the buffer with the script. That script then takes the same path as one
      // supplied directly.
      if (!buildQuickSearch(data, length, mode)) return 0;
      return configureScript();
    case kSearchModeText:
    case kSearchModeText2:
      // A text search needs neither the parser nor the unzippers: the receiver gets the pattern,
      // and the start code is returned at once.
      if (m_receiver != nullptr) m_receiver->setPattern(m_buffer, m_length);
      return kSearchStartText;
    default:
      tracePrintf("Unknown forensic search mode %u\n", unsigned{mode});
      return 0;
  }
}

bool C_ForensicSearch::configureWrappers(const std::uint8_t* block, std::uint32_t length) {
  tracePuts("Configure ForensicSearch\n");
  // Both calls are made before the results are combined, so B is configured even when A refuses
  // the block.
  const bool a = m_wrapperA->configure(block, length);
  const bool b = m_wrapperB->configure(block, length);
  m_configured = a && b ? 1 : 0;
  return m_configured != 0;
}

std::uint32_t C_ForensicSearch::configureBlock() {
  // The whole buffer is passed, not just m_length bytes; behind the data it holds the zeros of the
  // memset in configure.
  if (!configureWrappers(reinterpret_cast<const std::uint8_t*>(m_buffer), kForensicBufferSize)) {
    setError(kSearchConfigurationFailed);
    tracePuts("ForensicSearch: Cannot configure ruleengine\n");
    return 0;
  }
  m_wrapperA->reset();
  m_wrapperB->reset();
  // Both wrappers were given the same block, and the flags of A decide which unzippers startSearch
  // creates.
  m_present.copyFrom(*m_wrapperA->getTypes());
  return startSearch();
}

bool C_ForensicSearch::buildQuickSearch(const std::uint8_t* data, std::uint32_t length, std::uint8_t mode) {
  C_VCDBitStreamReader reader(data, length);
  std::uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, debounce = 0, flags = 0;
  std::uint8_t direction = 0;
  // The request starts with two corners or line ends as four 16-bit values, so it needs at least 8
  // bytes. The values after them are optional and read as 0 when absent.
  if (!reader.readU16(x0) || !reader.readU16(y0) || !reader.readU16(x1) || !reader.readU16(y1)) {
    setError(kSearchInternalError);
    tracePuts("Mismatch in configuration\n");
    return false;
  }
  if (!reader.readU16(debounce)) debounce = 0;
  if (mode == kSearchModeField && !reader.readU16(flags)) flags = 0;
  if (mode == kSearchModeLine && !reader.readU8(direction)) direction = 0;
  // The debounce time comes in hundredths of a second: 150 becomes 1.50 in the script.
  const double seconds = debounce / 100.0;
  // configure has copied the raw request into the buffer, so it is cleared before the script is
  // written.
  std::memset(m_buffer, 0, sizeof m_buffer);
  const unsigned f = kQuickSearchFrame;
  int n;
  if (mode == kSearchModeField) {
    // The corners go round the rectangle, so its edges do not cross: (10,20) and (30,40) give
    // (10,20), (30,20), (30,40), (10,40).
    n = vcdBoundedFormat(m_buffer, kForensicBufferSize, kFieldSearch, f, f, unsigned{x0}, unsigned{y0}, unsigned{x1},
                         unsigned{y0}, unsigned{x1}, unsigned{y1}, unsigned{x0}, unsigned{y1}, seconds,
                         (flags & kFieldBoundingBox) != 0 ? "BoundingBox" : "BaryCenter",
                         (flags & kFieldIntersection) != 0 ? "Intersection" : "Covering");
  } else {
    // The field beside the line has each end of the line twice as its four points. The same
    // debounce time goes to both the line and the field.
    n = vcdBoundedFormat(m_buffer, kForensicBufferSize, kLineSearch, f, f, unsigned{x0}, unsigned{y0}, unsigned{x1},
                         unsigned{y1}, seconds, unsigned{direction}, unsigned{x0}, unsigned{y0}, unsigned{x0},
                         unsigned{y0}, unsigned{x1}, unsigned{y1}, unsigned{x1}, unsigned{y1}, seconds);
  }
  // A script that fills the buffer to its end may have been cut: it is refused.
  if (n <= 0 || static_cast<std::uint32_t>(n) + 1 >= kForensicBufferSize) {
    setError(kSearchScriptTooLong);
    return false;
  }
  // From here the length is that of the generated script, no longer that of the request.
  m_length = static_cast<std::uint32_t>(n);
  return true;
}

// Checks the script and collects the analysis kinds it needs. The wrappers are not configured on
// this path, so m_configured keeps the 0 that configure gave it.
std::uint32_t C_ForensicSearch::configureScript() {
  tracePrintf("Configure with script:\n%s\n", m_buffer);
  char messages[kParserMessageSize] = {};
  C_ParserActionRE* parser = vcdNew<C_ParserActionRE>(__FILE__, __LINE__);
  if (parser == nullptr || parser->Init(messages, sizeof messages, nullptr) == 0) {
    vcdDelete(__FILE__, __LINE__, parser);
    setError(kSearchInternalError);
    tracePuts("Create parser failed\n");
    return 0;
  }
  tracePuts("Forensic Search: parsing, syntax verification of the script\n");
  {
    // The lock covers just the parse. The error text lies in the local buffer and can be read
    // after the lock is released.
    const C_ParserLockGuard lock;
    parser->Parse(m_buffer);
  }
  std::uint32_t result = 0;
  // Success is judged by the pass that the parser is in after Parse: anything but the declaring
  // pass is reported as a wrong script.
  if (parser->GetPass() == C_ParserActionRE::kPassDeclare) {
    // The flags are copied before the parser is deleted, so startSearch does not depend on it.
    m_present.copyFrom(*parser->GetZamTypes());
    parser->Release();
    vcdDelete(__FILE__, __LINE__, parser);
    return startSearch();
  }
  tracePuts("\nForensic Search: print out errors and warnings of the script:\n");
  tracePuts(messages);
  messages[kParserMessageSize - 1] = '\0';
  // setError copies the messages into the error record, cut to its text size, so the local buffer
  // may go afterwards.
  setError(kSearchScriptWrong, messages);
  parser->Release();
  vcdDelete(__FILE__, __LINE__, parser);
  return result;
}

// Chooses the unzippers from m_present and returns the start bits, or 0 on failure. Flow alone
// sets the objects bit, since both kinds run through unzipper A; objects together with motion set
// both bits.
std::uint32_t C_ForensicSearch::startSearch() {
  const bool objects = m_present.objects() != 0, flow = m_present.flow() != 0, motion = m_present.motion() != 0;
  if (!objects && !flow && !motion) {
    setError(kSearchNoRuleSelected);
    tracePuts("ForensicSearch: no algorithm is selected -> cannot start search\n");
    return 0;
  }
  std::uint32_t result = 0;
  // An unzipper that the new configuration does not need goes, so that it writes nothing.
  delete m_unzipperA;
  // The pointer must be null here: the new configuration may skip this unzipper, and later calls
  // test the pointer before using it.
  m_unzipperA = nullptr;
  delete m_unzipperB;
  m_unzipperB = nullptr;
  if (objects || flow) {
    result |= kSearchStartObjects;
    C_ZamTypes kinds = m_present;
    // Each unzipper gets a copy of the flags without the kind that the other one handles: A loses
    // motion, B loses objects. The remaining flags, flow among them, stay set in both copies.
    kinds.setFlag(kZamMotion, false);
    m_unzipperA = make_VCDUnzipperWS(&kinds);
  }
  if (motion) {
    result |= kSearchStartMotion;
    C_ZamTypes kinds = m_present;
    kinds.setFlag(kZamObjects, false);
    m_unzipperB = make_VCDUnzipperWS(&kinds);
  }
  if (((objects || flow) && m_unzipperA == nullptr) || (motion && m_unzipperB == nullptr)) {
    setError(kSearchOutOfMemory);
    tracePuts("error: create m_pVCDUnzipper failed!\n");
    return 0;
  }
  // Operators are attached only after every unzipper that is needed exists.
  if (m_unzipperA != nullptr) m_unzipperA->setOperator(m_wrapperA);
  if (m_unzipperB != nullptr) m_unzipperB->setOperator(m_wrapperB);
  return result | kSearchStarted;
}

void C_ForensicSearch::resetStatistics() {
  m_packetsReceived = m_bytesReceived = m_bytesProcessed = 0;
  // The clock starts together with the counters, so the duration in report is measured from this
  // call.
  m_startClock = clockMilliseconds();
  m_dataSeen = 0;
  if (m_unzipperA != nullptr) m_unzipperA->reset();
  if (m_unzipperB != nullptr) m_unzipperB->reset();
}

// ------------------------------------------------------------------ the end of a search

void C_ForensicSearch::finishUnzipper(C_VCDUnzipperIfc* unzipper, C_FSRuleEngineWrapper* wrapper) {
  // An unzipper is null when the configuration did not need it, which lets report call this for
  // both pairs.
  if (unzipper == nullptr || wrapper == nullptr) return;
  // finish comes first because the wrapper's reset reports the hits still open; in the other
  // order, hits that arise during finish would miss that report. The unzipper is cleared last.
  unzipper->finish();
  wrapper->reset();
  unzipper->reset();
}

std::uint32_t C_ForensicSearch::report() {
  // The two checks are independent, so a search that received nothing can send both errors, and
  // m_error keeps the later one.
  if (m_packetsReceived == 0) setError(kSearchNoMetaData);
  if (m_dataSeen == 0) {
    auto yes = [](std::uint8_t f) { return f != 0 ? "true" : "false"; };
    tracePrintf("Configs present (RYL %s Flow %s Motion %s) Config requested (RYL %s Flow %s Motion %s)\n",
                yes(m_present.objects()), yes(m_present.flow()), yes(m_present.motion()),
                yes(m_requested.objects()), yes(m_requested.flow()), yes(m_requested.motion()));
    setError(kSearchMetaDataMismatch);
  }
  finishUnzipper(m_unzipperA, m_wrapperA);
  finishUnzipper(m_unzipperB, m_wrapperB);
  if (m_textLength > 0) reportCollectedText();
  // Taken after both unzippers have finished, so the duration includes that closing work.
  m_duration = clockMilliseconds() - m_startClock;
  if (traceEnabled(0)) {
    char text[kForensicStatisticsText];
    const std::uint32_t n = printStatistics(text, sizeof text);
    for (std::uint32_t at = 0; at < n; at += kForensicTracePiece) {
      char piece[kForensicTracePiece + 1];
      // The last piece may be shorter: a text of two full pieces and 5 characters is traced as
      // three strings, the last of length 5. Each piece is copied to get its own zero byte.
      const std::uint32_t k = std::min(kForensicTracePiece, n - at);
      std::memcpy(piece, text + at, k);
      piece[k] = '\0';
      tracePuts(piece);
    }
  }
  return m_duration;
}
