// The unzipper fed with arbitrary condensed recordings: the first two bytes pick the analysis
// kinds that gate its tags (11 bits), the rest is a raw packet file. Every packet is expanded
// and its batch emitted; at the end the recording is finished and the unzipper reset, after
// which every pool must be back to empty.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "StreamFuzzInput.h"
#include "common/vcd/forensic/VCDUnzipper.h"
#include "support/recording_unzipper.h"

namespace {

// One pool with every kind, made once: it ends each input empty again.
C_VCDUnzipMemPool* sharedPool() {
  static C_VCDUnzipMemPool* pool = [] {
    C_ZamTypes all;
    for (int f = 0; f < kZamTypeCount; ++f) all.setFlag(static_cast<E_ZamType>(f));
    C_VCDUnzipMemPool* p = makeVCDUnzipMemPool(&all);
    if (p != nullptr) p->addReference();  // kept for the life of the process
    return p;
  }();
  return pool;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  C_VCDUnzipMemPool* pool = sharedPool();
  if (pool == nullptr || size < 2) return 0;
  C_ZamTypes types;
  const unsigned flags = static_cast<unsigned>(data[0] << 8 | data[1]);
  for (int f = 0; f < kZamTypeCount; ++f)
    if ((flags >> f) & 1) types.setFlag(static_cast<E_ZamType>(f));
  std::unique_ptr<C_RecordingUnzipper> unzipper(new C_RecordingUnzipper(pool, &types));
  if (!unzipper) return 0;
  forEachFuzzPacket(data + 2, size - 2, [&](const std::uint8_t* packet, std::uint32_t length) {
    unzipper->unzipPacket(C_VCDBitStreamReader(packet, length));
    unzipper->emitPending();
    unzipper->emitted.clear();
  });
  unzipper->finish();
  unzipper->reset();
  for (int p = 0; p <= static_cast<int>(C_VCDUnzipMemPool::Pool::SyncItems); ++p)
    if (pool->figures(static_cast<C_VCDUnzipMemPool::Pool>(p)).used != 0) std::abort();
  return 0;
}
