// Forensic search: task rules run over recorded, condensed metadata, and what matches is
// reported through the caller's C_ForensicSearchCbIfc. A search is configured with a
// configuration block, a task script, a field or line quick search, or a search text over the
// recording's text metadata; it owns two forensic rule-engine wrappers (object-based analysis
// and flow; motion), their unzippers and a text-search receiver. At most four searches exist in
// a process at a time.
//
// Calling order: make_ForensicSearch, configure, setConfigVersion and resetStatistics; then
// processPacket for every recorded packet, report at the end, getState for the outcome, delete.
// Every failure sets the status record (getState) and is sent to the callback's onStatus.
#pragma once

#include <atomic>
#include <cstdint>

#include "common/evtmgr/ZamTypes.h"
#include "common/util/Time64.h"
#include "common/util/VCDTrackedObject.h"
#include "common/forensic_search/ForensicSearchCb.h"
#include "common/vcd/stream/VCDLayerDecoder_RTP.h"
#include "common/vcd/stream/VCDTags.h"

class C_FSRuleEngineWrapper;
class C_VCDUnzipperIfc;
class FSTextSearchReceiver;

class C_ForensicSearchIfc {
 public:
  virtual ~C_ForensicSearchIfc() = default;
  // 0 on failure; 0x4000 in the text modes; otherwise the start result (0x8 object-based or
  // flow search, 0x400 motion search, 0x8000 started).
  virtual std::uint32_t configure(const std::uint8_t* data, std::uint32_t length, std::uint8_t mode) = 0;
  // The recording's configuration version, for its layer decoder.
  virtual bool setConfigVersion(std::uint32_t version) = 0;
  // Starts a run: statistics cleared, clock taken, unzippers reset.
  virtual void resetStatistics() = 0;
  // One recorded RTP packet of a layer (-1: the highest layer among its tags); 0, or -1 for a
  // packet of an unexpected layer or a data packet before the rule engines are configured.
  virtual std::int32_t processPacket(const std::uint8_t* packet, std::uint32_t length, std::int32_t layer) = 0;
  // Ends the search: reports what is still open; the duration in milliseconds.
  virtual std::uint32_t report() = 0;
  virtual ErrorReport getState() const = 0;
  // Appends the statistics text; the characters written.
  virtual std::uint32_t printStatistics(char* buffer, std::uint32_t room) = 0;
};

// A new search that reports to the callback, or null (traced) when it cannot be created.
C_ForensicSearchIfc* make_ForensicSearch(C_ForensicSearchCbIfc* callback);

// Configuration modes.
enum E_ForensicSearchMode : std::uint8_t {
  kSearchModeBlock = 0,
  kSearchModeScript = 1,
  kSearchModeField = 2,
  kSearchModeLine = 3,
  kSearchModeText = 4,
  kSearchModeText2 = 6,
};
// Start results.
constexpr std::uint32_t kSearchStartObjects = 0x8;
constexpr std::uint32_t kSearchStartMotion = 0x400;
constexpr std::uint32_t kSearchStartText = 0x4000;
constexpr std::uint32_t kSearchStarted = 0x8000;
// Limits.
constexpr std::uint32_t kForensicSearchMaxLive = 4;
constexpr std::uint32_t kForensicBufferSize = 2400;      // script or block; built block
constexpr std::uint32_t kForensicReadingBufferSize = kVcdReassemblyBufferSize;
constexpr std::uint32_t kForensicTextBufferSize = 4000;  // collected text of a frame
constexpr std::uint32_t kForensicPlainScriptLimit = 2000;  // longer scripts are stored compressed
constexpr std::uint32_t kForensicConfigVersion = 0x8000104;
constexpr std::uint32_t kForensicMinPacket = 13;
constexpr std::uint32_t kForensicStagedTexts = 64;        // text tags of one packet
constexpr std::uint32_t kForensicStatisticsText = 4000;
constexpr std::uint32_t kForensicTracePiece = 511;
// Recording layers.
constexpr std::int32_t kLayerObjects = 3;
constexpr std::int32_t kLayerMotion = 10;
constexpr std::int32_t kLayerText = 14;
constexpr std::int32_t kLayerConfig = 15;

inline constexpr char kForensicSearchSource[] = "ForensicSearch";

class C_ForensicSearch final : public C_ForensicSearchIfc, public C_VCDTrackedObject<kForensicSearchSource> {
 public:
  // Counts itself among the live searches.
  explicit C_ForensicSearch(C_ForensicSearchCbIfc* callback);
  ~C_ForensicSearch() override;
  C_ForensicSearch(const C_ForensicSearch&) = delete;
  C_ForensicSearch& operator=(const C_ForensicSearch&) = delete;

  // Refused when it would be the fifth live search; builds both wrappers and the text receiver.
  bool Create();

  std::uint32_t configure(const std::uint8_t* data, std::uint32_t length, std::uint8_t mode) override;
  bool setConfigVersion(std::uint32_t version) override { return m_decoder.setConfigVersion(version); }
  void resetStatistics() override;
  std::int32_t processPacket(const std::uint8_t* packet, std::uint32_t length, std::int32_t layer) override;
  std::uint32_t report() override;
  ErrorReport getState() const override { return m_error; }
  std::uint32_t printStatistics(char* buffer, std::uint32_t room) override;

  // The searches that exist in this process.
  static std::uint32_t liveCount() { return s_live.load(); }
  bool isConfigured() const { return m_configured != 0; }
  const char* scriptText() const { return m_buffer; }
  const C_ZamTypes& presentKinds() const { return m_present; }
  C_FSRuleEngineWrapper* wrapper(bool motion) { return motion ? m_wrapperB : m_wrapperA; }

 private:
  struct StagedText {
    std::uint32_t frameTime;
    std::uint16_t value;
    std::uint32_t offset;
    std::uint32_t length;
  };

  // Configuration (ForensicSearch.cpp).
  std::uint32_t configureBlock();
  std::uint32_t configureScript();
  bool buildQuickSearch(const std::uint8_t* data, std::uint32_t length, std::uint8_t mode);
  std::uint32_t startSearch();
  bool configureWrappers(const std::uint8_t* block, std::uint32_t length);
  void setError(std::uint32_t code, const char* text = nullptr);
  // Packets (ForensicSearchPackets.cpp).
  static std::int32_t layerOf(const std::uint8_t* packet, std::uint32_t length);
  std::int32_t processData(const std::uint8_t* packet, std::uint32_t length, bool motion);
  void processText(const std::uint8_t* packet, std::uint32_t length);
  void collectText(const StagedText& text);
  void reportCollectedText();
  void processConfiguration(const std::uint8_t* packet, std::uint32_t length);
  void takeRecordedConfiguration(const C_VCDBitStreamReader& body);
  bool buildRecordedBlock(const C_VCDBitStreamReader& body);
  bool rebuildForImageSize(std::uint16_t width, std::uint16_t height);
  void finishUnzipper(C_VCDUnzipperIfc* unzipper, C_FSRuleEngineWrapper* wrapper);

  static std::atomic<std::uint32_t> s_live;

  C_ForensicSearchCbIfc* m_callback;
  C_FSRuleEngineWrapper* m_wrapperA = nullptr;  // object-based analysis and flow
  C_FSRuleEngineWrapper* m_wrapperB = nullptr;  // motion
  FSTextSearchReceiver* m_receiver = nullptr;
  C_VCDUnzipperIfc* m_unzipperA = nullptr;
  C_VCDUnzipperIfc* m_unzipperB = nullptr;
  std::uint32_t m_liveNumber;  // the count of live searches that this one made
  std::uint8_t m_mode = kSearchModeBlock;
  char m_buffer[kForensicBufferSize] = {};
  std::uint32_t m_length = 0;
  std::uint8_t m_configured = 0;
  // Statistics.
  std::uint32_t m_packetsReceived = 0;
  std::uint32_t m_bytesReceived = 0;
  std::uint32_t m_bytesProcessed = 0;
  std::uint32_t m_startClock = 0;
  std::uint32_t m_duration = 0;
  std::int32_t m_previousLayer = kLayerConfig;
  // The block built from the recording's configuration.
  std::uint8_t m_output[kForensicBufferSize] = {};
  std::uint32_t m_outputLength = 0;
  // The layer decoder of configuration and text packets.
  std::uint8_t m_reading[kForensicReadingBufferSize] = {};
  C_VCDLayerDecoder_RTP m_decoder;
  // Text search.
  char m_text[kForensicTextBufferSize] = {};
  std::uint32_t m_textLength = 0;
  std::uint32_t m_textTime = 0;
  std::uint16_t m_textValue = 0;
  char m_staging[kVcdReassemblyBufferSize] = {};
  StagedText m_staged[kForensicStagedTexts] = {};
  ErrorReport m_error{};
  std::uint8_t m_dataSeen = 0;
  std::uint8_t m_created = 0;
  C_ZamTypes m_requested;
  C_ZamTypes m_present;
};
