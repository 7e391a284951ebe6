// The plug-in as a host drives it, with whatever the host hands over: the input is a run of
// commands, each a command byte and its arguments, played against two plug-in objects (one live,
// one a search object) made through the exported entry points of libplugin_ryl.so, which this
// target links (built with the same coverage instrumentation as the target). Commands:
//   0 setOption     object, name (one of the option names, or arbitrary bytes), value
//   1 getOption     object, name, buffer capacity (0..511)
//   2 configure     object, algorithm (one of the supported ids or arbitrary), block bytes
//   3 processZamData object, host time, packet bytes
//   4 getCurrentConfiguration object, buffer capacity
//   5 setMode       object, kind, mode word
//   6 setConfigTags object, record bytes (padded to 128)
//   7 registerAlarmStateCallback object, on or off
//   8 intercom      the id of one object's channel to the other, or a mangled id
// Lengths are one byte (texts) or two bytes (blocks, packets), big-endian; an input that runs
// out ends the run. Nothing may crash, read or write out of bounds or leak; every getOption text
// is terminated within its buffer and its length matches.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plugin_ryl/PluginEntryPoints.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

const char* const kOptionNames[] = {
    "intercom", "clickMode", "replayMode", "imageUrl", "forensicMode", "propertyPanel", "popupPosition",
    "applyOnClose", "language", "tabpage", "searchMode", "mergenames", "mergemask", "searchlayer", "configMode",
    "stylepath", "alarmStateInfo", "tabnames", "helpPath", "info", "canConvertFrom", "noSuchOption"};
constexpr std::size_t kOptionCount = sizeof kOptionNames / sizeof kOptionNames[0];
const std::uint32_t kAlgorithms[] = {0x000A0F04, 0x000A0F03, 0x000A0104, 0x00070001, 0x00070003, 0x08000103,
                                     0x000B0001, 0x000D0001, 0x000A0002};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool more() const { return m_at < m_size; }
  std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  std::uint32_t u16() { return static_cast<std::uint32_t>(byte()) << 8 | byte(); }
  std::uint32_t u32() { return u16() << 16 | u16(); }
  std::vector<std::uint8_t> bytes(std::size_t n) {
    n = std::min(n, m_size - m_at);
    std::vector<std::uint8_t> out(m_data + m_at, m_data + m_at + n);
    m_at += n;
    return out;
  }
  std::string text() {
    const std::vector<std::uint8_t> b = bytes(byte());
    std::string s(b.begin(), b.end());
    return s.substr(0, s.find('\0'));
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

void noRepaint(void*, const ZamRect*) {}
void onAlarmState(void*, std::uint32_t, std::uint32_t, std::uint32_t) {}

// An option name: mostly one of the real ones.
std::string optionName(Input& in) {
  const std::uint8_t pick = in.byte();
  return pick < 2 * kOptionCount ? kOptionNames[pick % kOptionCount] : in.text();
}

// The style file is read from the path given: the fuzzer names none that exists.
std::string optionValue(const std::string& name, Input& in) {
  std::string value = in.text();
  if (name == "stylepath") value = "/nonexistent/ryl-fuzz/" + value;
  return value;
}

void checkedGetOption(ZamUiPluginBase* p, const std::string& name, int capacity) {
  std::vector<char> buffer(static_cast<std::size_t>(capacity) + 16, '\x7f');
  const int length = p->getOption(name.c_str(), buffer.data(), capacity);
  require(length >= 0);
  if (capacity > 0) {
    const std::size_t terminated = std::strlen(buffer.data());
    require(terminated < static_cast<std::size_t>(capacity));
    // helpPath reports the whole path's length, also when it was cut; alarmStateInfo reports the
    // whole entry's length with the buffer left empty when the entry does not fit.
    if (name == "alarmStateInfo") {
      require(static_cast<std::size_t>(length) == terminated || (terminated == 0 && length >= capacity));
    } else if (name != "helpPath") {
      require(static_cast<std::size_t>(length) == terminated);
    }
  }
  for (std::size_t i = static_cast<std::size_t>(capacity); i < buffer.size(); ++i) require(buffer[i] == '\x7f');
}

void play(ZamUiPluginBase* objects[2], Input& in) {
  while (in.more()) {
    const std::uint8_t command = in.byte();
    ZamUiPluginBase* p = objects[command >> 7];
    switch (command & 0x0F) {
      case 0: {
        const std::string name = optionName(in);
        const int result = p->setOption(name.c_str(), optionValue(name, in).c_str());
        require(result == 0 || result == -1);
        break;
      }
      case 1: {
        const std::string name = optionName(in);
        checkedGetOption(p, name, static_cast<int>(in.u16() % 512));
        break;
      }
      case 2: {
        const std::uint8_t pick = in.byte();
        const std::uint32_t algorithm = pick < 64 ? kAlgorithms[pick % 9] : pick < 128 ? 0 : in.u32();
        const std::vector<std::uint8_t> block = in.bytes(in.u16());
        const int result = p->configure(algorithm, block.data(), static_cast<int>(block.size()));
        require(result == 0 || result == -1);
        break;
      }
      case 3: {
        const std::uint64_t time = in.byte() < 128 ? 0 : (static_cast<std::uint64_t>(in.u32()) << 32 | in.u32());
        const std::vector<std::uint8_t> packet = in.bytes(in.u16());
        // A host hands over packets of at least an RTP header, with the payload behind it.
        if (packet.size() < 12) break;
        std::size_t header = 12 + 4u * (packet[0] & 0x0Fu);
        if ((packet[0] & 0x10) != 0 && packet.size() >= header + 4)
          header += 4 + 4u * (static_cast<std::size_t>(packet[header + 2]) << 8 | packet[header + 3]);
        if (header > packet.size()) header = 12;
        p->processZamData(time, packet.data() + header, static_cast<int>(packet.size() - header), packet.data());
        break;
      }
      case 4: {
        const unsigned capacity = in.u16() % 8200;
        std::vector<char> buffer(capacity + 16, '\x7f');
        unsigned length = 0;
        p->getCurrentConfiguration(buffer.data(), capacity, &length);
        require(length <= capacity);
        for (std::size_t i = capacity; i < buffer.size(); ++i) require(buffer[i] == '\x7f');
        break;
      }
      case 5: {
        const std::uint32_t kind = in.byte() % 4;
        p->setMode(kind, in.u16(), 0);
        break;
      }
      case 6: {
        std::vector<std::uint8_t> record = in.bytes(in.byte());
        record.resize(128, 0);
        p->setConfigTags(record.data());
        break;
      }
      case 7:
        p->registerAlarmStateCallback(in.byte() & 1 ? &onAlarmState : nullptr, nullptr);
        break;
      case 8: {
        std::vector<char> id(16, 0);
        objects[(command >> 6) & 1]->getOption("intercom", id.data(), static_cast<int>(id.size()));
        if (in.byte() & 1) id[in.byte() % 8] ^= static_cast<char>(1 + in.byte() % 15);
        p->setOption("intercom", id.data());
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  ZamUiPluginBase* objects[2] = {createUiPlugin("/nonexistent/ryl-fuzz", "en", &noRepaint, nullptr),
                                 createUiPlugin("/nonexistent/ryl-fuzz", "en", nullptr, nullptr)};
  require(objects[0] != nullptr && objects[1] != nullptr);
  play(objects, in);
  destroyUiPlugin(objects[0]);
  destroyUiPlugin(objects[1]);
  return 0;
}
