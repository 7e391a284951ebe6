#pragma once
// The host's view of the plug-in: the abstract plug-in object `ZamUiPluginBase`, whose virtual
// operations are the whole interface of one plug-in object, the records and callbacks that go
// with it, and (PluginEntryPoints.h) the C entry points that create and destroy plug-in objects.
//
// The header needs no library: a host includes it (and the scene-graph interfaces of
// platform/scene_graph.h when it draws) and reaches everything else through the shared library.
// The view-area records it shares with the overlay canvas are in common/util/ZamRect.h.
//
// Every user word of a callback and every window value is pointer-sized; option names and values
// are UTF-8 texts.

#include <cstdint>

#include "common/util/ZamRect.h"

// A window of the platform layer (a checked handle, never a pointer into the plug-in).
struct HWND__;
using HWND = HWND__*;

namespace Gdiplus {
class Image;
}  // namespace Gdiplus

namespace SG {
class Provider;
}  // namespace SG

// Ticks of the 90 kHz media clock since 2000-01-01 00:00:00 UTC in the low 51 bits; the upper
// bits are flags of the stream's time value.
using Time64 = std::uint64_t;

// One edition of the plug-in as getSupportedPlugins lists it; a null name ends a list.
struct ZamPluginEdition {
  const char16_t* name;
  std::uint32_t id;
  std::uint32_t reserved1;
  std::uint32_t reserved2;
};

// An alarm state: the time as the low and high word of a Time64, and the state (1 an alarm
// begins, 0 it ends; at registration the last 16-bit alarm mask).
using ZamAlarmStateCallback = void (*)(void* user, std::uint32_t timeLow, std::uint32_t timeHigh,
                                       std::uint32_t state);
// The configuration-tag callback: stored by the plug-in object, never called.
using ZamConfigTagCallback = void (*)(void* user, const void* tags);

// Mode kinds of setMode (kind 3 is ignored).
constexpr std::uint32_t kZamModeKindIgnored = 3;

class ZamUiPluginBase {
 public:
  ZamUiPluginBase() = default;
  ZamUiPluginBase(const ZamUiPluginBase&) {}
  ZamUiPluginBase& operator=(const ZamUiPluginBase&) { return *this; }

  // Slot 0. The host destroys a plug-in object with destroyUiPlugin.
  virtual ~ZamUiPluginBase() {}
  // Slot 1: the view's window, the back-buffer image and the drawing area (null: the whole
  // image). The window value -1 pauses the refresh ticks.
  virtual void setDisplay(HWND window, Gdiplus::Image* image, const ZamRect* area) = 0;
  // Slot 2: a window message of the view, as the window received it.
  virtual void handleEvent(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
  // Slot 3: the metadata layers shown (bits 0-7) and the editing mode (bits 8-15).
  virtual void setMode(std::uint32_t kind, std::uint32_t mode, std::uint32_t extra) = 0;
  // Slot 4: one RTP packet of the metadata stream. `packet` points at the RTP header,
  // `payload` at the records behind it (payloadLength bytes); `time` is the host's time of the
  // packet, a bare 32-bit time, or 0.
  virtual void processZamData(Time64 time, const unsigned char* payload, int payloadLength,
                              const unsigned char* packet) {
    (void)time;
    (void)payload;
    (void)payloadLength;
    (void)packet;
  }
  // Slot 5: a configuration block; algorithm 0 keeps the current algorithm. 0 accepted, -1
  // refused.
  virtual int configure(std::uint32_t algorithm, const unsigned char* block, int length) = 0;
  // Slot 6: the current configuration block. Returns the algorithm id and writes the block's
  // length (0 when it does not fit); returns 0 for a null buffer or no room.
  virtual std::uint32_t getCurrentConfiguration(char* buffer, unsigned capacity, unsigned* length) = 0;
  // Slot 7: one effect record of another view.
  virtual void setConfigTags(const void* tags) = 0;
  // Slot 8.
  virtual void registerConfigTagCallback(ZamConfigTagCallback callback, void* user) = 0;
  // Slot 9: called at once with the last alarm mask, then twice per alarm (begin 1, end 0).
  virtual void registerAlarmStateCallback(ZamAlarmStateCallback callback, void* user) = 0;
  // Slot 10: writes the option's text (always terminated) and returns its length.
  virtual int getOption(const char* name, char* buffer, int capacity) {
    (void)name;
    if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
    return 0;
  }
  // Slot 11: 0 when the option was taken, -1 for an unknown name or a refused value.
  virtual int setOption(const char* name, const char* value) {
    (void)name;
    (void)value;
    return -1;
  }
};
