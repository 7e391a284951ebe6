// The gzip wrapper against plain zlib calls with the same settings, on 1 MiB of text shaped like
// task scripts. The wrapper should stay within a factor 1.1 of zlib on both paths.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/util/GzipWrapper.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// Both the input size and the exact length that a successful expansion must yield; the byte rates
// are computed from it too.
constexpr std::size_t kTextSize = 1 << 20;

// Built on the first call and kept for the whole process, so every benchmark here reads the same
// bytes at the same address.
const Bytes& scriptText() {
  static const Bytes text = [] {
    // A fixed seed keeps the text the same from run to run of one build, so that sizes and times
    // stay comparable.
    std::mt19937 random(2024);
    static const char* kEvents[] = {"ObjectInField", "ObjectEnteredField", "LineCrossed",
                                    "Loitering", "ObjectRemoved", "Tampering"};
    std::string s;
    // Appends its arguments from left to right, string literals and std::string alike.
    auto put = [&s](auto... pieces) {
      ((s += pieces), ...);
    };
    // Decimal text of a value from 0 to range - 1: number(16) gives "0" to "15".
    auto number = [&random](unsigned range) { return std::to_string(random() % range); };
    while (s.size() < kTextSize) {
      // Drawn once per block and reused in the field, event and task names, which gives the
      // compressor the short-range repeats of a real script.
      const std::string task = number(16);
      put("//-- Task ", task, " --\nField f", task, " = Polygon(");
      for (int i = 0; i < 4; ++i) put("(", number(32768), ",", number(32768), ")");
      put(")\nEvent e", task, " = ", kEvents[random() % 6], "(f", task, ") and Duration > ",
          number(120), "\nTask I", task, " \"Alarm ", number(1000), "\" { Alarm e", task,
          " }\n");
    }
    // The last block usually runs past the target. The cut may fall inside a statement, which does
    // not matter because the text is only compressed, never parsed.
    s.resize(kTextSize);
    return Bytes(s.begin(), s.end());
  }();
  return text;
}

// Packed once by the wrapper; both expanders decode this same stream, so their times differ only
// by the decoding.
const Bytes& packedText() {
  static const Bytes packed = [] {
    Bytes out(kTextSize + kTextSize / 100 + 64);
    // Capacity on the way in, packed size on the way out; the resize below then drops the unused
    // tail.
    unsigned int length = static_cast<unsigned int>(out.size());
    gzipCompress(out.data(), &length, scriptText().data(), kTextSize);
    out.resize(length);
    return out;
  }();
  return packed;
}

// The four operations compared, each on the whole 1 MiB; false on failure.
bool wrapperCompress(Bytes& out, unsigned int& length) {
  // Set anew on each call, because the previous call left the packed size here and that would
  // otherwise be passed as the capacity.
  length = static_cast<unsigned int>(out.size());
  return gzipCompress(out.data(), &length, scriptText().data(), kTextSize) == 1;
}

bool zlibCompress(Bytes& out) {
  // The zeroed zalloc, zfree and opaque fields select zlib's default allocator; deflateInit2 reads
  // them.
  z_stream s{};
  if (deflateInit2(&s, kGzipLevel, Z_DEFLATED, kGzipWindowBits, kGzipMemLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  s.next_in = const_cast<Bytef*>(scriptText().data());
  s.avail_in = kTextSize;
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  // With Z_FINISH, one call must consume all input. Z_OK would mean that the output filled up
  // first, which counts as failure.
  const bool ok = deflate(&s, Z_FINISH) == Z_STREAM_END;
  deflateEnd(&s);
  return ok;
}

// Succeeds only if the full text length comes back; && makes sure that length is read after the
// call has updated it.
bool wrapperExpand(Bytes& out) {
  unsigned int length = static_cast<unsigned int>(out.size());
  const Bytes& packed = packedText();
  return gunzipMemory(packed.data(), static_cast<unsigned int>(packed.size()), out.data(),
                      &length) == 1 &&
         length == kTextSize;
}

// zlib's own gzip decoding with a 32 KB window, straight into the destination.
bool zlibExpand(Bytes& out) {
  const Bytes& packed = packedText();
  z_stream s{};
  // 15 is the window's base-2 logarithm (32 KB); adding 16 makes inflate expect a gzip header and
  // trailer.
  if (inflateInit2(&s, 16 + 15) != Z_OK) return false;
  s.next_in = const_cast<Bytef*>(packed.data());
  s.avail_in = static_cast<uInt>(packed.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  // Z_STREAM_END is reached only after the trailer's checksum and length have matched.
  const bool ok = inflate(&s, Z_FINISH) == Z_STREAM_END;
  inflateEnd(&s);
  return ok;
}

// 1048576 + 10485 + 64 = 1059125 bytes: room for slight growth if the data did not compress.
Bytes outputBuffer() { return Bytes(kTextSize + kTextSize / 100 + 64); }

void BM_GzipCompress_Wrapper(benchmark::State& state) {
  Bytes out = outputBuffer();
  unsigned int length = 0;
  for (auto _ : state) {
    if (!wrapperCompress(out, length)) state.SkipWithError("gzipCompress failed");
    benchmark::DoNotOptimize(out.data());
  }
  // Taken from the last iteration: a packed length of 262144 would show as 25.
  state.counters["size%"] = 100.0 * length / kTextSize;
  // Counts the unpacked bytes, as the expand benchmarks do, so that all rates refer to the same
  // amount of text.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextSize));
}
BENCHMARK(BM_GzipCompress_Wrapper)->Unit(benchmark::kMillisecond);

void BM_GzipCompress_PlainZlib(benchmark::State& state) {
  Bytes out = outputBuffer();
  for (auto _ : state) {
    if (!zlibCompress(out)) state.SkipWithError("deflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextSize));
}
BENCHMARK(BM_GzipCompress_PlainZlib)->Unit(benchmark::kMillisecond);

void BM_GzipExpand_Wrapper(benchmark::State& state) {
  Bytes out(kTextSize);
  for (auto _ : state) {
    if (!wrapperExpand(out)) state.SkipWithError("gunzipMemory failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextSize));
}
BENCHMARK(BM_GzipExpand_Wrapper)->Unit(benchmark::kMillisecond);

void BM_GzipExpand_PlainZlib(benchmark::State& state) {
  Bytes out(kTextSize);
  for (auto _ : state) {
    if (!zlibExpand(out)) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextSize));
}
BENCHMARK(BM_GzipExpand_PlainZlib)->Unit(benchmark::kMillisecond);

// Wrapper and zlib alternately in each iteration, so that both see the same machine load;
// the counter "wrapper/zlib" is the ratio of their total times (target: at most 1.1).
template <typename Wrapper, typename Zlib>
void compareAlternately(benchmark::State& state, Wrapper wrapper, Zlib zlib) {
  using Clock = std::chrono::steady_clock;
  Clock::duration wrapperTime{}, zlibTime{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!wrapper()) state.SkipWithError("wrapper failed");
    // One reading ends the wrapper's span and starts zlib's, so no time falls between the two.
    auto t1 = Clock::now();
    if (!zlib()) state.SkipWithError("zlib failed");
    auto t2 = Clock::now();
    wrapperTime += t1 - t0;
    zlibTime += t2 - t1;
  }
  // 22 ms against 20 ms gives 1.1; a zero zlib total yields 0 instead of a division by zero.
  state.counters["wrapper/zlib"] =
      zlibTime.count() ? double(wrapperTime.count()) / double(zlibTime.count()) : 0.0;
}

void BM_GzipCompress_Ratio(benchmark::State& state) {
  // A buffer for each side, allocated before the timing starts.
  Bytes a = outputBuffer(), b = outputBuffer();
  unsigned int length = 0;
  compareAlternately(
      state, [&] { return wrapperCompress(a, length); }, [&] { return zlibCompress(b); });
}
// At least two seconds of iterations, so that short disturbances weigh less in the ratio.
BENCHMARK(BM_GzipCompress_Ratio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GzipExpand_Ratio(benchmark::State& state) {
  Bytes a(kTextSize), b(kTextSize);
  compareAlternately(state, [&] { return wrapperExpand(a); }, [&] { return zlibExpand(b); });
}
BENCHMARK(BM_GzipExpand_Ratio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
