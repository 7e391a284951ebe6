#include "common/vcd/config/MD5.h"

#include <cstring>

#include "common/util/HexDigits.h"

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

constexpr unsigned kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

std::uint32_t rotateLeft(std::uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

// One 64-byte block; the message words are little-endian.
void transform(std::uint32_t state[4], const std::uint8_t block[64]) {
  std::uint32_t m[16];
  for (unsigned i = 0; i < 16; ++i) {
    m[i] = static_cast<std::uint32_t>(block[4 * i]) |
           static_cast<std::uint32_t>(block[4 * i + 1]) << 8 |
           static_cast<std::uint32_t>(block[4 * i + 2]) << 16 |
           static_cast<std::uint32_t>(block[4 * i + 3]) << 24;
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (unsigned i = 0; i < 64; ++i) {
    std::uint32_t f;
    unsigned g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    const std::uint32_t next = d;
    d = c;
    c = b;
    b = b + rotateLeft(a + f + kSine[i] + m[g], kShift[i]);
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void putLittleEndian(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
  out[2] = static_cast<std::uint8_t>(v >> 16);
  out[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace

void MD5Init(MD5Context* context) {
  context->count[0] = context->count[1] = 0;
  context->state[0] = 0x67452301;
  context->state[1] = 0xEFCDAB89;
  context->state[2] = 0x98BADCFE;
  context->state[3] = 0x10325476;
}

void MD5Update(MD5Context* context, const void* data, std::size_t length) {
  const std::uint8_t* input = static_cast<const std::uint8_t*>(data);
  std::size_t index = (context->count[0] >> 3) & 63;
  const std::uint64_t bits =
      (static_cast<std::uint64_t>(context->count[1]) << 32 | context->count[0]) +
      (static_cast<std::uint64_t>(length) << 3);
  context->count[0] = static_cast<std::uint32_t>(bits);
  context->count[1] = static_cast<std::uint32_t>(bits >> 32);
  if (length == 0) return;
  const std::size_t room = 64 - index;
  std::size_t i = 0;
  if (length >= room) {
    std::memcpy(context->buffer + index, input, room);
    transform(context->state, context->buffer);
    for (i = room; i + 63 < length; i += 64) transform(context->state, input + i);
    index = 0;
  }
  std::memcpy(context->buffer + index, input + i, length - i);
}

void MD5Final(std::uint8_t digest[kMd5DigestSize], MD5Context* context) {
  std::uint8_t bits[8];
  putLittleEndian(bits, context->count[0]);
  putLittleEndian(bits + 4, context->count[1]);
  static const std::uint8_t kPadding[64] = {0x80};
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
  if (text) MD5Update(&context, text, std::strlen(text));
  MD5Update(&context, data, length);
  MD5Final(digest, &context);
}

void hmacMd5(const void* data, std::size_t length, const void* key, std::size_t keyLength,
             std::uint8_t digest[kMd5DigestSize]) {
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
  MD5Init(&context);
  MD5Update(&context, inner, 64);
  MD5Update(&context, data, length);
  MD5Final(innerDigest, &context);
  MD5Init(&context);
  MD5Update(&context, outer, 64);
  MD5Update(&context, innerDigest, kMd5DigestSize);
  MD5Final(digest, &context);
}
