/*
 * Tests in-memory gzip compression and expansion, and the expander that works through
 * caller-supplied io objects. Inputs come from the wrapper itself, from the gzip program, from
 * zlib's raw deflate, or from a bit-level builder that can state invalid back-references. Most
 * tests push a member through a helper that checks a guard byte behind the destination, then
 * compare the result code and the bytes. Trace capture verifies the messages, and an allocation
 * spy fills, counts and fails the memory requests. The tests that run gzip need that program and a
 * writable /tmp.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/util/GzipWrapper.h"
#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Text shaped like a task script, compressible but not trivially so.
Bytes scriptText(std::size_t size) {
  // The fixed seed makes a failure repeatable from run to run.
  std::mt19937 random(7);
  std::string text;
  while (text.size() < size) {
    const unsigned n = random() % 1000;
    text += "Task I" + std::to_string(n % 16) + " \"Area " + std::to_string(n) + "\"\n";
    text += "  Field f" + std::to_string(n) + " = Polygon(" + std::to_string(random() % 176) +
            "," + std::to_string(random() % 144) + ")\n";
    text += "  Event e = ObjectInField(f" + std::to_string(n) + ") and Duration > " +
            std::to_string(random() % 60) + "\nEnd\n";
  }
  text.resize(size);
  return bytesOf(text);
}

// Data that deflate cannot shrink, to cover output slightly larger than its input.
Bytes randomBytes(std::size_t size) {
  std::mt19937 random(11);
  Bytes data(size);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  return data;
}

Bytes compress(const Bytes& source) {
  // One percent plus 64 bytes of slack leaves room for the header, the trailer and the block
  // overhead of incompressible input.
  Bytes out(source.size() + source.size() / 100 + 64);
  // The length is passed both ways: the capacity goes in, the number of bytes written comes out.
  unsigned int length = static_cast<unsigned int>(out.size());
  EXPECT_EQ(gzipCompress(out.data(), &length, source.data(),
                         static_cast<unsigned int>(source.size())), 1);
  out.resize(length);
  return out;
}

// The result code is kept beside the bytes because several tests inspect the output of a failed
// expansion.
struct Expanded {
  int result;
  Bytes data;
};

Expanded expand(const Bytes& member, std::size_t capacity) {
  // The extra byte also keeps the buffer non-empty when the capacity is 0.
  Bytes out(capacity + 1, 0xEE);  // one guard byte past the capacity
  unsigned int length = static_cast<unsigned int>(capacity);
  int result = gunzipMemory(member.data(), static_cast<unsigned int>(member.size()), out.data(),
                            &length);
  EXPECT_EQ(out[capacity], 0xEE) << "written past the destination";
  // This runs after failures as well, so the expander must leave the count of bytes it really
  // wrote in the length.
  out.resize(length);
  return {result, out};
}

// Raw deflate data of the text (no wrapper), from zlib.
Bytes rawDeflate(const Bytes& source) {
  z_stream s{};
  // Negative window bits ask zlib for bare deflate data, without a zlib or gzip wrapper, using a
  // 32 KB window.
  EXPECT_EQ(deflateInit2(&s, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // With a buffer of deflateBound bytes, one call with Z_FINISH is enough to complete the stream.
  Bytes out(deflateBound(&s, source.size()));
  s.next_in = const_cast<Bytef*>(source.data());
  s.avail_in = static_cast<uInt>(source.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// Appends the word lowest byte first, the order of the gzip trailer: 0x11223344 becomes 44 33 22
// 11.
void putWord(Bytes& out, std::uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

// A gzip member built by hand: header with the given flags and fields, deflate data, trailer.
Bytes member(const Bytes& data, std::uint8_t flags, bool trailer = true) {
  // The ten fixed header bytes: two magic bytes, the method, the flags, four bytes of time, then
  // two more. Tests that patch a member by index rely on these positions, and the deflate data
  // begins at index 10 when no flag is set.
  Bytes out = {31, 139, 8, flags, 1, 2, 3, 4, 0, 3};
  if (flags & 4) {
    // A little-endian length of 5 followed by five bytes, so this field takes 7 bytes in all. The
    // optional fields must be appended in the order used here.
    out.insert(out.end(), {5, 0, 'A', 'B', 5, 0, 9});
  }
  if (flags & 8) {
    for (char c : std::string("name.txt")) out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(0);
  }
  if (flags & 16) {
    for (char c : std::string("a comment")) out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(0);
  }
  // These two bytes are a placeholder, not a computed checksum, so tests that expect success also
  // require the expander to skip the header checksum without verifying it.
  if (flags & 2) out.insert(out.end(), {0x12, 0x34});
  Bytes deflated = rawDeflate(data);
  out.insert(out.end(), deflated.begin(), deflated.end());
  if (trailer) {
    // The checksum and the length describe the uncompressed data, not the deflated bytes.
    putWord(out, static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))));
    putWord(out, static_cast<std::uint32_t>(data.size()));
  }
  return out;
}

// Raw deflate data assembled by hand: blocks with the fixed Huffman codes, so that a test can
// state back-references that no compressor would write.
class FixedBlock {
 public:
  // The low bit of the first byte is the final-block flag, and the next two bits hold block type
  // 1.
  FixedBlock() { bits(1, 1).bits(1, 2); }  // a final block with the fixed codes
  // Ends this block as one that is not the last and starts the final block.
  FixedBlock& nextBlock() {
    // Clears the flag of the first block alone, so call this at most once per builder; a middle
    // block would keep its final mark.
    m_out.front() = static_cast<std::uint8_t>(m_out.front() & ~1u);  // the first is not final
    // The seven zero bits are the end-of-block code; the header of the new block follows directly,
    // without byte alignment.
    return code(0, 7).bits(1, 1).bits(1, 2);
  }
  FixedBlock& literal(std::uint8_t c) {
    // Bytes below 144 have 8-bit codes starting at 0x30, the rest 9-bit codes starting at 0x190:
    // 'a' (97) is sent as 0x91 and byte 144 as 0x190.
    return c < 144 ? code(0x30u + c, 8) : code(0x190u + (c - 144u), 9);
  }
  FixedBlock& literals(const std::string& text) {
    for (char c : text) literal(static_cast<std::uint8_t>(c));
    return *this;
  }
  // A copy of `length` bytes (3..258) from `distance` bytes back (1..32768).
  FixedBlock& match(unsigned length, unsigned distance) {
    // An index into this table plus 257 is the length symbol; the entry of the table below at the
    // same index is its number of extra bits.
    static const unsigned kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const unsigned kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const unsigned kDistanceBase[] = {1,    2,    3,    4,    5,    7,     9,     13,    17,   25,
                                             33,   49,   65,   97,   129,  193,   257,   385,   513,  769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    // Searching down from the top finds the largest base not above the length. For 258 that is
    // index 28, symbol 285, where no extra bits are needed. A length under 3 would run past the
    // start of the table.
    unsigned l = 28;
    while (kLengthBase[l] > length) --l;
    const unsigned symbol = 257 + l;
    // Symbols 256 to 279 have 7-bit codes counted from 0, and those from 280 on have 8-bit codes
    // counted from 0xC0. Length 10 is symbol 264, sent as 8 in 7 bits; length 258 is sent as 0xC5
    // in 8 bits.
    if (symbol < 280) code(symbol - 256, 7);
    else code(0xC0 + (symbol - 280), 8);
    bits(length - kLengthBase[l], kLengthExtra[l]);
    // The same downward search for the distance, which must be at least 1. Whether that many bytes
    // exist before this point is deliberately not checked, as the tests need distances that reach
    // too far.
    unsigned d = 29;
    while (kDistanceBase[d] > distance) --d;
    code(d, 5);
    // Distance 100 falls on index 13 with base 97, so the value 3 follows in 13 / 2 - 1 = 5 extra
    // bits.
    return bits(distance - kDistanceBase[d], d < 4 ? 0 : d / 2 - 1);
  }
  Bytes end() {
    // Closes the block; unused high bits of the last byte stay zero.
    code(0, 7);
    return m_out;
  }

 private:
  FixedBlock& bits(unsigned value, unsigned n) {  // least significant bit first
    for (unsigned i = 0; i < n; ++i) put((value >> i) & 1);
    return *this;
  }
  FixedBlock& code(unsigned value, unsigned n) {  // Huffman codes most significant bit first
    for (unsigned i = n; i-- > 0;) put((value >> i) & 1);
    return *this;
  }
  void put(unsigned bit) {
    // A new byte is opened when the previous one is full, and bits fill it from the lowest
    // upwards.
    if (m_count % 8 == 0) m_out.push_back(0);
    m_out.back() = static_cast<std::uint8_t>(m_out.back() | bit << (m_count % 8));
    ++m_count;
  }
  Bytes m_out;
  // Bits written so far; the remainder modulo 8 is the next free position in the last byte.
  unsigned m_count = 0;
};

// A gzip member around hand-made deflate data, with the trailer of `data`.
Bytes memberAround(const Bytes& deflated, const Bytes& data) {
  Bytes out;
  out.reserve(10 + deflated.size() + 8);
  for (std::uint8_t b : {31, 139, 8, 0, 0, 0, 0, 0, 0, 3}) out.push_back(b);
  for (std::uint8_t b : deflated) out.push_back(b);
  // The trailer is built from `data` whether or not the deflate data expands to it. Cases that
  // must fail while inflating can therefore pass filler.
  putWord(out, static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))));
  putWord(out, static_cast<std::uint32_t>(data.size()));
  return out;
}

// zlib's own verdict on raw deflate data: Z_STREAM_END, or the error of inflate.
int zlibInflates(const Bytes& deflated) {
  z_stream s{};
  if (inflateInit2(&s, -15) != Z_OK) return Z_MEM_ERROR;
  // One megabyte is far more than the hand-made blocks produce, so a failure here comes from the
  // data and not from lack of room.
  Bytes out(1 << 20);
  s.next_in = const_cast<Bytef*>(deflated.data());
  s.avail_in = static_cast<uInt>(deflated.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  const int code = inflate(&s, Z_FINISH);
  inflateEnd(&s);
  return code;
}

class TempFile {
 public:
  TempFile() {
    // mkstemp overwrites the X characters in place, so the name must be a writable array and is
    // copied to the member afterwards.
    char name[] = "/tmp/gzip_test_XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    close(fd);
    m_path = name;
  }
  ~TempFile() {
    // gzip replaces a file by its .gz version, so one of the two may not exist; the result of
    // remove is ignored for that reason.
    std::remove(m_path.c_str());
    std::remove((m_path + ".gz").c_str());
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

void writeFile(const std::string& path, const Bytes& data) {
  // The stream is closed on return, so the bytes are in the file before a test starts gzip on it.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GzipWrapper, OutputIsReadByTheGzipProgram) {
  for (const Bytes& data : {scriptText(100000), randomBytes(70000), Bytes{}, bytesOf("x")}) {
    TempFile file;
    writeFile(file.path() + ".gz", compress(data));
    // The -t run makes gzip check the checksum and length; the next command compares the actual
    // content.
    ASSERT_EQ(std::system(("gzip -t " + file.path() + ".gz").c_str()), 0);
    ASSERT_EQ(std::system(("gzip -dc " + file.path() + ".gz > " + file.path()).c_str()), 0);
    EXPECT_EQ(readFile(file.path()), data) << data.size();
  }
}

TEST(GzipWrapper, ExpandsWhatTheGzipProgramWrites) {
  const Bytes data = scriptText(200000);
  // By default gzip stores the file name in the header, so the first two option sets also test
  // skipping that field, while --no-name leaves it out.
  for (const char* options : {"-1", "-9", "-6 --no-name"}) {
    TempFile file;
    writeFile(file.path(), data);
    ASSERT_EQ(std::system(("gzip -f " + std::string(options) + " " + file.path()).c_str()), 0);
    Expanded out = expand(readFile(file.path() + ".gz"), data.size());
    EXPECT_EQ(out.result, 1) << options;
    EXPECT_EQ(out.data, data) << options;
  }
}

TEST(GzipWrapper, UsesTheSmallWindowSettingsInTheHeader) {
  Bytes packed = compress(scriptText(5000));
  // A member has at least 10 header and 8 trailer bytes.
  ASSERT_GE(packed.size(), 18u);
  EXPECT_EQ(packed[0], 31);
  EXPECT_EQ(packed[1], 139);
  EXPECT_EQ(packed[2], 8);
  // Inflating with a 2 KB window (window bits 11) must succeed: the data never reaches back further.
  z_stream s{};
  // Adding 16 selects zlib's gzip decoding, and 11 limits the window to 2048 bytes. A longer
  // back-reference in the data would make inflate fail.
  ASSERT_EQ(inflateInit2(&s, 16 + 11), Z_OK);
  Bytes out(6000);
  s.next_in = packed.data();
  s.avail_in = static_cast<uInt>(packed.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
  EXPECT_EQ(s.total_out, 5000u);
  inflateEnd(&s);
}

TEST(GzipWrapper, CompressEdgeCases) {
  Bytes empty = compress({});
  // 10 header bytes, 2 bytes for an empty deflate block and 8 trailer bytes.
  EXPECT_EQ(empty.size(), 20u);
  Expanded out = expand(empty, 16);
  EXPECT_EQ(out.result, 1);
  EXPECT_TRUE(out.data.empty());

  const Bytes data = scriptText(3000);
  Bytes small(10);
  unsigned int length = 10;
  // -5 is zlib's Z_BUF_ERROR: ten bytes hold no more than the header. Null output or length
  // pointers give 0 instead, while a null source with a non-zero size yields zlib's stream error.
  EXPECT_EQ(gzipCompress(small.data(), &length, data.data(), 3000), -5);
  EXPECT_EQ(gzipCompress(nullptr, &length, data.data(), 3000), 0);
  EXPECT_EQ(gzipCompress(small.data(), nullptr, data.data(), 3000), 0);
  length = 10;
  EXPECT_EQ(gzipCompress(small.data(), &length, nullptr, 3000), Z_STREAM_ERROR);
}

TEST(GzipWrapper, HeaderFieldsAreSkipped) {
  const Bytes data = bytesOf("hello hello hello gzip header fields");
  // Each optional field is tried alone and then all together, which also tests their order.
  for (std::uint8_t flags : {0, 2, 4, 8, 16, 2 | 4 | 8 | 16}) {
    Expanded out = expand(member(data, flags), 100);
    EXPECT_EQ(out.result, 1) << int(flags);
    EXPECT_EQ(out.data, data) << int(flags);
  }
}

TEST(GzipWrapper, BadMembersFailWithTheirMessage) {
  const Bytes data = scriptText(1000);
  const Bytes good = member(data, 0);
  struct Case {
    const char* name;
    std::size_t index;
    std::uint8_t value;
    const char* message;  // null: no message
  } cases[] = {
      {"first magic byte", 0, 0x1E, "UnzipGenIO: incorrect header check\n"},
      {"second magic byte", 1, 0x8A, "UnzipGenIO: incorrect header check\n"},
      {"compress format", 1, 157, nullptr},
      {"method", 2, 7, "UnzipGenIO: unknown compression method\n"},
      {"flags", 3, 32, "UnzipGenIO: unknown header flags set\n"},
      {"crc", good.size() - 8, static_cast<std::uint8_t>(good[good.size() - 8] ^ 1),
       "UnzipGenIO: incorrect data check\n"},
      {"length", good.size() - 4, static_cast<std::uint8_t>(good[good.size() - 4] + 1),
       "UnzipGenIO: incorrect length check\n"},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    // One byte of a good member is overwritten per case. Indexes below 10 hit the header, size - 8
    // is the lowest checksum byte and size - 4 the lowest length byte.
    bad[c.index] = c.value;
    C_VCDTraceCapture capture;
    Expanded out = expand(bad, data.size());
    EXPECT_EQ(out.result, 0) << c.name;
    EXPECT_EQ(capture.text(), c.message ? c.message : "") << c.name;
    // A bad header has to be refused before any output; a bad trailer is noticed after the data
    // has been expanded.
    if (c.index < 10) {
      EXPECT_TRUE(out.data.empty()) << c.name;
    }
  }

  // 157 marks the compress format only after gzip's first byte.
  {
    Bytes bad = good;
    bad[0] = 0x9F;
    bad[1] = 157;
    C_VCDTraceCapture capture;
    EXPECT_EQ(expand(bad, data.size()).result, 0);
    EXPECT_EQ(capture.text(), "UnzipGenIO: incorrect header check\n");
  }

  // Broken deflate data: zlib's own message.
  Bytes corrupt = good;
  // All bits set gives the final flag plus the type value 3 in the first deflate byte.
  corrupt[10] = 0xFF;  // block type 3 does not exist
  C_VCDTraceCapture capture;
  EXPECT_EQ(expand(corrupt, data.size()).result, 0);
  EXPECT_TRUE(capture.contains("UnzipGenIO: invalid block type")) << capture.text();
}

TEST(GzipWrapper, TruncatedMembers) {
  const Bytes data = scriptText(1000);
  const Bytes full = member(data, 2 | 4 | 8 | 16, false);
  // Fixed part, extra field, name with its zero, comment with its zero, and the header checksum,
  // matching what member() appends for these flags.
  const std::size_t headerSize = 10 + 7 + 9 + 10 + 2;
  // Cuts go byte by byte through the header, then in steps of about a seventh of the deflate data.
  // They begin at 1 because an input of zero bytes counts as a valid empty member.
  const std::size_t deflateSize = full.size() - headerSize;
  // Ending inside the header or the deflate data fails.
  for (std::size_t cut = 1; cut < full.size(); cut += (cut < headerSize ? 1 : deflateSize / 7 + 1)) {
    Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(expand(part, data.size()).result, 0) << cut;
  }
  // Ending anywhere inside the trailer is accepted.
  const Bytes whole = member(data, 0);
  // Removing up to all 8 trailer bytes keeps the deflate data whole, so the complete output is
  // still expected.
  for (std::size_t missing = 1; missing <= 8; ++missing) {
    Bytes part(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(missing));
    Expanded out = expand(part, data.size());
    EXPECT_EQ(out.result, 1) << missing;
    EXPECT_EQ(out.data, data) << missing;
  }
}

TEST(GzipWrapper, BackReferenceBeforeTheStartOfTheOutputIsRefused) {
  std::string text;
  // Lowercase letters only, so the fill character 'Z' used below cannot come from this text.
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i * 7 % 26);
  struct Case {
    const char* what;
    Bytes deflated;
  };
  const Case cases[] = {
      {"one byte, then 10 from 100 back", FixedBlock().literal('q').match(10, 100).end()},
      {"one byte, then 3 from 2 back", FixedBlock().literal('q').match(3, 2).end()},
      // Long enough for the inflater's fast path: plenty of input and output room remain.
      {"300 bytes, then 258 from 301 back",
       FixedBlock().literals(text).match(258, 301).literals(text).literals(text).end()},
      {"300 bytes, then 258 from 32768 back",
       FixedBlock().literals(text).match(258, 32768).literals(text).literals(text).end()},
      // A new block enters the fast path again with the bytes written so far: a distance up to
      // twice that output must be refused there too.
      {"300 bytes, a new block, then 258 from 400 back",
       FixedBlock().literals(text).nextBlock().match(258, 400).literals(text).end()},
      {"300 bytes, a new block, then 3 from 600 back",
       FixedBlock().literals(text).nextBlock().literals(text).match(3, 900).literals(text).end()},
  };
  for (const Case& c : cases) {
    // Confirms that the builder really encoded an invalid distance before the wrapper is judged on
    // it.
    ASSERT_EQ(zlibInflates(c.deflated), Z_DATA_ERROR) << "zlib itself refuses " << c.what;
    C_VCDAllocSpy spy;
    spy.fillBlocks('Z');  // what a previous user of the memory might have left in it
    C_VCDTraceCapture capture;
    // The trailer is computed over filler, which does not matter because inflating has to fail
    // first.
    const Expanded result = expand(memberAround(c.deflated, Bytes(1000, 'Z')), 4096);
    EXPECT_EQ(result.result, 0) << c.what;
    EXPECT_TRUE(capture.contains("invalid distance too far back")) << c.what;
    // No case encodes a 'Z', so one in the output would have been copied from stale memory before
    // the start of the output.
    for (std::uint8_t b : result.data) ASSERT_NE(b, 'Z') << c.what << ": a byte not from the input";
  }
  // References that stay inside the output are served, also those that overlap themselves.
  const Bytes valid = FixedBlock().literals("ab").match(10, 2).nextBlock().literals(text).match(258, 300).end();
  ASSERT_EQ(zlibInflates(valid), Z_STREAM_END);
  // Ten bytes from 2 back repeat "ab" five times, reading bytes the same copy has just written.
  // After the 300 text bytes, a distance of 300 lands on the start of the text, even though that
  // match follows a block change.
  const std::string expected = "ab" + std::string("ababababab") + text + text.substr(0, 258);
  const Bytes data(expected.begin(), expected.end());
  const Expanded result = expand(memberAround(valid, data), 4096);
  EXPECT_EQ(result.result, 1);
  EXPECT_EQ(result.data, data);
}

TEST(GzipWrapper, EmptyInputIsAnEmptyMember) {
  unsigned int length = 8;
  std::uint8_t out[8];
  // With size 0 a null source is accepted, and the length must be set to 0 rather than left at 8.
  // The null length pointer further down is an error even for empty input.
  EXPECT_EQ(gunzipMemory(nullptr, 0, out, &length), 1);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(gunzipMemory(out, 0, out, nullptr), 0);
}

TEST(GzipWrapper, OutputThatDoesNotFitFailsAfterFillingTheDestination) {
  const Bytes data = scriptText(50000);
  const Bytes packed = compress(data);
  // One byte too few: the call fails, yet the destination must hold a correct prefix filled up to
  // its capacity.
  Expanded out = expand(packed, data.size() - 1);
  EXPECT_EQ(out.result, 0);
  ASSERT_EQ(out.data.size(), data.size() - 1);
  EXPECT_TRUE(std::equal(out.data.begin(), out.data.end(), data.begin()));

  Expanded none = expand(packed, 0);
  EXPECT_EQ(none.result, 0);
  EXPECT_TRUE(none.data.empty());
}

TEST(GzipWrapper, OnlyTheFirstMemberIsExpanded) {
  const Bytes first = bytesOf("first member");
  Bytes two = compress(first);
  Bytes second = compress(bytesOf("second member"));
  // The bytes of the second member are ignored rather than treated as trailing garbage, and the
  // call still succeeds.
  two.insert(two.end(), second.begin(), second.end());
  Expanded out = expand(two, 100);
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.data, first);
}

TEST(GzipWrapper, ZlibMemoryGoesThroughTheHooksAndIsAlwaysReleased) {
  const Bytes data = scriptText(40000);
  Bytes packed;
  {
    // The inner scope ends this spy before the loop below creates its own.
    C_VCDAllocSpy spy;
    packed = compress(data);
    ASSERT_FALSE(spy.calls().empty());
    for (const auto& call : spy.calls()) {
      EXPECT_EQ(call.kind, kVcdAllocKindZlib);
      EXPECT_EQ(call.flags, kVcdAllocFlagsZlib);
    }
    EXPECT_EQ(spy.live(), 0u);

    spy.clear();
    EXPECT_EQ(expand(packed, data.size()).result, 1);
    auto calls = spy.calls();
    ASSERT_FALSE(calls.empty());
    // Expansion must request its window first; the test depends on that order.
    EXPECT_EQ(calls[0].size, 32768u) << "the window";
    EXPECT_EQ(calls[0].alignment, 32u);
    for (const auto& call : calls) EXPECT_EQ(call.kind, kVcdAllocKindZlib);
    EXPECT_EQ(spy.live(), 0u);
  }
  // Whichever allocation fails, the result is a failure and nothing leaks.
  for (std::size_t successes = 0; successes < 8; ++successes) {
    C_VCDAllocSpy spy;
    // Fails allocations after the given number of successes, so the loop moves the failure point
    // from the first request onwards.
    spy.failAfter(successes);
    Bytes out(data.size() + 100);
    unsigned int length = static_cast<unsigned int>(out.size());
    int packedResult = gzipCompress(out.data(), &length, data.data(),
                                    static_cast<unsigned int>(data.size()));
    EXPECT_EQ(spy.live(), 0u) << successes;
    // The spy is cleared and armed again so that expansion starts with the same number of
    // permitted allocations as compression did.
    spy.clear();
    spy.failAfter(successes);
    Expanded unpacked = expand(packed, data.size());
    EXPECT_EQ(spy.live(), 0u) << successes;
    // With enough permitted allocations the expansion may complete, so failure is demanded only if
    // a request was actually refused.
    if (spy.failures() > 0) {
      EXPECT_EQ(unpacked.result, 0) << successes;
    }
    EXPECT_TRUE(packedResult == 1 || packedResult == 0) << successes << ": " << packedResult;
  }
}

// io objects with other kinds of input and output.
struct Chunked {
  const Bytes* source;
  std::size_t offset = 0;
  std::size_t chunk;
  Bytes output;
};

int readChunk(void* buffer, unsigned int size, void* context) {
  auto& c = *static_cast<Chunked*>(context);
  // The smallest of the request, the piece limit and the remaining bytes; at the end of the source
  // it is 0, which tells the expander that the input is over.
  std::size_t n = std::min({static_cast<std::size_t>(size), c.chunk, c.source->size() - c.offset});
  std::copy_n(c.source->begin() + static_cast<std::ptrdiff_t>(c.offset), n, static_cast<std::uint8_t*>(buffer));
  c.offset += n;
  return static_cast<int>(n);
}

int lendChunk(const void** data, unsigned int size, void* context) {
  // Unlike readChunk this copies nothing: it hands out a pointer into the source, which must stay
  // unchanged while the expander uses it.
  auto& c = *static_cast<Chunked*>(context);
  std::size_t n = std::min({static_cast<std::size_t>(size), c.chunk, c.source->size() - c.offset});
  *data = c.source->data() + c.offset;
  c.offset += n;
  return static_cast<int>(n);
}

int collect(const void* data, unsigned int size, void* context) {
  auto& c = *static_cast<Chunked*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Takes at most 3 bytes per call, so the expander has to hand on the rest.
  unsigned int n = std::min(size, 3u);
  c.output.insert(c.output.end(), bytes, bytes + n);
  return static_cast<int>(n);
}

TEST(GzipWrapper, ReadsThroughReaderAndLenderInSmallPieces) {
  const Bytes data = scriptText(20000);
  // All optional fields are present, so pieces of 1 or 5 bytes split the header fields and the
  // trailer words as well as the deflate data.
  const Bytes packed = member(data, 2 | 4 | 8 | 16);
  for (std::size_t chunk : {1u, 5u, 4096u, 100000u}) {
    // Each run gets a fresh context, because the offset and the output carry over between calls.
    Chunked byReader{&packed, 0, chunk, {}};
    C_UnzipIoFuncGen reader(readChunk, collect, &byReader);
    EXPECT_EQ(gunzipIo(&reader), 1) << chunk;
    EXPECT_EQ(byReader.output, data) << chunk;

    Chunked byLender{&packed, 0, chunk, {}};
    C_UnzipIoFuncGen lender(lendChunk, collect, &byLender);
    EXPECT_EQ(gunzipIo(&lender), 1) << chunk;
    EXPECT_EQ(byLender.output, data) << chunk;
  }
}

TEST(GzipWrapper, FailingOutputStopsTheExpander) {
  const Bytes packed = compress(scriptText(5000));
  struct Refusing : C_UnzipIoFuncGen {
    using C_UnzipIoFuncGen::C_UnzipIoFuncGen;
    int answer = -1;
    int write(int, const void*, unsigned int size) override {
      // A count above the offered size must be treated as a failure, just like -1 and 0; trusting
      // it would move the expander past its own data.
      return answer == 1 ? static_cast<int>(size) + 1 : answer;  // 1: claims more than offered
    }
  };
  for (int answer : {-1, 0, 1}) {
    Refusing io(packed.data(), static_cast<unsigned int>(packed.size()), nullptr, nullptr);
    io.answer = answer;
    EXPECT_EQ(gunzipIo(&io), 0) << answer;
  }
  // With neither an output function nor an override, the expansion has nowhere to write and fails.
  C_UnzipIoFuncGen noOutput(packed.data(), static_cast<unsigned int>(packed.size()), nullptr,
                            nullptr);
  EXPECT_EQ(gunzipIo(&noOutput), 0);
  EXPECT_EQ(gunzipIo(nullptr), 0);
}

TEST(GzipWrapper, GenericIoAnswers) {
  // The null source is acceptable here because neither callback is expected to run; lendChunk
  // would dereference it.
  Chunked context{nullptr, 0, 0, {}};
  C_UnzipIoFuncGen memory(nullptr, 0, nullptr, &context);
  std::uint8_t buffer[4];
  const void* data = nullptr;
  // The calls return int while the answer codes are compared as unsigned 32-bit values, hence the
  // cast.
  EXPECT_EQ(static_cast<std::uint32_t>(memory.read(0, buffer, 4)), kUnzipIoNoFunction);
  EXPECT_EQ(static_cast<std::uint32_t>(memory.point(0, &data, 4)), kUnzipIoNoFunction);
  EXPECT_EQ(memory.write(1, buffer, 4), -1);
  EXPECT_EQ(memory.takeSource(&data, 4), -1) << "no block";
  EXPECT_EQ(gunzipIo(&memory), 1) << "no input at all is an empty member";

  C_UnzipIoFuncGen lender(lendChunk, collect, &context);
  // An object built on a lender must answer a read request with the code that points to the other
  // call, without invoking the callback.
  EXPECT_EQ(static_cast<std::uint32_t>(lender.read(0, buffer, 4)), kUnzipIoUsePoint);
}

}  // namespace
