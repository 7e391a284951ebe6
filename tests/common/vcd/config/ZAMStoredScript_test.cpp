// Stored script records: the text of a plain or compressed record, and storing a text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/util/GzipWrapper.h"
#include "common/vcd/config/ZAMStoredScript.h"

namespace {

ZamScriptRecord compressedRecord(const std::string& text, std::uint16_t announced) {
  ZamScriptRecord record;
  record.language = 1;
  record.encoding = kZamScriptGzip;
  record.data[0] = static_cast<std::uint8_t>(announced >> 8);
  record.data[1] = static_cast<std::uint8_t>(announced);
  unsigned int size = kZamScriptDataMax - 2;
  EXPECT_EQ(gzipCompress(record.data + 2, &size, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                         static_cast<unsigned int>(text.size() + 1)),
            1);
  record.dataLength = static_cast<std::uint16_t>(size + 2);
  return record;
}

TEST(ZAMStoredScript, PlainAndCompressedScripts) {
  ZamScriptRecord plain;
  const char text[] = "Resolution := {Min(0,0) Max(176,144)};\n";
  std::memcpy(plain.data, text, sizeof text);
  plain.dataLength = sizeof text;
  char out[128];
  std::uint32_t length = 0;
  ASSERT_TRUE(expandStoredScript(plain, out, sizeof out, &length));
  EXPECT_STREQ(out, text);
  EXPECT_EQ(length, sizeof text - 1);

  const std::string script(3000, 'x');  // larger than a record's data area when plain
  const ZamScriptRecord packed = compressedRecord(script, 3001);
  std::vector<char> big(4000);
  ASSERT_TRUE(expandStoredScript(packed, big.data(), 4000, &length));
  EXPECT_EQ(length, 3000u);
  EXPECT_EQ(std::string(big.data()), script);

  plain.encoding = 2;
  EXPECT_FALSE(expandStoredScript(plain, out, sizeof out, &length));
}

// The expansion of a stored script never writes past the buffer, whatever the record claims.
TEST(ZAMStoredScript, ExpansionIsBoundedByTheBuffer) {
  const std::string script(3000, 'y');
  std::vector<char> out(3100, 'Z');
  std::uint32_t length = 0;
  // The announced size is larger than the buffer.
  EXPECT_FALSE(expandStoredScript(compressedRecord(script, 3001), out.data(), 2000, &length));
  // The announced size fits, the expanded text is larger.
  EXPECT_FALSE(expandStoredScript(compressedRecord(script, 1000), out.data(), 2000, &length));
  for (std::size_t i = 2000; i < out.size(); ++i) ASSERT_EQ(out[i], 'Z');
  // A damaged member.
  ZamScriptRecord broken = compressedRecord(script, 3001);
  broken.data[20] ^= 0xFF;
  EXPECT_FALSE(expandStoredScript(broken, out.data(), 3100, &length));
  EXPECT_EQ(out[0], 0);
  // A plain text without terminator that fills the buffer has no room for one.
  ZamScriptRecord plain;
  plain.dataLength = 16;
  std::memset(plain.data, 'p', 16);
  EXPECT_FALSE(expandStoredScript(plain, out.data(), 16, &length));
  EXPECT_TRUE(expandStoredScript(plain, out.data(), 17, &length));
  EXPECT_EQ(length, 16u);
}

// A text is stored as it stands while it fits one record, compressed otherwise, and either way
// expands back to itself; a text that is not terminated or does not fit even compressed is
// refused and leaves the record as it was.
TEST(ZAMStoredScript, TextsAreStoredPlainOrCompressedAndExpandBack) {
  std::string text;
  for (int i = 0; text.size() < 6000; ++i) text += "external Event #" + std::to_string(i % 16 + 1) + " := Appeared;\n";
  for (const std::size_t length : {std::size_t{0}, std::size_t{1999}, std::size_t{2000}, text.size()}) {
    const std::string piece = text.substr(0, length);
    for (const E_ZamScriptStorage storage : {E_ZamScriptStorage::PlainIfItFits, E_ZamScriptStorage::Compressed}) {
      ZamScriptRecord record;
      ASSERT_TRUE(storeScript(record, piece.c_str(), piece.size(), storage)) << length;
      const bool plain = storage == E_ZamScriptStorage::PlainIfItFits && length < kZamScriptDataMax;
      EXPECT_EQ(record.encoding, plain ? kZamScriptPlain : kZamScriptGzip) << length;
      std::vector<char> out(8192);
      std::uint32_t expanded = 0;
      ASSERT_TRUE(expandStoredScript(record, out.data(), static_cast<std::uint32_t>(out.size()), &expanded));
      EXPECT_EQ(std::string(out.data(), expanded), piece);
    }
  }
  // Random bytes do not compress into one record.
  std::string noise(5000, ' ');
  std::uint32_t x = 1;
  for (char& c : noise) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>('!' + (x >> 24) % 90);
  }
  ZamScriptRecord record;
  record.dataLength = 7;
  EXPECT_FALSE(storeScript(record, noise.c_str(), noise.size(), E_ZamScriptStorage::PlainIfItFits));
  EXPECT_FALSE(storeScript(record, text.c_str(), 10, E_ZamScriptStorage::Compressed));  // no zero there
  EXPECT_EQ(record.dataLength, 7u);
}

}  // namespace
