// Writes the metadata stream it is handed as readable text into a log, per packet and per tag,
// with the parts chosen by an option word. It decodes with a layer decoder and buffer of its
// own, so that it never disturbs the decoders that do the real work.
#pragma once

#include <cstdint>
#include <ctime>
#include <fstream>
#include <memory>
#include <ostream>

#include "common/util/cstring.h"
#include "common/vcd/stream/VCDLayerDecoder_RTP.h"

// Option bits. A part is written only when kVcdDumpOn and the part's own bit are set; the
// packet header line needs kVcdDumpPacketHeader and kVcdDumpTagLines.
constexpr std::uint32_t kVcdDumpErrors = 0x1;            // stream errors, "Incorrect Tag" lines
constexpr std::uint32_t kVcdDumpShapeNote = 0x2;         // objects without a current shape
constexpr std::uint32_t kVcdDumpTagLines = 0x4;          // one line per tag
constexpr std::uint32_t kVcdDumpContents = 0x10;         // tag contents
constexpr std::uint32_t kVcdDumpUnanalyzed = 0x20;       // tags without a dump, attribute values
constexpr std::uint32_t kVcdDumpPacketHeader = 0x200;    // the RTP header line
constexpr std::uint32_t kVcdDumpOn = 0x800;              // dumping on
constexpr std::uint32_t kVcdDumpLayerMaskShift = 16;     // bits 16-31: layers 0..15 to dump
constexpr std::uint32_t kVcdDumpEverything = 0xFFFFFFFFu;

// The dump file of a folder and a local time: folder + "/vcd-" + "%04d%02d%02dT%02d%02d%02d" +
// ".log".
cstring makeVCDDumpFileName(const char* folder, std::time_t when);

class C_VCDStreamDumper : public C_VCDLayerDecoder_RTP {
 public:
  // Its own reassembly buffer, no file name, no stream, options 0xFFFFFFFF.
  C_VCDStreamDumper();
  ~C_VCDStreamDumper() override;
  C_VCDStreamDumper(const C_VCDStreamDumper&) = delete;
  C_VCDStreamDumper& operator=(const C_VCDStreamDumper&) = delete;

  void setLogFileName(const cstring& name) { m_logFileName = name; }
  const cstring& getLogFileName() const { return m_logFileName; }
  void setOptions(std::uint32_t options) { m_options = options; }
  std::uint32_t getOptions() const { return m_options; }

  // Opens the log file for appending; false (and the dumper stays silent) when it cannot be
  // opened.
  bool openLog();
  // Sets the log file name, then opens it as openLog() does.
  bool openLog(const cstring& fileName);
  // Writes to a stream the caller owns and keeps alive instead of the log file.
  void attachOutput(std::ostream* out);
  bool isOpen() const { return m_out != nullptr; }

  // Decodes one RTP packet and writes its dump; nothing while no log is open.
  void dumpPacket(const void* packet, std::uint32_t size);

  struct Context;

 private:
  // One step per kind of tag and of object attribute; each appends its lines to the context.
  void dumpTag(Context& context);
  void dumpStreamErrors(Context& context, std::uint32_t flags, bool framing);
  void putTagName(Context& context, std::uint16_t id);
  void incorrect(Context& context, const char* constant);
  void dumpLayerInfo(Context& context);
  void dumpFrameInfo(Context& context, std::uint8_t layer);
  void dumpMotionMap(Context& context);
  void dumpEventState(Context& context);
  void dumpSyncInfo(Context& context, std::uint8_t layer);
  void dumpConfigInfo(Context& context, std::uint16_t id);
  void dumpAlarmEvent(Context& context);
  void dumpDetectionInfo(Context& context, std::uint16_t id);
  void dumpStreamId(Context& context);
  void dumpObject(Context& context);
  void dumpAttribute(Context& context, std::uint8_t type);
  void dumpObjectMotion(Context& context);
  void dumpCurrentShape(Context& context, std::uint8_t type);

  std::uint8_t m_storage[kVcdReassemblyBufferSize];
  std::uint32_t m_options = kVcdDumpEverything;
  std::unique_ptr<std::ofstream> m_file;
  std::ostream* m_out = nullptr;
  cstring m_logFileName;
  std::unique_ptr<Context> m_context;
};
