/*
 * Builds four prefix codes as compile-time tables and codes byte symbols with them through one
 * shared template. The numbered functions at the end look up a stateless code object and forward
 * to its virtual methods. Encoding reads the word and length of a symbol directly; decoding counts
 * the leading 1 bits, takes the 4 bits after the first 0 and finds length and symbol in one table
 * access. That works because buildTables rejects any code with more than 4 bits after its first 0.
 */
#include "common/vcd/stream/VCDHuffman.h"

#include <bit>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"

namespace {

// Builds the canonical code of a traits type: code value 0 at length 1; each length L gives the
// next lengthCounts[L] symbols the consecutive L-bit values; after each length the code value
// doubles past the values used.
template <typename Traits>
constexpr C_HuffmanTables buildTables() {
  // Zero filling matters: length 0 marks a symbol without a code and entry 0 a bit pattern without
  // one.
  C_HuffmanTables t{};
  constexpr std::uint32_t lengths = sizeof(Traits::lengthCounts) / sizeof(Traits::lengthCounts[0]);
  static_assert(lengths - 1 <= kVcdHuffmanMaxLength, "code longer than the decoding table");
  std::uint32_t code = 0;
  std::uint32_t next = 0;
  for (std::uint32_t len = 1; len < lengths; ++len) {
    for (std::uint32_t k = 0; k < Traits::lengthCounts[len]; ++k) {
      const std::uint8_t symbol = Traits::symbol(next++);
      t.codeWord[symbol] = code + k;
      t.codeLen[symbol] = static_cast<std::uint8_t>(len);
      t.maxLength = len;
    }
    // Runs for unused lengths too, so that the value gains a bit each time. In code 1 the single
    // code of length 1 gives 2, the empty length 2 gives 4, and the first code of length 3 is
    // therefore 100.
    code = (code + Traits::lengthCounts[len]) * 2;
  }
  // A throw reached during constant evaluation is a compile error, so a bad set of traits stops
  // the build here and in the two checks below.
  if (next != Traits::symbolCount) throw "symbol order and length counts disagree";

  for (std::uint32_t s = 0; s < Traits::symbolCount; ++s) {
    const std::uint32_t len = t.codeLen[s];
    const std::uint32_t word = t.codeWord[s];
    std::uint32_t ones = 0;
    while (ones < len && ((word >> (len - 1 - ones)) & 1u) != 0) ++ones;
    const std::uint16_t entry = static_cast<std::uint16_t>(len << 8 | s);
    if (ones == len) {
      // An all-ones code: only the longest code can be one, and any further bits match it.
      if (len != t.maxLength) throw "all-ones code shorter than the longest code";
      // The row is filled completely because the 4 bits looked up after this code already belong
      // to the next symbol.
      for (std::uint32_t v = 0; v < 16; ++v) t.decodeTable[ones][v] = entry;
      continue;
    }
    // Bits that follow the first 0 bit. A code with fewer than 4 of them owns every column that
    // starts with them. In code 1 symbol 2 is 1010: one leading 1, rest 2, tail 2, first 8, so it
    // fills columns 8 to 11 of row 1.
    const std::uint32_t rest = len - ones - 1;
    if (rest > 4) throw "more than 4 bits after the first 0 bit";
    const std::uint32_t tail = word & ((1u << rest) - 1);
    const std::uint32_t first = tail << (4 - rest);
    for (std::uint32_t v = 0; v < (1u << (4 - rest)); ++v) t.decodeTable[ones][first + v] = entry;
  }
  return t;
}

constexpr C_HuffmanTables kCode1 = buildTables<VCD_Code1_traits>();
constexpr C_HuffmanTables kCode2 = buildTables<VCD_Code2_traits>();
constexpr C_HuffmanTables kCode3 = buildTables<VCD_Code3_traits>();
constexpr C_HuffmanTables kCode4 = buildTables<VCD_Code4_traits>();

// The examples of the canonical construction hold at compile time.
static_assert(kCode4.codeWord[2] == 0b0 && kCode4.codeLen[2] == 1);
static_assert(kCode4.codeWord[0] == 0b110 && kCode4.codeLen[0] == 3);
static_assert(kCode4.codeWord[4] == 0b1111 && kCode4.codeLen[4] == 4);
static_assert(kCode1.codeWord[1] == 0b100 && kCode1.codeLen[1] == 3);
static_assert(kCode1.codeWord[4] == 0b11000 && kCode1.codeLen[4] == 5);
static_assert(kCode3.codeWord[0] == 0b1100 && kCode3.codeLen[0] == 4);
static_assert(kCode3.codeLen[31] == 9 && kCode3.codeLen[2] == 14);

template <typename Traits>
constexpr const C_HuffmanTables& tablesOf();
// One specialization per traits type ties the generic methods to their compile-time table.
template <>
constexpr const C_HuffmanTables& tablesOf<VCD_Code1_traits>() {
  return kCode1;
}
template <>
constexpr const C_HuffmanTables& tablesOf<VCD_Code2_traits>() {
  return kCode2;
}
template <>
constexpr const C_HuffmanTables& tablesOf<VCD_Code3_traits>() {
  return kCode3;
}
template <>
constexpr const C_HuffmanTables& tablesOf<VCD_Code4_traits>() {
  return kCode4;
}

// The objects hold no data of their own, and constinit guarantees that they are ready before any
// dynamic initialization runs.
constinit const C_HuffmanCode<VCD_Code1_traits> g_code1;
constinit const C_HuffmanCode<VCD_Code2_traits> g_code2;
constinit const C_HuffmanCode<VCD_Code3_traits> g_code3;
constinit const C_HuffmanCode<VCD_Code4_traits> g_code4;

}  // namespace

template <typename Traits>
const C_HuffmanTables& C_HuffmanCode<Traits>::tables() {
  return tablesOf<Traits>();
}

template <typename Traits>
std::uint32_t C_HuffmanCode<Traits>::decode(const std::uint8_t* src, std::uint32_t srcBytes,
                                            unsigned char* dst, std::uint32_t count,
                                            std::uint32_t bitOffset) const {
  // The comparison is made in 64 bits because the bit count of a buffer of 512 MB or more does not
  // fit in 32.
  if (src == nullptr || dst == nullptr || count == 0 ||
      static_cast<std::uint64_t>(bitOffset) >= static_cast<std::uint64_t>(srcBytes) * 8) {
    return 0;
  }
  const C_HuffmanTables& t = tablesOf<Traits>();
  C_VCDBitStreamReader reader(src, srcBytes);
  reader.skipBits(bitOffset);

  // The next bits sit at the top of `window`; `held` of them are real, the rest are 0.
  std::uint64_t window = 0;
  // Kept apart from the window because the zero bits below the real ones could otherwise pass for
  // codes.
  std::uint32_t held = 0;
  std::uint32_t consumed = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Refill once fewer bits are held than the longest code needs.
    if (held < kVcdHuffmanMaxLength) {
      // At most 22 bits are held here, so 32 more always fit into the 64-bit window. Near the end
      // of the source only what remains is read.
      const std::uint32_t remaining = reader.getRemainingBits();
      const std::uint32_t n = remaining < 32 ? remaining : 32;
      std::uint32_t bits = 0;
      // Skipping n of 0 also avoids a shift by 64, which is undefined, when nothing is held.
      if (n != 0 && reader.readBits(bits, n)) {
        window |= static_cast<std::uint64_t>(bits) << (64 - held - n);
        held += n;
      }
    }
    std::uint32_t ones = static_cast<std::uint32_t>(std::countl_one(window));
    // The run of 1 bits can reach into the following symbols. In code 4 the bits 11111111 are
    // symbol 4 twice: the run of 8 is capped at 4, and row 4 yields one symbol of 4 bits.
    if (ones > t.maxLength) ones = t.maxLength;
    const std::uint32_t after = static_cast<std::uint32_t>((window << (ones + 1)) >> 60);
    const std::uint16_t entry = t.decodeTable[ones][after];
    const std::uint32_t len = entry >> 8;
    // A length above the held bits means that the match relied on padding, so the source ended
    // inside a code. Symbols decoded before the failure are already in dst, but the return value
    // is 0.
    if (len == 0 || len > held) return 0;
    dst[i] = static_cast<unsigned char>(entry & 0xFF);
    window <<= len;
    held -= len;
    consumed += len;
  }
  return consumed;
}

template <typename Traits>
std::uint32_t C_HuffmanCode<Traits>::encode(std::uint8_t* dst, std::uint32_t dstBytes,
                                            const unsigned char* src, std::uint32_t count,
                                            std::uint32_t bitOffset) const {
  if (dst == nullptr || src == nullptr ||
      static_cast<std::uint64_t>(bitOffset) >= static_cast<std::uint64_t>(dstBytes) * 8) {
    return 0;
  }
  const C_HuffmanTables& t = tablesOf<Traits>();
  C_VCDBitStreamWriter writer(dst, dstBytes);
  writer.skipBits(bitOffset);
  std::uint32_t written = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Codes 3 and 4 cover only symbols 0 to 31 and 0 to 4; a larger byte has length 0 and ends the
    // encoding.
    const std::uint32_t len = t.codeLen[src[i]];
    if (len == 0 || !writer.writeBits(t.codeWord[src[i]], len)) return 0;
    written += len;
  }
  // The padding bits are not part of the returned count, so a caller that appends more codes can
  // continue at bitOffset plus the result.
  writer.alignToByte(false);
  return written;
}

template <typename Traits>
std::uint32_t C_HuffmanCode<Traits>::codeLength(unsigned char symbol) const {
  return tablesOf<Traits>().codeLen[symbol];
}

// The method bodies are visible only here, so other translation units link against these four
// instantiations. A new traits type needs one as well, along with its table, object and switch
// case.
template class C_HuffmanCode<VCD_Code1_traits>;
template class C_HuffmanCode<VCD_Code2_traits>;
template class C_HuffmanCode<VCD_Code3_traits>;
template class C_HuffmanCode<VCD_Code4_traits>;

const C_Coding<unsigned char>* vcdHuffmanCode(int code) {
  switch (code) {
    case 1:
      return &g_code1;
    case 2:
      return &g_code2;
    case 3:
      return &g_code3;
    case 4:
      return &g_code4;
    default:
      return nullptr;
  }
}

std::uint32_t decodeVCDHuffman(int code, const std::uint8_t* src, std::uint32_t srcBytes,
                               std::uint8_t* symbols, std::uint32_t count,
                               std::uint32_t bitOffset) {
  const C_Coding<unsigned char>* coding = vcdHuffmanCode(code);
  return coding ? coding->decode(src, srcBytes, symbols, count, bitOffset) : 0;
}

std::uint32_t encodeVCDHuffman(int code, std::uint8_t* dst, std::uint32_t dstBytes,
                               const std::uint8_t* symbols, std::uint32_t count,
                               std::uint32_t bitOffset) {
  const C_Coding<unsigned char>* coding = vcdHuffmanCode(code);
  return coding ? coding->encode(dst, dstBytes, symbols, count, bitOffset) : 0;
}

std::uint32_t huffmanCodeLength(int code, std::uint8_t symbol) {
  const C_Coding<unsigned char>* coding = vcdHuffmanCode(code);
  return coding ? coding->codeLength(symbol) : 0;
}

// Both library functions return 32 when the word consists entirely of the counted bit.
std::uint32_t countLeadingBits(std::uint32_t word, bool ones) {
  return static_cast<std::uint32_t>(ones ? std::countl_one(word) : std::countl_zero(word));
}
