/*
 * Computes MD5 digests, either piecewise through a context or in one call, and builds the keyed
 * and HMAC forms on top of the same three calls. Data flows from MD5Update through the context's
 * 64-byte buffer, or straight from the input, into transform, which folds each block into the four
 * state words. MD5Final feeds the padding and the bit count through MD5Update as well, then writes
 * the state out as the digest. A context has to pass through MD5Init before its first update and
 * again after MD5Final, which leaves it zeroed.
 */
#include "common/vcd/config/MD5.h"

#include <bit>
#include <cstring>

#include "common/util/HexDigits.h"

namespace {

// The 64 steps of RFC 1321, unrolled: every step adds its round function of b, c and d, one
// message word and its sine constant to a, rotates a and adds b. The word and the constant are
// added first, so that only the round function and the rotation stand on the chain from one
// step to the next; G takes its two disjoint parts by addition, and H and I are written with as
// few operations on that chain as they allow.
#define MD5_F(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define MD5_H(b, c, d) ((b) ^ (c) ^ (d))
#define MD5_I(b, c, d) ((c) ^ ((b) | ~(d)))
// Expands to several statements and names a and b more than once, so it has to stand as a
// statement of its own and take plain variables as arguments.
#define MD5_STEP(F, a, b, c, d, word, sine, shift) \
  a += (word) + (sine);                            \
  a += F(b, c, d);                                 \
  a = std::rotl(a, shift);                         \
  a += b
// (c & ~d) and (b & d) never have a bit in common, so adding them one after the other carries
// nothing and gives the same sum as adding their OR.
#define MD5_STEP_G(a, b, c, d, word, sine, shift) \
  a += (word) + (sine);                           \
  a += (c) & ~(d);                                \
  a += (b) & (d);                                 \
  a = std::rotl(a, shift);                        \
  a += b

std::uint32_t loadLittleEndian(const std::uint8_t* p) {
  std::uint32_t v;
  // The copy allows blocks at any address; whole blocks are read straight from the caller's data,
  // which need not be aligned to four bytes.
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

// Round 1: F, the words in order.
[[gnu::always_inline]] inline void roundF(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c,
                                         std::uint32_t& d, const std::uint32_t m[16]) {
  // The variables change roles instead of moving values: the one a step has just computed is
  // passed as b to the next step. After four steps the roles are back where they started, so the
  // four shift counts repeat in each group.
  MD5_STEP(MD5_F, a, b, c, d, m[0], 0xd76aa478, 7);
  MD5_STEP(MD5_F, d, a, b, c, m[1], 0xe8c7b756, 12);
  MD5_STEP(MD5_F, c, d, a, b, m[2], 0x242070db, 17);
  MD5_STEP(MD5_F, b, c, d, a, m[3], 0xc1bdceee, 22);
  MD5_STEP(MD5_F, a, b, c, d, m[4], 0xf57c0faf, 7);
  MD5_STEP(MD5_F, d, a, b, c, m[5], 0x4787c62a, 12);
  MD5_STEP(MD5_F, c, d, a, b, m[6], 0xa8304613, 17);
  MD5_STEP(MD5_F, b, c, d, a, m[7], 0xfd469501, 22);
  MD5_STEP(MD5_F, a, b, c, d, m[8], 0x698098d8, 7);
  MD5_STEP(MD5_F, d, a, b, c, m[9], 0x8b44f7af, 12);
  MD5_STEP(MD5_F, c, d, a, b, m[10], 0xffff5bb1, 17);
  MD5_STEP(MD5_F, b, c, d, a, m[11], 0x895cd7be, 22);
  MD5_STEP(MD5_F, a, b, c, d, m[12], 0x6b901122, 7);
  MD5_STEP(MD5_F, d, a, b, c, m[13], 0xfd987193, 12);
  MD5_STEP(MD5_F, c, d, a, b, m[14], 0xa679438e, 17);
  MD5_STEP(MD5_F, b, c, d, a, m[15], 0x49b40821, 22);
}

// Round 2: G, every fifth word.
[[gnu::always_inline]] inline void roundG(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c,
                                         std::uint32_t& d, const std::uint32_t m[16]) {
  // Step i takes word (5 * i + 1) mod 16: 1, 6, 11, then 16, which wraps to 0.
  MD5_STEP_G(a, b, c, d, m[1], 0xf61e2562, 5);
  MD5_STEP_G(d, a, b, c, m[6], 0xc040b340, 9);
  MD5_STEP_G(c, d, a, b, m[11], 0x265e5a51, 14);
  MD5_STEP_G(b, c, d, a, m[0], 0xe9b6c7aa, 20);
  MD5_STEP_G(a, b, c, d, m[5], 0xd62f105d, 5);
  MD5_STEP_G(d, a, b, c, m[10], 0x02441453, 9);
  MD5_STEP_G(c, d, a, b, m[15], 0xd8a1e681, 14);
  MD5_STEP_G(b, c, d, a, m[4], 0xe7d3fbc8, 20);
  MD5_STEP_G(a, b, c, d, m[9], 0x21e1cde6, 5);
  MD5_STEP_G(d, a, b, c, m[14], 0xc33707d6, 9);
  MD5_STEP_G(c, d, a, b, m[3], 0xf4d50d87, 14);
  MD5_STEP_G(b, c, d, a, m[8], 0x455a14ed, 20);
  MD5_STEP_G(a, b, c, d, m[13], 0xa9e3e905, 5);
  MD5_STEP_G(d, a, b, c, m[2], 0xfcefa3f8, 9);
  MD5_STEP_G(c, d, a, b, m[7], 0x676f02d9, 14);
  MD5_STEP_G(b, c, d, a, m[12], 0x8d2a4c8a, 20);
}

// Round 3: H, every third word.
[[gnu::always_inline]] inline void roundH(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c,
                                         std::uint32_t& d, const std::uint32_t m[16]) {
  // Step i takes word (3 * i + 5) mod 16: 5, 8, 11, 14, then 17, which wraps to 1.
  MD5_STEP(MD5_H, a, b, c, d, m[5], 0xfffa3942, 4);
  MD5_STEP(MD5_H, d, a, b, c, m[8], 0x8771f681, 11);
  MD5_STEP(MD5_H, c, d, a, b, m[11], 0x6d9d6122, 16);
  MD5_STEP(MD5_H, b, c, d, a, m[14], 0xfde5380c, 23);
  MD5_STEP(MD5_H, a, b, c, d, m[1], 0xa4beea44, 4);
  MD5_STEP(MD5_H, d, a, b, c, m[4], 0x4bdecfa9, 11);
  MD5_STEP(MD5_H, c, d, a, b, m[7], 0xf6bb4b60, 16);
  MD5_STEP(MD5_H, b, c, d, a, m[10], 0xbebfbc70, 23);
  MD5_STEP(MD5_H, a, b, c, d, m[13], 0x289b7ec6, 4);
  MD5_STEP(MD5_H, d, a, b, c, m[0], 0xeaa127fa, 11);
  MD5_STEP(MD5_H, c, d, a, b, m[3], 0xd4ef3085, 16);
  MD5_STEP(MD5_H, b, c, d, a, m[6], 0x04881d05, 23);
  MD5_STEP(MD5_H, a, b, c, d, m[9], 0xd9d4d039, 4);
  MD5_STEP(MD5_H, d, a, b, c, m[12], 0xe6db99e5, 11);
  MD5_STEP(MD5_H, c, d, a, b, m[15], 0x1fa27cf8, 16);
  MD5_STEP(MD5_H, b, c, d, a, m[2], 0xc4ac5665, 23);
}

// Round 4: I, every seventh word.
[[gnu::always_inline]] inline void roundI(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c,
                                         std::uint32_t& d, const std::uint32_t m[16]) {
  // Step i takes word 7 * i mod 16: 0, 7, 14, then 21, which wraps to 5.
  MD5_STEP(MD5_I, a, b, c, d, m[0], 0xf4292244, 6);
  MD5_STEP(MD5_I, d, a, b, c, m[7], 0x432aff97, 10);
  MD5_STEP(MD5_I, c, d, a, b, m[14], 0xab9423a7, 15);
  MD5_STEP(MD5_I, b, c, d, a, m[5], 0xfc93a039, 21);
  MD5_STEP(MD5_I, a, b, c, d, m[12], 0x655b59c3, 6);
  MD5_STEP(MD5_I, d, a, b, c, m[3], 0x8f0ccc92, 10);
  MD5_STEP(MD5_I, c, d, a, b, m[10], 0xffeff47d, 15);
  MD5_STEP(MD5_I, b, c, d, a, m[1], 0x85845dd1, 21);
  MD5_STEP(MD5_I, a, b, c, d, m[8], 0x6fa87e4f, 6);
  MD5_STEP(MD5_I, d, a, b, c, m[15], 0xfe2ce6e0, 10);
  MD5_STEP(MD5_I, c, d, a, b, m[6], 0xa3014314, 15);
  MD5_STEP(MD5_I, b, c, d, a, m[13], 0x4e0811a1, 21);
  MD5_STEP(MD5_I, a, b, c, d, m[4], 0xf7537e82, 6);
  MD5_STEP(MD5_I, d, a, b, c, m[11], 0xbd3af235, 10);
  MD5_STEP(MD5_I, c, d, a, b, m[2], 0x2ad7d2bb, 15);
  MD5_STEP(MD5_I, b, c, d, a, m[9], 0xeb86d391, 21);
}

// `count` 64-byte blocks; the message words are little-endian.
void transform(std::uint32_t state[4], const std::uint8_t* blocks, std::size_t count) {
  // The state is worked on in locals and stored once after the last block. A count of 0 leaves it
  // unchanged, which MD5Update relies on when no whole block follows the buffered one.
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; count != 0; --count, blocks += 64) {
    std::uint32_t m[16];
    for (unsigned i = 0; i < 16; ++i) m[i] = loadLittleEndian(blocks + 4 * i);
    // The values from before the block are added back after the four rounds. Without that sum the
    // steps could be run backwards from the result, and the digest would not be MD5.
    const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d;
    roundF(a, b, c, d, m);
    roundG(a, b, c, d, m);
    roundH(a, b, c, d, m);
    roundI(a, b, c, d, m);
    a += a0;
    b += b0;
    c += c0;
    d += d0;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef MD5_STEP_G
#undef MD5_STEP
#undef MD5_I
#undef MD5_H
#undef MD5_F

// Shifts give the same byte order on every host: 0x67452301 is written as 01 23 45 67.
void putLittleEndian(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
  out[2] = static_cast<std::uint8_t>(v >> 16);
  out[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace

void MD5Init(MD5Context* context) {
  // A zero count also marks the buffer as empty, since MD5Update derives the fill level from it;
  // the buffer bytes themselves need no clearing.
  context->count[0] = context->count[1] = 0;
  context->state[0] = 0x67452301;
  context->state[1] = 0xEFCDAB89;
  context->state[2] = 0x98BADCFE;
  context->state[3] = 0x10325476;
}

void MD5Update(MD5Context* context, const void* data, std::size_t length) {
  const std::uint8_t* input = static_cast<const std::uint8_t*>(data);
  // The count is in bits, so count / 8 mod 64 is the number of bytes waiting in the buffer, from 0
  // to 63. A full buffer is hashed at once and never left waiting.
  std::size_t index = (context->count[0] >> 3) & 63;
  // The two halves are joined for the addition so that a carry out of the low word reaches the
  // high one. The total wraps at 2^64 bits, as MD5 defines it.
  const std::uint64_t bits =
      (static_cast<std::uint64_t>(context->count[1]) << 32 | context->count[0]) +
      (static_cast<std::uint64_t>(length) << 3);
  context->count[0] = static_cast<std::uint32_t>(bits);
  context->count[1] = static_cast<std::uint32_t>(bits >> 32);
  // Returning here lets callers pass a null pointer with length 0, as md5String does for a null
  // text.
  if (length == 0) return;
  const std::size_t room = 64 - index;
  std::size_t i = 0;
  // Fills up the waiting block first, because blocks must be hashed in input order. With 60 bytes
  // waiting and 10 new ones, room is 4: one block is hashed from the buffer, blocks is 0 and i is
  // 4, which leaves 6 bytes for the copy below.
  if (length >= room) {
    std::memcpy(context->buffer + index, input, room);
    transform(context->state, context->buffer, 1);
    // Whole blocks straight from the input.
    const std::size_t blocks = (length - room) / 64;
    transform(context->state, input + room, blocks);
    i = room + 64 * blocks;
    index = 0;
  }
  // The rest is shorter than the free part of the buffer: either the input did not fill the block,
  // or fewer than 64 bytes follow the last whole one.
  std::memcpy(context->buffer + index, input + i, length - i);
}

void MD5Final(std::uint8_t digest[kMd5DigestSize], MD5Context* context) {
  // The count has to be saved before the padding goes in, because MD5Update counts the padding
  // bytes too.
  std::uint8_t bits[8];
  putLittleEndian(bits, context->count[0]);
  putLittleEndian(bits + 4, context->count[1]);
  static const std::uint8_t kPadding[64] = {0x80};
  // Pads to 56 mod 64, which leaves 8 bytes for the count. After 3 bytes the padding is 53 long
  // and one block is hashed; at index 60 it is 60 long and runs into a second block. At index 56
  // it needs all 64 bytes of the table, its longest case, so at least the 0x80 byte is always
  // added.
  const std::size_t index = (context->count[0] >> 3) & 63;
  MD5Update(context, kPadding, index < 56 ? 56 - index : 120 - index);
  MD5Update(context, bits, 8);
  for (unsigned i = 0; i < 4; ++i) putLittleEndian(digest + 4 * i, context->state[i]);
  std::memset(context, 0, sizeof *context);
}

void md5Buffer(const void* data, std::size_t length, std::uint8_t digest[kMd5DigestSize]) {
  MD5Context context;
  MD5Init(&context);
  MD5Update(&context, data, length);
  MD5Final(digest, &context);
}

char* md5String(const char* text, char out[kMd5HexSize]) {
  std::uint8_t digest[kMd5DigestSize];
  // A null text gives the digest of empty input.
  md5Buffer(text, text ? std::strlen(text) : 0, digest);
  for (std::size_t i = 0; i < kMd5DigestSize; ++i) hexByte(digest[i], out + 2 * i);
  out[2 * kMd5DigestSize] = 0;
  return out;
}

void md5Keyed(std::uint8_t firstByte, const char* text, const void* data, std::size_t length,
              std::uint8_t digest[kMd5DigestSize]) {
  MD5Context context;
  MD5Init(&context);
  MD5Update(&context, &firstByte, 1);
  // A null text adds nothing and so gives the same digest as an empty one. The pieces are hashed
  // without separators, as if they lay in one buffer.
  if (text) MD5Update(&context, text, std::strlen(text));
  MD5Update(&context, data, length);
  MD5Final(digest, &context);
}

void hmacMd5(const void* data, std::size_t length, const void* key, std::size_t keyLength,
             std::uint8_t digest[kMd5DigestSize]) {
  // The zero fill pads a short key, or the 16-byte digest of a long one, to the full 64 bytes.
  std::uint8_t keyBlock[64] = {};
  if (keyLength > 64) {
    md5Buffer(key, keyLength, keyBlock);
  } else if (keyLength != 0) {
    std::memcpy(keyBlock, key, keyLength);
  }
  std::uint8_t inner[64];
  std::uint8_t outer[64];
  for (unsigned i = 0; i < 64; ++i) {
    inner[i] = keyBlock[i] ^ 0x36;
    outer[i] = keyBlock[i] ^ 0x5C;
  }
  std::uint8_t innerDigest[kMd5DigestSize];
  MD5Context context;
  // The inner hash covers the key block XOR 0x36 followed by the data; the outer one covers the
  // key block XOR 0x5C followed by the inner digest. One context serves both, so it must be
  // initialized again in between.
  MD5Init(&context);
  MD5Update(&context, inner, 64);
  MD5Update(&context, data, length);
  MD5Final(innerDigest, &context);
  MD5Init(&context);
  MD5Update(&context, outer, 64);
  MD5Update(&context, innerDigest, kMd5DigestSize);
  MD5Final(digest, &context);
}
