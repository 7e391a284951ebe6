// MD5 against RFC 1321's test suite and md5sum, HMAC-MD5 against RFC 2202.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/vcd/config/MD5.h"

namespace {

// Writes the high nibble of a byte first, the order in which digests are usually printed, so
// results compare directly with the literals below.
std::string hex(const std::uint8_t* digest) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < kMd5DigestSize; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

TEST(MD5, Rfc1321TestSuite) {
  const std::pair<const char*, const char*> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : suite) {
    char out[kMd5HexSize];
    EXPECT_STREQ(md5String(text, out), digest) << '"' << text << '"';
    std::uint8_t raw[kMd5DigestSize];
    // strlen keeps the terminator out of the hash. The raw digest must spell the same text that
    // md5String returned.
    md5Buffer(text, std::strlen(text), raw);
    EXPECT_EQ(hex(raw), digest);
  }
}

TEST(MD5, PiecewiseUpdatesGiveTheSameDigest) {
  // 2004 bytes are 31 blocks of 64 and 20 bytes more, so the final step also has a partial block
  // to pad.
  std::vector<std::uint8_t> payload(2004);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 31 + 7);
  std::uint8_t whole[kMd5DigestSize];
  md5Buffer(payload.data(), payload.size(), whole);
  // Pieces of 63, 64 and 65 bytes end just before, on and just after a block boundary; 1 and 3
  // fill the context's buffer slowly, and 1000 spans several blocks in one call.
  for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u}) {
    MD5Context context;
    MD5Init(&context);
    for (std::size_t at = 0; at < payload.size(); at += piece) {
      // The last piece is clipped to what is left: with 1000 the updates take 1000, 1000 and 4
      // bytes.
      MD5Update(&context, payload.data() + at, std::min(piece, payload.size() - at));
    }
    std::uint8_t pieces[kMd5DigestSize];
    MD5Final(pieces, &context);
    EXPECT_EQ(hex(pieces), hex(whole)) << piece;
  }
}

TEST(MD5, KeyedDigestHashesByteTextAndDataInOrder) {
  std::uint8_t keyed[kMd5DigestSize];
  // The parts are hashed back to back, with no separator or terminator between them, which makes
  // seven bytes in all.
  md5Keyed('x', "abc", "def", 3, keyed);
  std::uint8_t plain[kMd5DigestSize];
  md5Buffer("xabcdef", 7, plain);
  EXPECT_EQ(hex(keyed), hex(plain));
}

TEST(MD5, AgreesWithMd5sumOnALargerInput) {
  std::vector<std::uint8_t> data(300001);
  // A fixed seed gives the same bytes on every run. The unsigned product wraps modulo 2^32, and
  // the byte is taken from bits 16 to 23 because the low bits of such a generator repeat quickly.
  std::uint32_t state = 12345;
  for (std::uint8_t& b : data) {
    state = state * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(state >> 16);
  }
  const std::string path = testing::TempDir() + "md5_input.bin";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), file), data.size());
  std::fclose(file);
  const std::string command = "md5sum '" + path + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  // popen succeeds even when the shell cannot find the command, so the exit status decides between
  // comparing and skipping.
  const int status = pclose(pipe);
  std::remove(path.c_str());
  if (!read || status != 0) GTEST_SKIP() << "md5sum is not available";
  std::uint8_t digest[kMd5DigestSize];
  md5Buffer(data.data(), data.size(), digest);
  // md5sum prints 32 hex digits followed by the file name; only the digits count.
  EXPECT_EQ(hex(digest), std::string(line, 32));
}

TEST(MD5, HmacMatchesRfc2202TestCases) {
  struct Case {
    std::string key;
    std::string data;
    const char* digest;
  };
  // The 80-byte keys exceed MD5's 64-byte block, so HMAC first replaces them by their digest. The
  // 25-byte key states its length explicitly.
  const std::vector<Case> cases = {
      {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
      {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
      {std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
      {std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13"
                   "\x14\x15\x16\x17\x18\x19",
                   25),
       std::string(50, '\xcd'), "697eaf0aca3a3aea3a75164746ffaa79"},
      {std::string(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
      {std::string(80, '\xaa'),
       "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "6f630fad67cda0ee1fb1f562db3aa53e"},
  };
  for (const Case& c : cases) {
    std::uint8_t digest[kMd5DigestSize];
    hmacMd5(c.data.data(), c.data.size(), c.key.data(), c.key.size(), digest);
    EXPECT_EQ(hex(digest), c.digest) << c.data;
  }
}

}  // namespace
