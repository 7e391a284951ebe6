#include "HostSession.h"

#include <cstring>

#include "MetadataPacket.h"
#include "common/util/Time64.h"

namespace {

constexpr std::uint32_t kRtpFixedHeader = 12;
// The mode word: every metadata layer shown and no editing; without bit 0x04 the packets skip
// the rule engine.
constexpr std::uint32_t kModeAnalysis = 0x00FF;
constexpr std::uint32_t kModeBypass = 0x00FB;
// Room for one alarm entry's text: a task name of 63 characters, escaped, is well below it.
constexpr int kAlarmTextRoom = 4096;

}  // namespace

HostSession::~HostSession() {
  if (m_plugin != nullptr) m_library.destroyUiPlugin(m_plugin);
}

void HostSession::onAlarmState(void* user, std::uint32_t, std::uint32_t, std::uint32_t) {
  ++static_cast<HostSession*>(user)->m_calls;
}

bool HostSession::start(const HostSettings& settings, std::string& error) {
  // A search object has no display: it is made without a repaint callback.
  m_plugin = m_library.createUiPlugin(settings.folder.c_str(), settings.language.c_str(),
                                      settings.search ? nullptr : &HostSession::onRepaint, this);
  if (m_plugin == nullptr) {
    error = "the library made no plug-in object";
    return false;
  }
  for (const auto& [name, value] : settings.options)
    if (m_plugin->setOption(name.c_str(), value.c_str()) != 0) {
      error = "the plug-in refuses the option " + name + "=" + value;
      return false;
    }
  m_plugin->registerAlarmStateCallback(&HostSession::onAlarmState, this);
  const TaskBlock& tasks = settings.tasks;
  if (m_plugin->configure(tasks.algorithm, tasks.bytes.data(), static_cast<int>(tasks.bytes.size())) != 0) {
    error = "the plug-in refuses the tasks";
    m_tasksRefused = true;
    return false;
  }
  if (settings.search && m_plugin->setOption("forensicMode", "true") != 0) {
    error = "the plug-in cannot start a forensic search with these tasks";
    return false;
  }
  m_plugin->setMode(0, settings.bypass ? kModeBypass : kModeAnalysis, 0);
  return true;
}

bool HostSession::processPacket(const std::uint8_t* packet, std::uint32_t size, Time64 time,
                                std::vector<AlarmEntry>& reported) {
  const std::uint32_t header = rtpHeaderLength(packet, size);
  if (header == 0) return false;
  m_plugin->processZamData(time, packet + header, static_cast<int>(size - header), packet);
  std::memcpy(m_lastHeader, packet, kRtpFixedHeader);
  m_lastTime = time;
  m_havePacket = true;
  pollAlarms(reported);
  return true;
}

void HostSession::endStream(std::vector<AlarmEntry>& reported) {
  if (!m_havePacket) return;
  // The last packet's fixed header and time, one sequence number on, without payload.
  std::uint8_t end[kRtpFixedHeader];
  std::memcpy(end, m_lastHeader, kRtpFixedHeader);
  end[0] = static_cast<std::uint8_t>(end[0] & 0xC0);
  const std::uint16_t sequence = static_cast<std::uint16_t>((end[2] << 8 | end[3]) + 1);
  end[2] = static_cast<std::uint8_t>(sequence >> 8);
  end[3] = static_cast<std::uint8_t>(sequence);
  m_plugin->processZamData(m_lastTime, end + kRtpFixedHeader, 0, end);
  pollAlarms(reported);
}

void HostSession::pollAlarms(std::vector<AlarmEntry>& reported) {
  std::vector<char> text(kAlarmTextRoom);
  for (;;) {
    const int length = m_plugin->getOption("alarmStateInfo", text.data(), static_cast<int>(text.size()));
    if (length <= 0) break;
    if (text[0] == '\0') {
      // The entry waits for a buffer that holds its whole text.
      text.resize(static_cast<std::size_t>(length) + 1);
      continue;
    }
    AlarmEntry entry;
    if (parseAlarmEntry(text.data(), entry))
      reported.push_back(entry);
    else
      m_unreadable.emplace_back(text.data());
  }
}
