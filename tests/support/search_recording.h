// Packets of a recording as forensic search reads it: the configuration layer (15) with a
// ZAMConfig tag that carries the recorded configuration block, and the text layer (14) with
// time references and text records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/util/Time64.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "support/condensed_recording.h"
#include "support/world_state_stream.h"

namespace searchrec {

using testbytes::Bytes;

constexpr std::uint8_t kConfigLayer = 15;
constexpr std::uint8_t kTextLayer = 14;

// A recorded configuration of the version's family with the image size (tag 75).
inline Bytes recordedConfiguration(std::uint32_t version, std::uint16_t width = 320, std::uint16_t height = 240) {
  Bytes size;
  testbytes::appendU16(size, width);
  testbytes::appendU16(size, height);
  return wstest::ConfigBlock(version).raw(zamtag::SettingsObjectBasedZAM, size).bytes();
}

// One packet of the configuration layer with the block in a ZAMConfig tag.
inline Bytes configPacket(condensed::Recorder& rec, std::uint32_t time, const Bytes& block) {
  rec.packets.clear();
  rec.encoder().beginFrame(time, kConfigLayer);
  rec.put(VCD_ZAMConfigTag, block);
  rec.end();
  return rec.packets.empty() ? Bytes() : rec.packets.front();
}

struct Text {
  std::uint32_t frameTime;
  std::string text;
};

// One packet of the text layer: the time reference (rtp time <-> utc), then the texts.
inline Bytes textPacket(condensed::Recorder& rec, std::uint32_t rtp, Time64 utc, const std::vector<Text>& texts) {
  rec.packets.clear();
  rec.encoder().beginFrame(rtp, kTextLayer);
  rec.encoder().putSyncInfo(rtp, time64Low(utc), time64High(utc));
  for (const Text& t : texts)
    rec.encoder().putTransparentData(t.frameTime, 0, reinterpret_cast<const std::uint8_t*>(t.text.data()),
                                     static_cast<std::uint32_t>(t.text.size()));
  rec.end();
  return rec.packets.empty() ? Bytes() : rec.packets.front();
}

}  // namespace searchrec
