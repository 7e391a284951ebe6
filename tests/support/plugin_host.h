// A test host of the plug-in: plug-in objects made and destroyed through the exported entry
// points, fed packets through processZamData and read through their options and callbacks,
// with builders of the configuration blocks and RTP packets that a host hands them. Header only:
// the tests that use it link nothing of the system but the shared library.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "plugin_ryl/PluginEntryPoints.h"
#include "support/byte_builder.h"

namespace pluginhost {

using testbytes::appendU16;
using testbytes::appendU32;
using testbytes::Bytes;

// The Ryl 6.1 algorithm, the version of the analysis block, and that of the rule-script block.
constexpr std::uint32_t kAlgorithm = 0x000A0F04;
constexpr std::uint32_t kRuleScriptVersion = 0x08000001;
constexpr std::uint16_t kScriptTag = 17;
constexpr std::uint32_t kTicksPerSecond = 90000;
constexpr std::int64_t kEpoch2000UnixSeconds = 946684800;

// ---------------------------------------------------------------------------------------------
// Configuration blocks.

// The payload of a plain script record: language 1, value 16, encoding 0, the text.
inline Bytes scriptRecord(const std::string& text) {
  Bytes b(4 + text.size());
  b[0] = 1;
  b[2] = 16;
  std::memcpy(b.data() + 4, text.data(), text.size());
  return b;
}
// Appends the n low bytes of v, most significant first.
inline void putBigEndian(Bytes& b, std::uint32_t v, std::size_t n) {
  const std::size_t at = b.size();
  b.resize(at + n);
  for (std::size_t i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
}
// A block: the version, entries of (tag, payload), the end entry; a nested block is an entry of
// tag 16 whose payload is a zero byte and the block.
inline Bytes block(std::uint32_t version, const std::vector<std::pair<std::uint16_t, Bytes>>& entries) {
  Bytes b;
  putBigEndian(b, version, 4);
  for (const auto& [tagId, payload] : entries) {
    putBigEndian(b, tagId, 2);
    putBigEndian(b, static_cast<std::uint32_t>(payload.size()), 2);
    const std::size_t at = b.size();
    b.resize(at + payload.size());
    if (!payload.empty()) std::memcpy(b.data() + at, payload.data(), payload.size());
  }
  putBigEndian(b, 0, 4);
  return b;
}
inline std::pair<std::uint16_t, Bytes> nested(const Bytes& inner) {
  Bytes payload = inner;
  payload.insert(payload.begin(), 0);
  return {std::uint16_t{16}, payload};
}
// The compound block a host hands over for a script: an analysis block of the algorithm and a
// rule-script block with the script record.
inline Bytes scriptBlock(const std::string& text, std::uint32_t algorithm = kAlgorithm) {
  return block(algorithm, {nested(block(algorithm, {})),
                           nested(block(kRuleScriptVersion, {{kScriptTag, scriptRecord(text)}}))});
}

// The nested blocks of a compound block (tag 16, sub-type 0), in order.
inline std::vector<Bytes> nestedBlocks(const Bytes& compound) {
  std::vector<Bytes> out;
  for (std::size_t at = 4; at + 4 <= compound.size();) {
    const std::uint16_t tag = static_cast<std::uint16_t>(compound[at] << 8 | compound[at + 1]);
    const std::uint16_t length = static_cast<std::uint16_t>(compound[at + 2] << 8 | compound[at + 3]);
    if ((tag == 0 && length == 0) || at + 4 + length > compound.size()) break;
    if (tag == 16 && length > 1) out.emplace_back(compound.begin() + static_cast<std::ptrdiff_t>(at + 5),
                                                  compound.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
    at += 4u + length;
  }
  return out;
}

inline std::uint32_t versionOf(const Bytes& block) {
  return block.size() < 4 ? 0 : static_cast<std::uint32_t>(block[0]) << 24 | static_cast<std::uint32_t>(block[1]) << 16 |
                                    static_cast<std::uint32_t>(block[2]) << 8 | block[3];
}

// The text of the plain script record of a block (empty when it has none).
inline std::string scriptOf(const Bytes& block) {
  for (std::size_t at = 4; at + 4 <= block.size();) {
    const std::uint16_t tag = static_cast<std::uint16_t>(block[at] << 8 | block[at + 1]);
    const std::uint16_t length = static_cast<std::uint16_t>(block[at + 2] << 8 | block[at + 3]);
    if ((tag == 0 && length == 0) || at + 4 + length > block.size()) break;
    if (tag == kScriptTag && length > 4 && block[at + 7] == 0) {
      std::string text(block.begin() + static_cast<std::ptrdiff_t>(at + 8),
                       block.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
      return text.substr(0, text.find('\0'));
    }
    at += 4u + length;
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// RTP packets of the metadata stream.

// A whole tag of layer 0: the header (id, length) and the body.
inline Bytes tag(std::uint16_t id, const Bytes& body) {
  Bytes b;
  appendU32(b, static_cast<std::uint32_t>(id) << 16 | static_cast<std::uint32_t>(body.size()));
  testbytes::append(b, body);
  return b;
}
// RTP version 2, payload type 98, no CSRC and no extension, then the tags.
inline Bytes rtp(std::uint16_t sequence, std::uint32_t timestamp, bool marker, const std::vector<Bytes>& tags,
                 std::uint32_t ssrc = 0x52594C31) {
  Bytes b = {0x80, static_cast<std::uint8_t>((marker ? 0x80 : 0) | 98)};
  appendU16(b, sequence);
  appendU32(b, timestamp);
  appendU32(b, ssrc);
  for (const Bytes& t : tags) testbytes::append(b, t);
  return b;
}
inline Bytes u32s(std::initializer_list<std::uint32_t> words) {
  Bytes b;
  for (std::uint32_t w : words) appendU32(b, w);
  return b;
}
// SyncInfo (7): the RTP time of a frame and the Time64 it stands for (low word, then high).
inline Bytes syncInfo(std::uint32_t rtpTime, std::uint64_t utc) {
  return tag(7, u32s({rtpTime, static_cast<std::uint32_t>(utc), static_cast<std::uint32_t>(utc >> 32)}));
}
// FrameInfo (1): skip, width, height, and a zero word.
inline Bytes frameInfo(std::uint16_t width, std::uint16_t height) {
  Bytes b;
  for (std::uint32_t v : {0u, std::uint32_t{width}, std::uint32_t{height}, 0u}) appendU16(b, v);
  return tag(1, b);
}
// A bit list (EventState 5, AlarmFlags 2): the i-th bit of the body, from the first byte's most
// significant bit on, is bit i of the mask.
inline Bytes bitList(std::uint16_t tagId, std::uint16_t mask) {
  std::uint16_t body = 0;
  for (int i = 0; i < 16; ++i)
    if ((mask >> i) & 1u) body = static_cast<std::uint16_t>(body | (0x8000u >> i));
  Bytes b;
  appendU16(b, body);
  return tag(tagId, b);
}
// StdEvent1 (17): the event's RTP time, its id and the object's id.
inline Bytes stdEvent1(std::uint32_t rtpTime, std::uint32_t eventId, std::uint32_t objectId) {
  return tag(17, u32s({rtpTime, eventId, objectId}));
}

// ---------------------------------------------------------------------------------------------
// Times.

// The Time64 of a capture time in microseconds since 1970.
inline std::uint64_t time64OfMicros(std::uint64_t micros) {
  const std::uint64_t since2000 = micros - static_cast<std::uint64_t>(kEpoch2000UnixSeconds) * 1000000;
  return since2000 / 1000000 * kTicksPerSecond + since2000 % 1000000 * 9 / 100;
}
// "<seconds since 2000>.<milliseconds>", as alarm texts write a time.
inline std::string alarmTime(std::uint64_t time64) {
  const std::uint64_t ticks = time64 & ((std::uint64_t{1} << 51) - 1);
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(ticks / kTicksPerSecond),
                static_cast<unsigned long long>(ticks / 90 % 1000));
  return text;
}
// The text of an alarm entry without object and box.
inline std::string alarmText(std::uint64_t begin, std::uint64_t end, const std::string& name, std::uint32_t id) {
  return "<alarm><start>" + alarmTime(begin) + "</start><end>" + alarmTime(end) + "</end><info>" + name +
         "</info><id>" + std::to_string(id) + "</id></alarm>";
}

// A camera's stream at 25 frames per second: frame k has RTP time kFirstRtp + k x 3600 and the
// host time kFirstTime + k x 3600 ticks (2024-06-01 12:00:00 UTC for frame 0).
struct CameraClock {
  static constexpr std::uint32_t kFirstRtp = 900000;
  static constexpr std::uint32_t kFrameTicks = 3600;
  static constexpr std::uint64_t kFirstTime = (1717243200ull - kEpoch2000UnixSeconds) * kTicksPerSecond;
  static std::uint32_t rtpOf(int frame) { return kFirstRtp + static_cast<std::uint32_t>(frame) * kFrameTicks; }
  static std::uint64_t timeOf(int frame) { return kFirstTime + static_cast<std::uint64_t>(frame) * kFrameTicks; }
};

// ---------------------------------------------------------------------------------------------
// Plug-in objects.

// The calls of an alarm-state callback, as (Time64, state).
class AlarmStates {
 public:
  static void record(void* user, std::uint32_t low, std::uint32_t high, std::uint32_t state) {
    auto* self = static_cast<AlarmStates*>(user);
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_calls.emplace_back(static_cast<std::uint64_t>(high) << 32 | low, state);
  }
  std::vector<std::pair<std::uint64_t, std::uint32_t>> calls() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.clear();
  }

 private:
  mutable std::mutex m_lock;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> m_calls;
};

inline void noRepaint(void*, const ZamRect*) {}

// One plug-in object: live (with a repaint callback) or a search object.
class Plugin {
 public:
  explicit Plugin(bool live = true, const char* language = "en")
      : m_plugin(createUiPlugin(RYL_SOURCE_DIR "/data", language, live ? &noRepaint : nullptr, this)) {}
  ~Plugin() { destroyUiPlugin(m_plugin); }
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  ZamUiPluginBase* operator->() const { return m_plugin; }
  ZamUiPluginBase* get() const { return m_plugin; }

  void registerAlarmStates() { m_plugin->registerAlarmStateCallback(&AlarmStates::record, &states); }
  int configureScript(const std::string& script, std::uint32_t algorithm = kAlgorithm) {
    const Bytes block = scriptBlock(script, algorithm);
    return m_plugin->configure(algorithm, block.data(), static_cast<int>(block.size()));
  }
  // One RTP packet (fixed header only) with the host's time.
  void feed(const Bytes& packet, std::uint64_t time) {
    m_plugin->processZamData(time, packet.data() + 12, static_cast<int>(packet.size() - 12), packet.data());
  }
  // The empty packet that ends a stream: the fixed header of `last`, one sequence number on.
  void endStream(const Bytes& last, std::uint64_t time) {
    Bytes end(last.begin(), last.begin() + 12);
    end[0] = 0x80;
    const std::uint16_t next = static_cast<std::uint16_t>((end[2] << 8 | end[3]) + 1);
    end[2] = static_cast<std::uint8_t>(next >> 8);
    end[3] = static_cast<std::uint8_t>(next);
    m_plugin->processZamData(time, end.data() + 12, 0, end.data());
  }
  std::string option(const char* name, int capacity = 4096) const {
    std::vector<char> buffer(static_cast<std::size_t>(capacity) + 1, '\x55');
    const int length = m_plugin->getOption(name, buffer.data(), capacity);
    // A text that did not fit answers its whole length with less (or nothing) written.
    const std::size_t written = std::min(static_cast<std::size_t>(length < 0 ? 0 : length), std::strlen(buffer.data()));
    return std::string(buffer.data(), written);
  }
  // Every queued alarm entry, oldest first.
  std::vector<std::string> alarms() const {
    std::vector<std::string> out;
    for (std::string text = option("alarmStateInfo"); !text.empty(); text = option("alarmStateInfo"))
      out.push_back(text);
    return out;
  }
  // The current configuration block and the algorithm id returned with it.
  Bytes configuration(std::uint32_t* algorithm = nullptr) const {
    std::vector<char> buffer(16384);
    unsigned length = 0;
    const std::uint32_t id =
        m_plugin->getCurrentConfiguration(buffer.data(), static_cast<unsigned>(buffer.size()), &length);
    if (algorithm != nullptr) *algorithm = id;
    return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
  }

  AlarmStates states;

 private:
  ZamUiPluginBase* m_plugin;
};

}  // namespace pluginhost
