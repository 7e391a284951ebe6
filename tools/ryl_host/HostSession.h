// One plug-in object driven the way a host drives it, through the exported entry points and the
// object's host interface only, in the host's order: create, named options, the alarm-state
// callback, configure, forensic mode (for a search), mode, one processZamData per packet with
// the alarm entries polled through "alarmStateInfo" after each, the empty packet that ends the
// stream, destroy.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "AlarmEntry.h"
#include "PluginLibrary.h"
#include "TaskFile.h"

struct HostSettings {
  std::string folder;    // the plug-in folder
  std::string language;  // the user-interface language
  bool search = false;   // a search object running a forensic search over a recording
  bool bypass = false;   // packets skip the rule engine: the camera's own alarms count
  std::vector<std::pair<std::string, std::string>> options;  // set in this order
  TaskBlock tasks;
};

class HostSession {
 public:
  explicit HostSession(const PluginLibrary& library) : m_library(library) {}
  // Destroys the plug-in object.
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Creates and sets up the object; false with the reason when the library makes no object, an
  // option is refused, the tasks are refused or the search cannot start.
  bool start(const HostSettings& settings, std::string& error);
  // One RTP packet; false (the packet not handed on) when it is shorter than its RTP header.
  // The alarm entries that the object queued meanwhile are appended to `reported`.
  bool processPacket(const std::uint8_t* packet, std::uint32_t size, Time64 time, std::vector<AlarmEntry>& reported);
  // The empty packet after the last one: it ends the stream (and a search run) and flushes the
  // alarms still open.
  void endStream(std::vector<AlarmEntry>& reported);

  // The calls of the alarm-state callback so far.
  std::uint64_t alarmStateCalls() const { return m_calls; }
  // start failed because configure refused the tasks.
  bool tasksRefused() const { return m_tasksRefused; }
  // Alarm texts that could not be read as alarm entries.
  const std::vector<std::string>& unreadableAlarms() const { return m_unreadable; }

 private:
  static void onAlarmState(void* user, std::uint32_t timeLow, std::uint32_t timeHigh, std::uint32_t state);
  static void onRepaint(void*, const ZamRect*) {}
  void pollAlarms(std::vector<AlarmEntry>& reported);

  const PluginLibrary& m_library;
  ZamUiPluginBase* m_plugin = nullptr;
  std::uint64_t m_calls = 0;
  bool m_tasksRefused = false;
  std::vector<std::string> m_unreadable;
  std::uint8_t m_lastHeader[12] = {};
  Time64 m_lastTime = 0;
  bool m_havePacket = false;
};
