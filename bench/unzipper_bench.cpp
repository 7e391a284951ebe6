// The unzipper over a synthetic condensed recording (20 objects at 30 frames per second, one
// batch per second with trajectories, plain and gzip-compressed property histories, maps, crowd,
// head-property, alarm and merge records, across the wrap of the sequence number and of the
// stream clock). Every item is taken out and given back as a consumer does. Reports packets and
// items per second and the heap allocations per packet once warm, which must be 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "alloc_counter.h"
#include "common/vcd/forensic/VCDUnzipper.h"
#include "support/synthetic_recording.h"

namespace {

// Takes every merged item out, counts it and gives it back to the pools.
class C_DrainingUnzipper final : public C_VCDUnzipperBase {
 public:
  using C_VCDUnzipperBase::C_VCDUnzipperBase;
  bool hasPacket() override { return false; }
  void hook() override {}
  void setOperator(I_FSRuleEngineOperator*) override {}
  I_FSRuleEngineOperator* getOperator() override { return nullptr; }
  std::uint32_t finish() override {
    emitPending();
    return 0;
  }
  void emitPending() override {
    while (mergeHeap().size() > 0) {
      Item* item = mergeHeap().top();
      checksum += item->getTime();
      ++items;
      item->accept(*this);
      mergeHeap().pop();
    }
  }
  void visitPolarMap(ItemPolarMap* i) override { releasingVisitor().visitPolarMap(i); }
  void visitHeadProp(ItemHeadProp* i) override { releasingVisitor().visitHeadProp(i); }
  void visitMotionMap(ItemMotionMap* i) override { releasingVisitor().visitMotionMap(i); }
  void visitCrowd(ItemCrowd* i) override { releasingVisitor().visitCrowd(i); }
  void visitAlarm(ItemAlarm* i) override { releasingVisitor().visitAlarm(i); }
  void visitSplit(ItemSplit* i) override { releasingVisitor().visitSplit(i); }
  void visitMerge(ItemMerge* i) override { releasingVisitor().visitMerge(i); }
  void visitObjProp(ItemObjProp* i) override { releasingVisitor().visitObjProp(i); }
  void visitControlPoint(ItemControlPoint* i) override { checksum += i->getControlPoint()->x; }
  void visitFaceControlPoint(ItemFaceControlPoint*) override {}
  void visitEmpty(ItemEmpty* i) override { releasingVisitor().visitEmpty(i); }

  std::uint64_t items = 0;
  std::uint64_t checksum = 0;
};

void BM_UnzipperSyntheticRecording(benchmark::State& state) {
  const condensed::SyntheticRecording recording = condensed::makeSyntheticRecording();
  if (recording.packets.empty()) {
    state.SkipWithError("the synthetic recording could not be encoded");
    return;
  }
  C_ZamTypes types;
  for (int f = 0; f < kZamTypeCount; ++f) types.setFlag(static_cast<E_ZamType>(f));
  C_VCDUnzipMemPool* pool = makeVCDUnzipMemPool(&types);
  std::unique_ptr<C_DrainingUnzipper> unzipper(pool ? new C_DrainingUnzipper(pool, &types) : nullptr);
  if (!unzipper) {
    state.SkipWithError("the unzipper could not be created");
    return;
  }
  auto pass = [&] {
    for (const condensed::Bytes& p : recording.packets) {
      unzipper->unzipPacket(C_VCDBitStreamReader(p.data(), static_cast<std::uint32_t>(p.size())));
      unzipper->emitPending();
    }
  };
  pass();  // warm: the inflate state and the heaps' chunks exist from here on
  const std::uint64_t warmItems = unzipper->items;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = ryl_bench::heapAllocations();
    pass();
    allocations += ryl_bench::heapAllocations() - before;
    benchmark::DoNotOptimize(unzipper->checksum);
  }
  const double passes = static_cast<double>(state.iterations());
  const double packets = static_cast<double>(recording.packets.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * recording.packets.size()));
  state.counters["packets/s"] = benchmark::Counter(packets, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["items/s"] =
      benchmark::Counter(static_cast<double>(warmItems), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["items/packet"] = static_cast<double>(warmItems) / packets;
  state.counters["allocs/packet"] = static_cast<double>(allocations) / (passes * packets);
  state.counters["recorded s/s"] = benchmark::Counter(
      static_cast<double>(recording.batches), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_UnzipperSyntheticRecording);
