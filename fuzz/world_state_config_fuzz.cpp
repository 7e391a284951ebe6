// The world state configured from arbitrary geometry tags: the input is a series of entries
// (u16 tag, u16 length, payload) after a fixed version id. Each entry is offered on its own; one
// that is refused must leave the configuration exactly as it was. A frame of objects then runs
// through whatever was configured.
#include <cstdint>
#include <cstring>

#include "common/pipeline/RTPPacket.h"
#include "support/world_state_scene.h"

namespace {

using namespace wstest;

struct Ignore {
  void take(C_Event*) {}
};

class FuzzWorldState : public C_SingleEventCallback<C_VCDWorldState, Ignore> {
 public:
  FuzzWorldState() {
    setTarget(&ignore, &Ignore::take);
    createMaps(true, true);
  }
  Ignore ignore;
};

struct Snapshot {
  std::uint32_t primitives, stateBytes, stored, width, height;
  bool counters;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(C_VCDWorldState& w) {
  std::uint32_t stored = 0;
  w.getStoredGeometry(stored);
  return Snapshot{w.primitiveCount(), w.objectStateBytes(), stored, w.getImageWidth(),
                  w.getImageHeight(), w.counters().isConfigured()};
}

// Objects walking through the image, two frames.
const std::vector<Bytes>& objectFrames() {
  static const std::vector<Bytes> frames = [] {
    std::vector<Bytes> out;
    for (std::uint32_t f = 0; f < 2; ++f) {
      Frame frame(1000 + f * 7200);
      for (std::uint32_t id = 1; id <= 6; ++id) {
        ObjectSpec o;
        o.id = id;
        o.at(static_cast<std::int32_t>(20 * id + 5 * f), static_cast<std::int32_t>(15 * id), 4, 6);
        o.motion = true;
        o.dx = 80;
        o.classIndex = static_cast<std::uint8_t>(id);
        frame.object(o);
      }
      frame.tag(VCD_FaceObjectPropertiesTag, faceRecord(9, 1, 0x5000, 300, 10, 10, 30, 40));
      out.push_back(frame.packet(static_cast<std::uint16_t>(f)));
    }
    return out;
  }();
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzWorldState* world = new FuzzWorldState();
  static C_RTPPacket* packet = new C_RTPPacket();
  world->resetState();
  world->resetConfiguration();
  world->setImageSize(176, 144);
  std::size_t at = 0;
  while (at + 4 <= size) {
    std::size_t length = static_cast<std::size_t>(data[at + 2] << 8 | data[at + 3]);
    if (length > size - at - 4) length = size - at - 4;
    Bytes block = {0x00, 0x0A, 0x01, 0x04, data[at], data[at + 1],
                   static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    block.insert(block.end(), data + at + 4, data + at + 4 + length);
    block.insert(block.end(), {0, 0, 0, 0});
    at += 4 + length;
    const Snapshot before = snapshot(*world);
    if (!world->configure(block.data(), static_cast<std::uint32_t>(block.size())) &&
        !(snapshot(*world) == before))
      __builtin_trap();
    if (world->objectStateBytes() > kWorldStateStateBlockSize) __builtin_trap();
  }
  for (const Bytes& p : objectFrames()) {
    packet->setReferenceCount(1);
    packet->assign(p.data(), static_cast<std::uint32_t>(p.size()));
    world->processVCDPacket(packet);
  }
  return 0;
}
