// The four static Huffman codes of the metadata stream and their access functions.
//
// Each code is a canonical prefix code over byte symbols, fixed at build time by a count of
// codes per code length and a symbol order (the traits below). Code 1 codes the 128-bin colour
// histogram and the 192-bin HSV histogram, code 2 the 16-bin colour histogram, code 3 the
// direction residuals and code 4 the magnitude residuals of the compressed polar map. The code
// tables are constants built at compile time; one code object of each exists for the life of
// the program.
#pragma once

#include <cstdint>

// An abstract code over symbols of type T.
template <typename T>
class C_Coding {
 public:
  virtual ~C_Coding() = default;
  // Decodes `count` symbols starting at bit `bitOffset` of src (srcBytes long, bits numbered
  // from the most significant bit of src[0]) into dst. Returns the bits consumed after
  // bitOffset; 0 when count is 0, bitOffset lies outside src, a bit pattern is no code or a
  // code runs past the end.
  virtual std::uint32_t decode(const std::uint8_t* src, std::uint32_t srcBytes, T* dst,
                               std::uint32_t count, std::uint32_t bitOffset) const = 0;
  // Writes the codes of `count` symbols from bit `bitOffset` of dst on (the bits before it in
  // the first byte stay), completing the last partial byte with 0 bits. Returns the code bits
  // written after bitOffset; 0 when bitOffset lies outside dst, a symbol has no code or the
  // output would pass dstBytes.
  virtual std::uint32_t encode(std::uint8_t* dst, std::uint32_t dstBytes, const T* src,
                               std::uint32_t count, std::uint32_t bitOffset) const = 0;
  // Bits of the code of `symbol`; 0 for a symbol without a code.
  virtual std::uint32_t codeLength(T symbol) const = 0;
};

// Longest code length that any of the four codes uses.
constexpr std::uint32_t kVcdHuffmanMaxLength = 23;

// Traits: lengthCounts[L] codes of length L (index 0 unused), given to the symbols in
// symbolOrder in turn.
struct VCD_Code1_traits {
  static constexpr std::uint32_t symbolCount = 256;
  static constexpr std::uint8_t lengthCounts[24] = {0,  1,  0,  1,  2,  2,  2,  4,  16, 16, 16, 16,
                                                    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 4};
  static constexpr std::uint8_t symbol(std::uint32_t i) { return static_cast<std::uint8_t>(i); }
};

struct VCD_Code2_traits {
  static constexpr std::uint32_t symbolCount = 256;
  static constexpr std::uint8_t lengthCounts[22] = {0,  0,  1,  0,  0,  8,  16, 16, 16, 16, 16,
                                                    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 7};
  static constexpr std::uint8_t symbol(std::uint32_t i) { return static_cast<std::uint8_t>(i); }
};

struct VCD_Code3_traits {
  static constexpr std::uint32_t symbolCount = 32;
  static constexpr std::uint8_t lengthCounts[15] = {0, 1, 0, 2, 2, 3, 1, 1, 1, 1, 0, 0, 0, 12, 8};
  static constexpr std::uint8_t order[32] = {16, 15, 9,  0,  17, 23, 8,  25, 24, 7,  1,
                                             31, 30, 29, 28, 27, 26, 22, 21, 20, 19, 18,
                                             14, 13, 12, 11, 10, 6,  5,  4,  3,  2};
  static constexpr std::uint8_t symbol(std::uint32_t i) { return order[i]; }
};

struct VCD_Code4_traits {
  static constexpr std::uint32_t symbolCount = 5;
  static constexpr std::uint8_t lengthCounts[5] = {0, 1, 1, 1, 2};
  static constexpr std::uint8_t order[5] = {2, 1, 0, 3, 4};
  static constexpr std::uint8_t symbol(std::uint32_t i) { return order[i]; }
};

// The tables of one code: code word and length per symbol, and a decoding table indexed by the
// number of leading 1 bits of the next code (capped at the longest length) and the 4 bits after
// the first 0 bit. A decoding entry holds length << 8 | symbol, 0 for no code.
struct C_HuffmanTables {
  std::uint32_t codeWord[256];
  std::uint8_t codeLen[256];
  std::uint16_t decodeTable[kVcdHuffmanMaxLength + 1][16];
  std::uint32_t maxLength;
};

template <typename Traits>
class C_HuffmanCode final : public C_Coding<unsigned char> {
 public:
  constexpr C_HuffmanCode() = default;

  std::uint32_t decode(const std::uint8_t* src, std::uint32_t srcBytes, unsigned char* dst,
                       std::uint32_t count, std::uint32_t bitOffset) const override;
  std::uint32_t encode(std::uint8_t* dst, std::uint32_t dstBytes, const unsigned char* src,
                       std::uint32_t count, std::uint32_t bitOffset) const override;
  std::uint32_t codeLength(unsigned char symbol) const override;

  static const C_HuffmanTables& tables();
};

// Access to the four codes by number (1 to 4). Any other number returns 0 and touches nothing;
// otherwise the result is that of the code's decode, encode or codeLength.
std::uint32_t decodeVCDHuffman(int code, const std::uint8_t* src, std::uint32_t srcBytes,
                               std::uint8_t* symbols, std::uint32_t count, std::uint32_t bitOffset);
std::uint32_t encodeVCDHuffman(int code, std::uint8_t* dst, std::uint32_t dstBytes,
                               const std::uint8_t* symbols, std::uint32_t count,
                               std::uint32_t bitOffset);
std::uint32_t huffmanCodeLength(int code, std::uint8_t symbol);
// The code object of number 1 to 4, null for any other number.
const C_Coding<unsigned char>* vcdHuffmanCode(int code);

// The number of leading 0 bits of `word` (leading 1 bits when `ones`); 32 when it has none of
// the other kind.
std::uint32_t countLeadingBits(std::uint32_t word, bool ones);
// Word n of an array.
inline std::uint32_t vcdWordAt(const std::uint32_t* words, std::uint32_t n) { return words[n]; }
