// Effect records as they arrive from other plug-in objects and from the host: the input is a
// run of records. Each record that decodes must write back to the same bytes and read again to
// the same effect; it then travels through an intercom channel (push, pop) and into an effect
// history, whose current time follows the effects so that its lookups and pruning run. The
// whole input is also handed to the history's record reader, and whatever the history holds
// must write out and read back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "plugin_ryl/EffectFormat.h"
#include "plugin_ryl/EffectHistory.h"
#include "plugin_ryl/PluginComObject.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The record's bytes again, as the writer gives them.
std::vector<std::uint8_t> recordOf(const Effect& effect) {
  std::vector<std::uint8_t> bytes(kEffectRecordMaxSize);
  bytes.resize(writeEffectRecord(effect, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  return bytes;
}

void checkRoundTrip(const Effect& effect) {
  const std::vector<std::uint8_t> bytes = recordOf(effect);
  require(bytes.size() == kEffectRecordHeaderSize + effect.bodyLength());
  std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
  const std::unique_ptr<Effect> again = readEffectRecord(bytes.data(), &size);
  require(again != nullptr && size == bytes.size());
  require(again->isSame(effect) && recordOf(*again) == bytes);
}

// Through a channel: what is pushed comes out as the same record.
void checkChannel(PluginComObject* channel, const Effect& effect) {
  if (!channel->pushEffect(&effect)) return;
  const std::unique_ptr<Effect> popped = channel->popEffect();
  require(popped != nullptr && recordOf(*popped) == recordOf(effect));
  require(channel->readOffset() == 0 && channel->writeOffset() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  const auto total = static_cast<std::uint32_t>(size);
  PluginComObject* channel = createPluginComObject();
  if (channel == nullptr) return 0;
  EffectHistory history;
  std::uint32_t offset = 0;
  while (offset < total) {
    std::uint32_t consumed = total - offset;
    std::unique_ptr<Effect> effect = readEffectRecord(data + offset, &consumed);
    require(consumed <= total - offset);
    if (consumed < kEffectRecordHeaderSize) break;  // a header cut short
    const bool endRecord = effect == nullptr && data[offset] == 0 && data[offset + 1] == 0 &&
                           data[offset + 2] == 0 && data[offset + 3] == 0;
    offset += consumed;
    if (endRecord) break;
    if (effect == nullptr) continue;
    checkRoundTrip(*effect);
    checkChannel(channel, *effect);
    history.setCurrentTime(effect->end());
    std::uint32_t color = 0;
    std::uint8_t level = 0;
    if (const EffectObj* obj = effect->asObj())
      history.getObjectColor(obj->objectId(), &color, &level);
    history.getAlarmMask();
    history.add(std::move(effect));
    history.getCurrentEntry();
  }
  channel->Release();

  EffectHistory fromRecords;
  fromRecords.addRecords(data, total);
  fromRecords.setCurrentTime(fromRecords.entries().empty() ? 0
                                                           : fromRecords.entries().back().start);
  std::vector<std::uint8_t> out(fromRecords.recordsSize());
  require(fromRecords.writeRecords(out.data(), static_cast<std::uint32_t>(out.size())));
  EffectHistory again;
  require(again.addRecords(out.data(), static_cast<std::uint32_t>(out.size())));
  require(again.ownedCount() == fromRecords.ownedCount());
  return 0;
}
