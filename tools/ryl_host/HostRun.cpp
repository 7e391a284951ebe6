#include "HostRun.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "CaptureFiles.h"
#include "CaptureReader.h"
#include "HostSession.h"
#include "MetadataPacket.h"
#include "OutgoingStream.h"
#include "PacketTime.h"
#include "ScriptRefusal.h"

namespace {

void fail(const std::string& text) { std::fprintf(stderr, "ryl_host: %s\n", text.c_str()); }

// The image size of the stream: the first that a FrameInfo record of the capture gives (0 x 0
// when none does, or the capture cannot be read; feeding it reports that).
SettingsObjectBasedZAM captureImageSize(const HostRunSettings& s) {
  CaptureFilter filter;
  filter.port = s.port;
  filter.packetFilesOnly = true;
  SettingsObjectBasedZAM size;
  bool found = false;
  CaptureSummary summary;
  std::string error;
  readCaptureFile(
      s.capture, filter,
      [&](std::uint64_t, const std::uint8_t* data, std::uint32_t length, std::int64_t) {
        if (!found) found = findFrameSize(data, length, size.imageWidth, size.imageHeight);
      },
      [](std::uint64_t, const std::string&) {}, summary, error);
  return size;
}

// A script becomes a block for the stream's image; a configuration block is taken as it stands.
bool readTasks(const HostRunSettings& s, TaskBlock& tasks, std::string& error) {
  if (!s.scriptFile.empty())
    return readScriptFile(s.scriptFile, s.algorithm != 0 ? s.algorithm : kDefaultScriptAlgorithm, tasks, error,
                          captureImageSize(s));
  return readConfigurationFile(s.configFile, s.algorithm, tasks, error);
}

// What follows "the plug-in refuses the tasks": the rule engine's messages on the script, as a
// compiler gives them, or the possible reasons when the rule engine takes the script alone.
std::string refusalReason(const HostRunSettings& s, const TaskBlock& tasks) {
  const std::string messages = ruleEngineRefusal(tasks);
  if (messages.empty())
    return " (the script is too complex, or the block cannot be converted to the algorithm)";
  std::string reason = ":";
  const std::string& file = !s.scriptFile.empty() ? s.scriptFile : s.configFile;
  for (const std::string& line : compilerMessages(file, tasks, messages)) reason += "\n" + line;
  return reason;
}

// Feeds the capture's packets, writes each alarm entry as the plug-in reports it and, with an
// outgoing capture, passes the packets and alarms on to it.
class CaptureFeed {
 public:
  CaptureFeed(HostSession& session, const HostRunSettings& settings, PcapWriter* pcapOut)
      : m_session(session), m_settings(settings) {
    if (pcapOut != nullptr) m_out.emplace([pcapOut](const SamplePacket& p) { pcapOut->write(p); });
  }

  void packet(std::uint64_t number, const std::uint8_t* data, std::uint32_t size, std::int64_t captureMicros) {
    const Time64 time = hostTimeOf(captureMicros, data);
    m_session.paceTo(captureMicros);
    std::vector<AlarmEntry> reported;
    if (!m_session.processPacket(data, size, time, reported)) {
      ++m_notRtp;
      note(number, "not an RTP packet (or shorter than its RTP header): not handed on");
      return;
    }
    ++m_handed;
    if (isMetadataPacket(data, size)) {
      ++m_metadata;
      if (m_settings.search && holdsCondensedRecords(data, size)) ++m_condensed;
    }
    if (m_out) passOn(data, size, time, captureMicros, reported);
    write(reported);
  }
  void end() {
    std::vector<AlarmEntry> reported;
    m_session.endStream(reported);
    if (m_out) m_out->finish(reported);
    write(reported);
  }
  void note(std::uint64_t number, const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "ryl_host: %s: packet %llu: %s\n", m_settings.capture.c_str(),
                 static_cast<unsigned long long>(number), text.c_str());
  }

  std::uint64_t handed() const { return m_handed; }
  std::uint64_t notRtp() const { return m_notRtp; }
  std::uint64_t metadata() const { return m_metadata; }
  std::uint64_t condensed() const { return m_condensed; }
  std::uint64_t alarms() const { return m_alarms; }
  std::uint64_t outgoingPackets() const { return m_out ? m_out->written() : 0; }

 private:
  void passOn(const std::uint8_t* data, std::uint32_t size, Time64 time, std::int64_t captureMicros,
              const std::vector<AlarmEntry>& reported) {
    // The reference the plug-in reads the packet's times against: the host's own time when it
    // gave a full one, else the stream's sync records.
    std::uint32_t rtp = 0;
    Time64 utc = 0;
    if ((time >> 32) != 0)
      m_out->setTimeReference(time, rtpTimestampOf(data));
    else if (findSyncInfo(data, size, rtp, utc))
      m_out->setTimeReference(utc, rtp);
    const std::uint64_t micros = captureMicros >= 0 ? static_cast<std::uint64_t>(captureMicros) : 0;
    m_out->addPacket(data, size, micros, reported);
  }
  void write(const std::vector<AlarmEntry>& reported) {
    for (const AlarmEntry& e : reported)
      std::printf("%s\n", (m_settings.json ? alarmJsonLine(e) : alarmTextLine(e)).c_str());
    m_alarms += reported.size();
  }

  HostSession& m_session;
  const HostRunSettings& m_settings;
  std::optional<OutgoingStream> m_out;
  std::uint64_t m_handed = 0;
  std::uint64_t m_notRtp = 0;
  std::uint64_t m_metadata = 0;   // RTP version 2, payload type 98: the packets the plug-in takes
  std::uint64_t m_condensed = 0;  // metadata packets with condensed records (a search only)
  std::uint64_t m_alarms = 0;
};

// Feeds every packet of the capture; false (with the message written) when it cannot be read.
// A damaged tail ends the capture: the packets before it were handed on.
bool feedCapture(const HostRunSettings& s, CaptureFeed& feed, CaptureSummary& summary, bool& damaged) {
  CaptureFilter filter;
  filter.port = s.port;
  filter.packetFilesOnly = true;
  std::string error;
  const bool read = readCaptureFile(
      s.capture, filter,
      [&](std::uint64_t n, const std::uint8_t* d, std::uint32_t size, std::int64_t micros) {
        feed.packet(n, d, size, micros);
      },
      [&](std::uint64_t n, const std::string& text) { feed.note(n, text); }, summary, error);
  if (!read) {
    fail("cannot read '" + s.capture + "': " + error);
    return false;
  }
  feed.end();
  std::fflush(stdout);
  damaged = !error.empty();
  if (damaged) fail(s.capture + ": " + error + "; the packets before it were handed on");
  return true;
}

// 1 (with the message written) when the capture held no packet that the plug-in takes, or, for
// a search, none that it searches; else 0.
int checkCounts(const HostRunSettings& s, const CaptureFeed& feed) {
  if (feed.handed() == 0) {
    fail("'" + s.capture + "' holds no RTP packets");
    return 1;
  }
  if (feed.metadata() == 0) {
    fail("'" + s.capture + "' holds no metadata packets (RTP version 2, payload type 98): the plug-in took none of " +
         "its " + std::to_string(feed.handed()) + " RTP packets");
    return 1;
  }
  if (!s.search) return 0;
  std::fprintf(stderr, "ryl_host: %llu packets held condensed records\n",
               static_cast<unsigned long long>(feed.condensed()));
  if (feed.condensed() != 0) return 0;
  fail("'" + s.capture + "' is no condensed recording: there was nothing to search");
  return 1;
}

// What went wrong after the capture was read, the outgoing capture and the summary; the status.
int finish(const HostRunSettings& s, const HostSession& session, CaptureFeed& feed, const CaptureSummary& summary,
           PcapWriter& pcapOut, int status) {
  if (checkCounts(s, feed) != 0) status = 1;
  for (const std::string& text : session.unreadableAlarms()) {
    fail("an alarm entry that is not of the known form: " + text);
    status = 1;
  }
  std::string error;
  if (!s.pcapOut.empty() && !pcapOut.close(error)) {
    fail("cannot write '" + s.pcapOut + "': " + error);
    status = 1;
  }
  std::fprintf(stderr,
               "ryl_host: %s (%s): %llu packets, %llu handed to the plug-in (%llu metadata packets), %llu alarm "
               "entries, %llu alarm-state calls\n",
               s.capture.c_str(), summary.format.c_str(), static_cast<unsigned long long>(summary.frames),
               static_cast<unsigned long long>(feed.handed()), static_cast<unsigned long long>(feed.metadata()),
               static_cast<unsigned long long>(feed.alarms()),
               static_cast<unsigned long long>(session.alarmStateCalls()));
  if (!s.pcapOut.empty() && status == 0)
    std::fprintf(stderr, "ryl_host: %llu outgoing packets written to %s\n",
                 static_cast<unsigned long long>(feed.outgoingPackets()), s.pcapOut.c_str());
  if (!s.framesFolder.empty()) {
    if (!session.framesError().empty()) {
      fail(session.framesError());
      status = 1;
    }
    std::fprintf(stderr, "ryl_host: %llu frames of the view written to %s\n",
                 static_cast<unsigned long long>(session.framesWritten()), s.framesFolder.c_str());
  }
  return status;
}

}  // namespace

int runHost(const HostRunSettings& s) {
  PluginLibrary library;
  std::string error;
  if (!library.open(s.library, error)) {
    fail("cannot load the plug-in library '" + s.library + "': " + error);
    return 1;
  }
  HostSettings host;
  host.folder = !s.folder.empty() ? s.folder : std::filesystem::path(s.library).parent_path().string();
  host.language = s.language;
  host.search = s.search;
  host.bypass = s.bypass;
  host.options = s.options;
  host.framesFolder = s.framesFolder;
  host.framesEvery = s.framesEvery;
  if (!s.framesFolder.empty()) {
    std::error_code made;
    std::filesystem::create_directories(s.framesFolder, made);
    if (!std::filesystem::is_directory(s.framesFolder)) {
      fail("cannot make the frames folder '" + s.framesFolder + "'");
      return 1;
    }
  }
  if (!readTasks(s, host.tasks, error)) {
    fail(error);
    return 1;
  }
  HostSession session(library);
  if (!session.start(host, error)) {
    fail(error + (session.tasksRefused() ? refusalReason(s, host.tasks) : std::string()));
    return 1;
  }
  // The outgoing capture is written as the packets go, so a file that cannot be made ends the
  // run before it starts.
  PcapWriter pcapOut;
  if (!s.pcapOut.empty() && !pcapOut.open(s.pcapOut, SampleLink::EthernetIPv4, error)) {
    fail("cannot write '" + s.pcapOut + "': " + error);
    return 1;
  }
  CaptureFeed feed(session, s, s.pcapOut.empty() ? nullptr : &pcapOut);
  CaptureSummary summary;
  bool damaged = false;
  if (!feedCapture(s, feed, summary, damaged)) return 1;
  return finish(s, session, feed, summary, pcapOut, damaged ? 1 : 0);
}
