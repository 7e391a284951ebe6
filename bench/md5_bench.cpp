// MD5 of one 16 MiB buffer: the system's own digest beside OpenSSL's (libcrypto), in the same
// run. The ratio benchmark hashes the buffer with both in turn and reports the system's speed
// as a share of OpenSSL's ("ratio", higher is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/vcd/config/MD5.h"
#if RYL_HAVE_OPENSSL
#include <openssl/evp.h>
#endif

namespace {

constexpr std::size_t kBufferSize = 16u << 20;

const std::vector<std::uint8_t>& buffer() {
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> bytes(kBufferSize);
    std::uint32_t x = 0x12345678;
    for (std::uint8_t& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<std::uint8_t>(x >> 24);
    }
    return bytes;
  }();
  return data;
}

void hashOwn(std::uint8_t digest[kMd5DigestSize]) {
  md5Buffer(buffer().data(), buffer().size(), digest);
}

void BM_Md5Own(benchmark::State& state) {
  std::uint8_t digest[kMd5DigestSize];
  for (auto _ : state) {
    hashOwn(digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(BM_Md5Own)->Unit(benchmark::kMillisecond);

#if RYL_HAVE_OPENSSL
bool hashOpenSsl(std::uint8_t digest[kMd5DigestSize]) {
  unsigned int size = 0;
  return EVP_Digest(buffer().data(), buffer().size(), digest, &size, EVP_md5(), nullptr) == 1 &&
         size == kMd5DigestSize;
}

void BM_Md5OpenSsl(benchmark::State& state) {
  std::uint8_t digest[kMd5DigestSize];
  for (auto _ : state) {
    if (!hashOpenSsl(digest)) state.SkipWithError("EVP_Digest failed");
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(BM_Md5OpenSsl)->Unit(benchmark::kMillisecond);

// Both digests of the same buffer in turn; the ratio is OpenSSL's time over the system's.
void BM_Md5OwnToOpenSslRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  std::uint8_t own[kMd5DigestSize];
  std::uint8_t theirs[kMd5DigestSize];
  Clock::duration ownTime{}, theirTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    hashOwn(own);
    const auto t1 = Clock::now();
    if (!hashOpenSsl(theirs)) state.SkipWithError("EVP_Digest failed");
    const auto t2 = Clock::now();
    ownTime += t1 - t0;
    theirTime += t2 - t1;
    if (std::memcmp(own, theirs, kMd5DigestSize) != 0) state.SkipWithError("digests differ");
  }
  state.counters["ratio"] = std::chrono::duration<double>(theirTime).count() /
                            std::chrono::duration<double>(ownTime).count();
}
BENCHMARK(BM_Md5OwnToOpenSslRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

}  // namespace
