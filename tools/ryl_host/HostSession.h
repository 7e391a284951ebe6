// One plug-in object driven the way a host drives it, through the exported entry points and the
// object's host interface only, in the host's order: create, named options, the alarm-state
// callback, configure, forensic mode (for a search), mode, one processZamData per packet with
// the alarm entries polled through "alarmStateInfo" after each, the empty packet that ends the
// stream, destroy. With a frames folder the object is also bound to a view window and its back
// buffer, as a video viewer binds it (setDisplay after create), the window's commands go back to
// the object through handleEvent, and the view is written as a picture after every n-th frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AlarmEntry.h"
#include "CapturePacer.h"
#include "PluginLibrary.h"
#include "TaskFile.h"

namespace platform {
class FakeHostWindow;
}

// The view of --frames: a PAL-sized video window, its video a flat mid-grey.
constexpr int kViewWidth = 704;
constexpr int kViewHeight = 576;
constexpr std::uint32_t kViewVideoColour = 0xFF808080;
// The longest wait between two packets while a view plays the stream.
constexpr std::int64_t kLongestPaceMicros = 250000;

struct HostSettings {
  std::string folder;    // the plug-in folder
  std::string language;  // the user-interface language
  bool search = false;   // a search object running a forensic search over a recording
  bool bypass = false;   // packets skip the rule engine: the camera's own alarms count
  std::vector<std::pair<std::string, std::string>> options;  // set in this order
  TaskBlock tasks;
  std::string framesFolder;       // empty: no view, no pictures
  std::uint32_t framesEvery = 1;  // a picture after every n-th frame
};

class HostSession {
 public:
  explicit HostSession(const PluginLibrary& library);
  // Destroys the plug-in object, then the view.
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
  // With a view: waits until a packet captured at `captureMicros` is due on the capture's clock,
  // as a viewer plays the stream (the work of a frame counts towards the wait; a pause longer
  // than a quarter of a second plays as one), so that what moves on the display over time (a
  // flag gliding to its object) moves as it does live.
  void paceTo(std::int64_t captureMicros);

  // The calls of the alarm-state callback so far.
  std::uint64_t alarmStateCalls() const { return m_calls; }
  // start failed because configure refused the tasks.
  bool tasksRefused() const { return m_tasksRefused; }
  // Alarm texts that could not be read as alarm entries.
  const std::vector<std::string>& unreadableAlarms() const { return m_unreadable; }
  // The pictures written so far, and why the first one that failed could not be written.
  std::uint64_t framesWritten() const { return m_framesWritten; }
  const std::string& framesError() const { return m_framesError; }

 private:
  static void onAlarmState(void* user, std::uint32_t timeLow, std::uint32_t timeHigh, std::uint32_t state);
  static void onRepaint(void*, const ZamRect*) {}
  void pollAlarms(std::vector<AlarmEntry>& reported);
  // The view's loop: the commands the object posted to its window (repaints, refresh ticks) go
  // back to it through handleEvent.
  void runViewLoop();
  void writeFrameIfDue(const std::uint8_t* packet, std::uint32_t size);

  const PluginLibrary& m_library;
  std::unique_ptr<platform::FakeHostWindow> m_view;
  ZamUiPluginBase* m_plugin = nullptr;
  std::uint64_t m_calls = 0;
  bool m_tasksRefused = false;
  std::vector<std::string> m_unreadable;
  std::uint8_t m_lastHeader[12] = {};
  Time64 m_lastTime = 0;
  bool m_havePacket = false;
  std::string m_framesFolder;
  std::uint32_t m_framesEvery = 1;
  std::uint64_t m_frames = 0;
  std::uint64_t m_framesWritten = 0;
  std::string m_framesError;
  CapturePacer m_pacer;
};
