#include "HostSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "MetadataPacket.h"
#include "common/util/Time64.h"
#include "platform/harness/fake_host_window.h"
#include "platform/harness/pump.h"
#include "platform/messages.h"

namespace {

constexpr std::uint32_t kRtpFixedHeader = 12;
// The mode word: every metadata layer shown and no editing; without bit 0x04 the packets skip
// the rule engine.
constexpr std::uint32_t kModeAnalysis = 0x00FF;
constexpr std::uint32_t kModeBypass = 0x00FB;
// A view also shows the configured task geometry as a viewer does: the editing byte 0xF7 puts
// the task editor over the display with its items shown, which the mouse does not reach.
constexpr std::uint32_t kModeShowTasks = 0xF700;
// Room for one alarm entry's text: a task name of 63 characters, escaped, is well below it.
constexpr int kAlarmTextRoom = 4096;
constexpr std::uint8_t kRtpMarkerBit = 0x80;

}  // namespace

HostSession::HostSession(const PluginLibrary& library) : m_library(library), m_pacer(kLongestPaceMicros) {}

HostSession::~HostSession() {
  if (m_plugin != nullptr) m_library.destroyUiPlugin(m_plugin);
  // What the object posted to the view before it went is dropped with the view: the view's
  // handler sees no object any more and hands those messages to no one.
  m_plugin = nullptr;
  if (m_view) platform::pumpMessages();
}

void HostSession::onAlarmState(void* user, std::uint32_t, std::uint32_t, std::uint32_t) {
  ++static_cast<HostSession*>(user)->m_calls;
}

bool HostSession::start(const HostSettings& settings, std::string& error) {
  // A search object has no display: it is made without a repaint callback. With a view the
  // callback notes the repaints the object asks of the view, as a viewer's does.
  const bool view = !settings.search && !settings.framesFolder.empty();
  if (view) {
    m_view = std::make_unique<platform::FakeHostWindow>(kViewWidth, kViewHeight);
    m_view->setHandler([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      if (message != WM_COMMAND || m_plugin == nullptr) return false;
      m_plugin->handleEvent(message, wParam, lParam);
      result = 0;
      return true;
    });
    m_framesFolder = settings.framesFolder;
    m_framesEvery = settings.framesEvery != 0 ? settings.framesEvery : 1;
  }
  ZamRepaintCallback repaint = &HostSession::onRepaint;
  void* user = this;
  if (view) {
    repaint = &platform::FakeHostWindow::invalidateCallback<ZamRect>;
    user = m_view.get();
  }
  m_plugin = m_library.createUiPlugin(settings.folder.c_str(), settings.language.c_str(),
                                      settings.search ? nullptr : repaint, user);
  if (m_plugin == nullptr) {
    error = "the library made no plug-in object";
    return false;
  }
  if (view) m_plugin->setDisplay(m_view->handle(), platform::hostImage(m_view->backBuffer()), nullptr);
  for (const auto& [name, value] : settings.options)
    if (m_plugin->setOption(name.c_str(), value.c_str()) != 0) {
      error = "the plug-in refuses the option " + name + "=" + value;
      return false;
    }
  // A viewer leaves the alarm-state callback alone: with one registered the plug-in hands the
  // objects to the host's own drawing instead of its display, and queues the alarm entries.
  if (!view) m_plugin->registerAlarmStateCallback(&HostSession::onAlarmState, this);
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
  const std::uint32_t mode = settings.bypass ? kModeBypass : kModeAnalysis;
  m_plugin->setMode(0, view ? mode | kModeShowTasks : mode, 0);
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
  if (m_view) {
    runViewLoop();
    writeFrameIfDue(packet, size);
  }
  return true;
}

void HostSession::runViewLoop() {
  platform::pumpMessages();
  // The view keeps no record of what went through it.
  m_view->clearReceived();
  m_view->clearRepaints();
}

void HostSession::writeFrameIfDue(const std::uint8_t* packet, std::uint32_t size) {
  if (size < 2 || (packet[1] & kRtpMarkerBit) == 0) return;
  ++m_frames;
  if (m_frames % m_framesEvery != 0 || !m_framesError.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "frame-%04llu.png", static_cast<unsigned long long>(m_frames));
  const std::string path = (std::filesystem::path(m_framesFolder) / name).string();
  if (m_view->saveBackBufferPng(path, kViewVideoColour)) {
    ++m_framesWritten;
  } else {
    m_framesError = "cannot write '" + path + "'";
  }
}

void HostSession::paceTo(std::int64_t captureMicros) {
  if (!m_view || captureMicros < 0) return;
  const auto now = [] {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  const std::int64_t wait = m_pacer.waitBefore(captureMicros, now());
  if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
  // Ticks the object's refresh thread posted meanwhile reach it now, as in a viewer's loop.
  runViewLoop();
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
  if (m_view) runViewLoop();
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
