// The four static Huffman codes: canonical code words, decoding, encoding and their failures.
#include "common/vcd/stream/VCDHuffman.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Packs a string of '0' and '1' MSB first.
Bytes bitsToBytes(const std::string& bits) {
  // The size is rounded up to whole bytes and starts as zeros, so 10 bits take 2 bytes and the
  // last 6 bits are 0 padding.
  Bytes out((bits.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits.size(); ++i) {
    // Bit 10, for example, goes to byte 1 under the mask 0x80 >> 2 = 0x20.
    if (bits[i] == '1') out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
  }
  return out;
}

// Turns a table entry into text so that code words can be compared as strings. A symbol without a
// code has length 0, the loop does not run and the result is empty. Numbers other than 1 to 3
// select code 4.
std::string codeString(int code, std::uint8_t symbol) {
  const C_HuffmanTables* t = nullptr;
  switch (code) {
    case 1:
      t = &C_HuffmanCode<VCD_Code1_traits>::tables();
      break;
    case 2:
      t = &C_HuffmanCode<VCD_Code2_traits>::tables();
      break;
    case 3:
      t = &C_HuffmanCode<VCD_Code3_traits>::tables();
      break;
    default:
      t = &C_HuffmanCode<VCD_Code4_traits>::tables();
      break;
  }
  std::string s;
  // Only the low codeLen bits of the word count, and they are taken from the highest down: length
  // 3 with word 6 gives "110".
  for (int i = t->codeLen[symbol] - 1; i >= 0; --i)
    s += ((t->codeWord[symbol] >> i) & 1) ? '1' : '0';
  return s;
}

// Symbols from the given count upwards must have no code. A kraftSum of 0 means that no exact sum
// is compared, only the upper bound of 1.
struct CodeShape {
  int code;
  std::uint32_t symbols;
  double kraftSum;  // sum of 2^-length over the codes
};

TEST(VCDHuffman, CodeWordsFollowTheCanonicalConstruction) {
  // The words given for codes 1, 3 and 4.
  const std::vector<std::pair<std::uint8_t, std::string>> code4 = {
      {2, "0"}, {1, "10"}, {0, "110"}, {3, "1110"}, {4, "1111"}};
  for (const auto& [symbol, word] : code4) EXPECT_EQ(codeString(4, symbol), word);
  const std::vector<std::pair<std::uint8_t, std::string>> code1 = {
      {0, "0"}, {1, "100"}, {2, "1010"}, {3, "1011"}, {4, "11000"}};
  for (const auto& [symbol, word] : code1) EXPECT_EQ(codeString(1, symbol), word);
  const std::vector<std::pair<std::uint8_t, std::string>> code3 = {
      {16, "0"}, {15, "100"}, {9, "101"}, {0, "1100"}, {17, "1101"}};
  for (const auto& [symbol, word] : code3) EXPECT_EQ(codeString(3, symbol), word);
  EXPECT_EQ(codeString(2, 0), "00");
  EXPECT_EQ(codeString(3, 2), "11111111111111");  // the last symbol: fourteen 1 bits
}

// A code as it is written down: runs of (code length, number of codes of that length), and
// the order in which the symbols take the codes.
struct CodeDefinition {
  int code;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> lengthRuns;
  std::vector<std::uint8_t> order;  // empty: 0, 1, 2, ...
};

// Within a run the codes go to consecutive entries of the order list, so the run counts must add
// up to the number of symbols. The test that uses these definitions checks that before it indexes
// by them.
std::vector<CodeDefinition> writtenDefinitions() {
  std::vector<CodeDefinition> codes(4);
  codes[0].code = 1;
  // The runs up to length 7 hold 12 codes, the fifteen lengths from 8 to 22 add 240 and the last
  // run adds 4: 256 codes, one for each byte value.
  codes[0].lengthRuns = {{1, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 4}};
  for (std::uint32_t len = 8; len <= 22; ++len) codes[0].lengthRuns.push_back({len, 16});
  codes[0].lengthRuns.push_back({23, 4});
  codes[1].code = 2;
  // Here it is 9 short codes, 240 from the lengths 6 to 20 and 7 of length 21, again 256.
  codes[1].lengthRuns = {{2, 1}, {5, 8}};
  for (std::uint32_t len = 6; len <= 20; ++len) codes[1].lengthRuns.push_back({len, 16});
  codes[1].lengthRuns.push_back({21, 7});
  codes[2].code = 3;
  // These runs add up to 32 codes, matching the 32 entries of the order list below.
  codes[2].lengthRuns = {{1, 1}, {3, 2}, {4, 2}, {5, 3},   {6, 1},
                         {7, 1}, {8, 1}, {9, 1}, {13, 12}, {14, 8}};
  codes[2].order = {16, 15, 9,  0,  17, 23, 8,  25, 24, 7,  1,  31, 30, 29, 28, 27,
                    26, 22, 21, 20, 19, 18, 14, 13, 12, 11, 10, 6,  5,  4,  3,  2};
  codes[3].code = 4;
  codes[3].lengthRuns = {{1, 1}, {2, 1}, {3, 1}, {4, 2}};
  codes[3].order = {2, 1, 0, 3, 4};
  return codes;
}

TEST(VCDHuffman, EveryCodeWordMatchesTheWrittenDefinition) {
  // The words are rebuilt here the way RFC 1951 (3.2.2) assigns canonical codes: count the
  // codes per length, derive the first code of each length, then hand the codes out in symbol
  // order. Every symbol of every code is compared, by its table entry and by encoding and
  // decoding it alone.
  for (const CodeDefinition& def : writtenDefinitions()) {
    std::vector<std::uint32_t> lengthOf;
    // Expands the runs to one length per code, so {1, 1}, {3, 1}, {4, 2} becomes 1, 3, 4, 4.
    for (const auto& [len, count] : def.lengthRuns) lengthOf.insert(lengthOf.end(), count, len);
    std::vector<std::uint8_t> order = def.order;
    if (order.empty()) {
      for (std::uint32_t i = 0; i < lengthOf.size(); ++i)
        order.push_back(static_cast<std::uint8_t>(i));
    }
    // Both vectors are indexed together below, so a mismatch has to end the test here.
    ASSERT_EQ(order.size(), lengthOf.size()) << "code " << def.code;
    std::uint32_t blCount[32] = {};
    for (std::uint32_t len : lengthOf) ++blCount[len];
    std::uint32_t nextCode[32] = {};
    std::uint32_t code = 0;
    for (std::uint32_t bits = 1; bits < 32; ++bits) {
      // For code 4, with one code each of lengths 1 to 3 and two of length 4, the first codes come
      // out as 0, (0 + 1) << 1 = 2, (2 + 1) << 1 = 6 and (6 + 1) << 1 = 14, in bits 0, 10, 110 and
      // 1110. The entry for length 0 stays 0, as no run has that length.
      code = (code + blCount[bits - 1]) << 1;
      nextCode[bits] = code;
    }
    // One entry for each byte value. Those of symbols without a code stay empty, and the
    // comparison below then demands an empty word and length 0 from the tables.
    std::vector<std::string> expected(256);
    for (std::size_t i = 0; i < order.size(); ++i) {
      const std::uint32_t len = lengthOf[i];
      // The increment hands the next code of this length to the next symbol: in code 4, symbol 3
      // gets 14 and symbol 4 gets 15.
      const std::uint32_t word = nextCode[len]++;
      // The counter is unsigned, so it is tested before it is lowered; the body sees len - 1 down
      // to 0.
      for (std::uint32_t b = len; b-- > 0;) expected[order[i]] += ((word >> b) & 1) ? '1' : '0';
    }
    for (std::uint32_t symbol = 0; symbol < 256; ++symbol) {
      const auto s = static_cast<std::uint8_t>(symbol);
      const std::string& want = expected[symbol];
      EXPECT_EQ(codeString(def.code, s), want) << "code " << def.code << " symbol " << symbol;
      EXPECT_EQ(huffmanCodeLength(def.code, s), want.size())
          << "code " << def.code << " symbol " << symbol;
      if (want.empty()) continue;
      // The longest word has 23 bits and fills 3 bytes, so with 4 bytes there is still one behind
      // it to check. The 0xFF fill makes both the 0 padding and an unwanted write visible.
      Bytes out(4, 0xFF);
      ASSERT_EQ(encodeVCDHuffman(def.code, out.data(), 4, &s, 1, 0), want.size());
      const Bytes src = bitsToBytes(want);  // the word, then 0 bits to the byte boundary
      EXPECT_EQ(Bytes(out.begin(), out.begin() + src.size()), src)
          << "code " << def.code << " symbol " << symbol;
      EXPECT_EQ(out[src.size()], 0xFF);  // nothing written past the word's last byte
      std::uint8_t back = 0;
      // The decoder gets just the bytes that hold the word, so it must not need input beyond the
      // last code.
      ASSERT_EQ(decodeVCDHuffman(def.code, src.data(), static_cast<std::uint32_t>(src.size()),
                                 &back, 1, 0),
                want.size())
          << "code " << def.code << " symbol " << symbol;
      EXPECT_EQ(back, s) << "code " << def.code;
    }
  }
}

TEST(VCDHuffman, EveryCodeIsPrefixFreeWithTheGivenShape) {
  // Codes 1 and 2 leave some patterns unused; codes 3 and 4 are complete.
  const CodeShape shapes[] = {
      {1, 256, 1.0 - 1.0 / (1 << 18) + 4.0 / (1 << 23)}, {2, 256, 0.0}, {3, 32, 1.0}, {4, 5, 1.0}};
  for (const CodeShape& s : shapes) {
    std::vector<std::string> words;
    double kraft = 0;
    for (std::uint32_t symbol = 0; symbol < 256; ++symbol) {
      const std::uint32_t len = huffmanCodeLength(s.code, static_cast<std::uint8_t>(symbol));
      if (symbol >= s.symbols) {
        EXPECT_EQ(len, 0u) << "code " << s.code << " symbol " << symbol;
        continue;
      }
      // A symbol inside the count must have a code: an empty word would be a prefix of the others
      // and add a full 1 to the sum.
      ASSERT_GT(len, 0u);
      words.push_back(codeString(s.code, static_cast<std::uint8_t>(symbol)));
      kraft += 1.0 / static_cast<double>(1ull << len);
    }
    if (s.kraftSum != 0) {
      // For code 1, the words up to 7 bits add 0.875, those of 8 to 22 bits add 1/8 - 2^-18, and
      // the four of 23 bits add 4 / 2^23. That is the value in the table.
      EXPECT_DOUBLE_EQ(kraft, s.kraftSum) << "code " << s.code;
    }
    EXPECT_LE(kraft, 1.0);
    for (std::size_t i = 0; i < words.size(); ++i) {
      for (std::size_t j = 0; j < words.size(); ++j) {
        if (i != j) {
          // Searching backwards from position 0 can only match at the start, so a result of 0
          // means words[j] begins with words[i]. Two equal words are caught as well, since only
          // the same index is skipped.
          ASSERT_NE(words[j].rfind(words[i], 0), 0u) << words[i] << " prefixes " << words[j];
        }
      }
    }
  }
}

TEST(VCDHuffman, DecodesTheCode4Example) {
  const Bytes src = bitsToBytes(
      "0"
      "10"
      "110"
      "1110"
      "1111");
  // The words take 1 + 2 + 3 + 4 + 4 = 14 bits of the 2 bytes. Decoding stops after five symbols,
  // so the two padding bits are not counted, although a 0 bit would be a valid word.
  std::uint8_t out[5] = {};
  EXPECT_EQ(decodeVCDHuffman(4, src.data(), static_cast<std::uint32_t>(src.size()), out, 5, 0),
            14u);
  EXPECT_EQ(Bytes(out, out + 5), (Bytes{2, 1, 0, 3, 4}));
}

TEST(VCDHuffman, UnknownCodeNumbersDoNothing) {
  // Both arrays start with known nonzero contents, so the comparisons at the end show that neither
  // call wrote to its output.
  Bytes buffer(8, 0xAA);
  std::uint8_t symbols[4] = {1, 2, 3, 4};
  for (int code : {0, 5, -1}) {
    EXPECT_EQ(decodeVCDHuffman(code, buffer.data(), 8, symbols, 4, 0), 0u);
    EXPECT_EQ(encodeVCDHuffman(code, buffer.data(), 8, symbols, 4, 0), 0u);
    EXPECT_EQ(huffmanCodeLength(code, 0), 0u);
    EXPECT_EQ(vcdHuffmanCode(code), nullptr);
  }
  EXPECT_EQ(buffer, Bytes(8, 0xAA));
  EXPECT_EQ(Bytes(symbols, symbols + 4), (Bytes{1, 2, 3, 4}));
}

TEST(VCDHuffman, RoundTripsRandomSymbolsAtEveryBitOffset) {
  // The fixed seed gives the same symbols on each run, so a failure can be repeated.
  std::mt19937 random(7);
  // Indexed by the code number, which starts at 1; entry 0 is a filler.
  const std::uint32_t symbolsOf[] = {0, 256, 256, 32, 5};
  for (int code = 1; code <= 4; ++code) {
    for (std::uint32_t offset = 0; offset < 8; ++offset) {
      std::vector<std::uint8_t> symbols(192);
      // Mostly small values, as in histograms, with some large ones.
      for (auto& s : symbols) {
        // About one draw in four takes a full random value, the others lie in 0 to 3. The modulo
        // then keeps the symbol within those that have a code, for example 0 to 4 in code 4, as a
        // symbol without one would make the encoder return 0.
        s = static_cast<std::uint8_t>((random() % 4 == 0 ? random() : random() % 4) %
                                      symbolsOf[code]);
      }
      // 1024 bytes are ample: 192 symbols of at most 23 bits need 552 bytes, plus the offset. The
      // 0xFF fill shows which bits were overwritten.
      Bytes buffer(1024, 0xFF);
      const std::uint32_t bits =
          encodeVCDHuffman(code, buffer.data(), 1024, symbols.data(), 192, offset);
      ASSERT_GT(bits, 0u);
      std::uint32_t expected = 0;
      for (auto s : symbols) expected += huffmanCodeLength(code, s);
      EXPECT_EQ(bits, expected);
      // The bits before the offset stay, the last partial byte is filled with 0 bits.
      EXPECT_EQ(buffer[0] >> (8 - offset), 0xFF >> (8 - offset)) << "offset " << offset;
      // The returned length leaves out the offset, so the two are added to find the end in the
      // buffer.
      const std::uint32_t end = offset + bits;
      // When the data ends on a byte boundary there is no partial byte, and the byte at end / 8
      // was not filled. Otherwise the mask picks the bits behind the end: with end % 8 = 3 it is
      // 0x1F.
      if (end % 8 != 0) {
        EXPECT_EQ(buffer[end / 8] & (0xFF >> (end % 8)), 0);
      }
      std::vector<std::uint8_t> back(192, 0xEE);
      // The size is cut to the bytes in use, so the decoder has to manage without the rest of the
      // buffer.
      EXPECT_EQ(decodeVCDHuffman(code, buffer.data(), (end + 7) / 8, back.data(), 192, offset),
                bits);
      EXPECT_EQ(back, symbols) << "code " << code << " offset " << offset;
    }
  }
}

TEST(VCDHuffman, DecodeFailures) {
  std::uint8_t out[8];
  const Bytes fourSymbols = bitsToBytes(
      "0"
      "10"
      "110"
      "1110");  // code 4: 2 1 0 3 in 10 bits
  struct Case {
    const char* what;
    int code;
    Bytes src;
    std::uint32_t count;
    std::uint32_t offset;
  };
  // The expected result is 0 throughout. An offset of 16 is exactly the end of the 2 bytes. In the
  // third case five words take 14 bits, and the sixth starts with 11 and would need a third bit.
  // In the last one, 24 bits less the offset of 2 leave 22 for a word of 23.
  const Case cases[] = {
      {"count 0", 4, fourSymbols, 0, 0},
      {"offset past the data", 4, fourSymbols, 1, 16},
      {"last code runs past the end", 4,
       bitsToBytes("0"
                   "10"
                   "110"
                   "1110"
                   "1111"
                   "11"),
       6, 0},
      {"code 1 has no word of 19 leading ones", 1, Bytes{0xFF, 0xFF, 0xF0, 0x00}, 1, 0},
      {"code 2 has no word of 17 leading ones", 2, Bytes{0xFF, 0xFF, 0x80, 0x00}, 1, 0},
      {"code 1 word of 23 bits cut short", 1, Bytes{0x3F, 0xFF, 0xF0}, 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeVCDHuffman(c.code, c.src.data(), static_cast<std::uint32_t>(c.src.size()), out,
                               c.count, c.offset),
              0u)
        << c.what;
  }
  // Exactly enough data succeeds: the four symbols take 10 of 16 bits, and a 23-bit word of
  // code 1 fits 24 bits.
  EXPECT_EQ(decodeVCDHuffman(4, fourSymbols.data(), 2, out, 4, 0), 10u);
  // Behind the 2 offset bits come 18 ones and then zeros. The 23-bit word ends at bit 25, so the
  // fourth byte is needed, which is why the same start with only 3 bytes fails above.
  const Bytes longest{0x3F, 0xFF, 0xF0, 0x00};
  EXPECT_EQ(decodeVCDHuffman(1, longest.data(), 4, out, 1, 2), 23u);
  EXPECT_EQ(out[0], 252);  // the first of the four 23-bit words
}

TEST(VCDHuffman, EncodeFailures) {
  Bytes buffer(4, 0);
  // The first symbol has a code and the second does not, as code 3 ends at symbol 31. One such
  // symbol makes the whole call return 0.
  const std::uint8_t code3Symbol32[] = {16, 32};
  const std::uint8_t code4Symbol5[] = {5};
  EXPECT_EQ(encodeVCDHuffman(3, buffer.data(), 4, code3Symbol32, 2, 0), 0u);
  EXPECT_EQ(encodeVCDHuffman(4, buffer.data(), 4, code4Symbol5, 1, 0), 0u);
  EXPECT_EQ(huffmanCodeLength(3, 32), 0u);
  EXPECT_EQ(huffmanCodeLength(4, 5), 0u);
  // Five symbols of code 4 need 14 bits: they fit 2 bytes but not 1.
  const std::uint8_t five[] = {2, 1, 0, 3, 4};
  EXPECT_EQ(encodeVCDHuffman(4, buffer.data(), 1, five, 5, 0), 0u);
  EXPECT_EQ(encodeVCDHuffman(4, buffer.data(), 2, five, 5, 0), 14u);
  // An offset of 16 bits leaves no room in 2 bytes, not even for the single bit that symbol 2
  // takes.
  EXPECT_EQ(encodeVCDHuffman(4, buffer.data(), 2, five, 1, 16), 0u);  // offset past the room
}

// The flag names the bit value to count from the top. A word made up of that value alone has no
// bit to stop at and must give the full 32.
TEST(VCDHuffman, LeadingBitHelper) {
  EXPECT_EQ(countLeadingBits(0x0000FFFFu, false), 16u);
  EXPECT_EQ(countLeadingBits(0xFFF00000u, true), 12u);
  EXPECT_EQ(countLeadingBits(0u, false), 32u);
  EXPECT_EQ(countLeadingBits(0xFFFFFFFFu, true), 32u);
}

}  // namespace
