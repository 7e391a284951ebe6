// The MD5 message digest (RFC 1321) and HMAC-MD5 (RFC 2104). A configuration is identified by
// the MD5 digest of its script record's payload (tag 17).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kMd5DigestSize = 16;
constexpr std::size_t kMd5HexSize = 2 * kMd5DigestSize + 1;  // with the terminating zero

struct MD5Context {
  std::uint32_t state[4];
  std::uint32_t count[2];  // bits hashed so far, low word first
  std::uint8_t buffer[64];
};

// Count 0 and the four initial chaining values.
void MD5Init(MD5Context* context);
// Hashes length bytes of data.
void MD5Update(MD5Context* context, const void* data, std::size_t length);
// Pads, writes the 16-byte digest and clears the context.
void MD5Final(std::uint8_t digest[kMd5DigestSize], MD5Context* context);

// The digest of a zero-terminated text (without its zero) as 32 lowercase hexadecimal
// characters and a terminating zero in out (33 bytes); returns out.
char* md5String(const char* text, char out[kMd5HexSize]);
// The digest of a byte range.
void md5Buffer(const void* data, std::size_t length, std::uint8_t digest[kMd5DigestSize]);
// The digest of one byte, a zero-terminated text without its zero and a byte range, hashed in
// this order.
void md5Keyed(std::uint8_t firstByte, const char* text, const void* data, std::size_t length,
              std::uint8_t digest[kMd5DigestSize]);
// HMAC-MD5 of data under key (64-byte blocks; a longer key is replaced by its digest).
void hmacMd5(const void* data, std::size_t length, const void* key, std::size_t keyLength,
             std::uint8_t digest[kMd5DigestSize]);
