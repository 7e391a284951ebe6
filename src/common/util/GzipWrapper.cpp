#include "common/util/GzipWrapper.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "common/util/VCDAlloc.h"

namespace {

constexpr unsigned int kWindowSize = 32768;
constexpr unsigned int kWindowAlignment = 32;
constexpr unsigned int kInputChunk = 4096;
constexpr int kRawWindowBits = 15;

// gzip member layout (RFC 1952).
constexpr int kGzipId1 = 31;
constexpr int kGzipId2 = 139;
constexpr int kCompressId2 = 157;  // the old compress format
constexpr int kMethodDeflate = 8;
constexpr int kFlagHeaderCrc = 2;
constexpr int kFlagExtra = 4;
constexpr int kFlagName = 8;
constexpr int kFlagComment = 16;
constexpr int kMaxFlags = 31;

voidpf zlibAlloc(voidpf, uInt items, uInt size) {
  if (size != 0 && items > 0xFFFFFFFFu / size) return Z_NULL;
  return vcdMalloc(__FILE__, __LINE__, items * size, kVcdAllocDefaultAlignment, kVcdAllocKindZlib,
                   kVcdAllocFlagsZlib);
}

// The expander's blocks (its state and its 32 KiB window) come cleared, so that not even a
// fault in the inflater could hand on bytes that an earlier user of the memory left there.
voidpf zlibAllocCleared(voidpf opaque, uInt items, uInt size) {
  voidpf block = zlibAlloc(opaque, items, size);
  if (block != Z_NULL) std::memset(block, 0, static_cast<std::size_t>(items) * size);
  return block;
}

void zlibFree(voidpf, voidpf address) { vcdFree(__FILE__, __LINE__, address); }

// The expander's input: chunks of up to 4096 bytes pulled from the io object.
struct InputDescriptor {
  C_UnzipIoFunc* io;
  unsigned char* buffer;
  const unsigned char* next = nullptr;
  unsigned int have = 0;
};

unsigned int pullInput(InputDescriptor& in, const unsigned char** data) {
  int n = in.io->read(0, in.buffer, kInputChunk);
  const void* lent = nullptr;
  if (static_cast<std::uint32_t>(n) == kUnzipIoUsePoint) {
    n = in.io->point(0, &lent, kInputChunk);
  } else if (static_cast<std::uint32_t>(n) == kUnzipIoNoFunction) {
    auto* gen = dynamic_cast<C_UnzipIoFuncGen*>(in.io);
    n = gen ? gen->takeSource(&lent, kInputChunk) : -1;
  } else {
    lent = in.buffer;
  }
  if (n <= 0 || !lent) return 0;  // a failure counts as the end of the input
  *data = static_cast<const unsigned char*>(lent);
  return std::min(static_cast<unsigned int>(n), kInputChunk);
}

// One byte of the member outside the deflate data; -1 at the end of the input.
int nextByte(InputDescriptor& in) {
  if (in.have == 0) {
    in.have = pullInput(in, &in.next);
    if (in.have == 0) return -1;
  }
  --in.have;
  return *in.next++;
}

struct OutputDescriptor {
  C_UnzipIoFunc* io;
  uLong crc;
  std::uint32_t length;
};

// Adds expanded bytes to the member's CRC and length and hands them to the output; false when
// the output does not take them all.
bool putOutput(OutputDescriptor& out, const unsigned char* data, unsigned int size) {
  out.crc = crc32(out.crc, data, size);
  out.length += size;
  while (size > 0) {
    const int taken = out.io->write(1, data, size);
    if (taken <= 0 || static_cast<unsigned int>(taken) > size) return false;
    data += taken;
    size -= static_cast<unsigned int>(taken);
  }
  return true;
}

struct MemberResult {
  int code;
  const char* message;
};

// Reads the gzip header up to the deflate data.
MemberResult readHeader(InputDescriptor& in, bool& empty) {
  int id1 = nextByte(in);
  empty = id1 < 0;
  if (empty) return {Z_OK, nullptr};
  int id2 = nextByte(in);
  if (id2 < 0) return {Z_BUF_ERROR, nullptr};
  if (id1 == kGzipId1 && id2 == kCompressId2) return {Z_DATA_ERROR, nullptr};
  if (id1 != kGzipId1 || id2 != kGzipId2) return {Z_DATA_ERROR, "incorrect header check"};
  int method = nextByte(in);
  if (method < 0) return {Z_BUF_ERROR, nullptr};
  if (method != kMethodDeflate) return {Z_DATA_ERROR, "unknown compression method"};
  int flags = nextByte(in);
  if (flags < 0) return {Z_BUF_ERROR, nullptr};
  if (flags > kMaxFlags) return {Z_DATA_ERROR, "unknown header flags set"};
  for (int i = 0; i < 6; ++i)  // modification time, extra flags, operating system
    if (nextByte(in) < 0) return {Z_BUF_ERROR, nullptr};
  if (flags & kFlagExtra) {
    int low = nextByte(in);
    int high = nextByte(in);
    if (low < 0 || high < 0) return {Z_BUF_ERROR, nullptr};
    for (int length = low | (high << 8); length > 0; --length)
      if (nextByte(in) < 0) return {Z_BUF_ERROR, nullptr};
  }
  for (int flag : {kFlagName, kFlagComment}) {
    if (!(flags & flag)) continue;
    int c;
    do {
      c = nextByte(in);
      if (c < 0) return {Z_BUF_ERROR, nullptr};
    } while (c != 0);
  }
  if (flags & kFlagHeaderCrc)
    for (int i = 0; i < 2; ++i)
      if (nextByte(in) < 0) return {Z_BUF_ERROR, nullptr};
  return {Z_OK, nullptr};
}

// A little-endian 32-bit trailer word; false when the input ends inside it.
bool readWord(InputDescriptor& in, std::uint32_t& word) {
  word = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int c = nextByte(in);
    if (c < 0) return false;
    word |= static_cast<std::uint32_t>(c) << shift;
  }
  return true;
}

// Expands the deflate data through the output buffer `chunk` (kWindowSize bytes) until its end.
// zlib's inflate keeps a window of its own and refuses a back-reference to before the start of
// the output ("invalid distance too far back"). Input that ends first is a buffer error.
MemberResult inflateData(z_stream& stream, InputDescriptor& in, OutputDescriptor& out,
                         unsigned char* chunk) {
  stream.next_in = const_cast<unsigned char*>(in.next);
  stream.avail_in = in.have;
  bool outputFull = false;
  for (;;) {
    if (stream.avail_in == 0 && !outputFull) {
      const unsigned char* next = nullptr;
      stream.avail_in = pullInput(in, &next);
      stream.next_in = const_cast<unsigned char*>(next);
      if (stream.avail_in == 0) return {Z_BUF_ERROR, nullptr};
    }
    stream.next_out = chunk;
    stream.avail_out = kWindowSize;
    const int code = inflate(&stream, Z_NO_FLUSH);
    const unsigned int produced = kWindowSize - stream.avail_out;
    if (produced != 0 && !putOutput(out, chunk, produced)) return {Z_BUF_ERROR, nullptr};
    if (code == Z_STREAM_END) break;
    if (code != Z_OK && code != Z_BUF_ERROR) return {code, stream.msg};
    outputFull = stream.avail_out == 0;
  }
  in.next = stream.next_in;
  in.have = stream.avail_in;
  return {Z_OK, nullptr};
}

MemberResult readMember(z_stream& stream, InputDescriptor& in, OutputDescriptor& out,
                        unsigned char* chunk) {
  bool empty = false;
  MemberResult header = readHeader(in, empty);
  if (header.code != Z_OK || empty) return header;

  out.crc = crc32(0L, Z_NULL, 0);
  out.length = 0;
  const MemberResult data = inflateData(stream, in, out, chunk);
  if (data.code != Z_OK) return data;

  // A member whose input ends inside the trailer counts as complete.
  std::uint32_t crc = 0, length = 0;
  if (!readWord(in, crc)) return {Z_OK, nullptr};
  if (crc != static_cast<std::uint32_t>(out.crc)) return {Z_DATA_ERROR, "incorrect data check"};
  if (!readWord(in, length)) return {Z_OK, nullptr};
  if (length != out.length) return {Z_DATA_ERROR, "incorrect length check"};
  return {Z_OK, nullptr};
}

struct MemoryOutput {
  std::uint8_t* dest;
  unsigned int capacity;
  unsigned int written;
};

int copyToMemory(const void* data, unsigned int size, void* context) {
  auto& out = *static_cast<MemoryOutput*>(context);
  const unsigned int room = out.capacity - out.written;
  if (room == 0) return size > 0 ? -1 : 0;
  const unsigned int n = std::min({size, room, 0x7FFFFFFFu});
  std::memcpy(out.dest + out.written, data, n);
  out.written += n;
  return static_cast<int>(n);
}

}  // namespace

int gzipCompress(std::uint8_t* dest, unsigned int* destLength, const std::uint8_t* source,
                 unsigned int sourceLength) {
  if (!dest || !destLength) return 0;
  z_stream stream{};
  stream.zalloc = zlibAlloc;
  stream.zfree = zlibFree;
  if (deflateInit2(&stream, kGzipLevel, Z_DEFLATED, kGzipWindowBits, kGzipMemLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    return 0;
  stream.next_in = const_cast<Bytef*>(source);
  stream.avail_in = sourceLength;
  stream.next_out = dest;
  stream.avail_out = *destLength;
  const int code = deflate(&stream, Z_FINISH);
  if (code == Z_STREAM_END) {
    *destLength = static_cast<unsigned int>(stream.total_out);
    return deflateEnd(&stream) == Z_OK ? 1 : 0;
  }
  deflateEnd(&stream);
  return code == Z_OK ? Z_BUF_ERROR : code;
}

int gunzipIo(C_UnzipIoFunc* io) {
  if (!io) return 0;
  // The expanded data passes through a buffer of the window's size on its way to the output.
  auto* chunk = static_cast<unsigned char*>(vcdMalloc(__FILE__, __LINE__, kWindowSize,
                                                      kWindowAlignment, kVcdAllocKindZlib,
                                                      kVcdAllocFlagsZlib));
  if (!chunk) return 0;
  std::memset(chunk, 0, kWindowSize);
  auto* buffer = static_cast<unsigned char*>(vcdMalloc(__FILE__, __LINE__, kInputChunk,
                                                       kVcdAllocDefaultAlignment,
                                                       kVcdAllocKindZlib, kVcdAllocFlagsZlib));
  MemberResult result{Z_MEM_ERROR, "out of memory"};
  if (buffer) {
    InputDescriptor in{io, buffer};
    OutputDescriptor out{io, 0, 0};
    z_stream stream{};
    stream.zalloc = zlibAllocCleared;
    stream.zfree = zlibFree;
    const int init = inflateInit2(&stream, -kRawWindowBits);
    if (init == Z_OK) {
      result = readMember(stream, in, out, chunk);
      inflateEnd(&stream);
    } else {
      result = {init, stream.msg};
    }
  }
  if (result.code != Z_OK && result.message && traceEnabled(48))
    tracePrintf("UnzipGenIO: %s\n", result.message);
  vcdFree(__FILE__, __LINE__, buffer);
  vcdFree(__FILE__, __LINE__, chunk);
  return result.code == Z_OK ? 1 : 0;
}

int gunzipMemory(const std::uint8_t* source, unsigned int sourceLength, std::uint8_t* dest,
                 unsigned int* destLength) {
  if (!destLength) return 0;
  MemoryOutput out{dest, dest ? *destLength : 0, 0};
  C_UnzipIoFuncGen io(source ? source : reinterpret_cast<const std::uint8_t*>(""),
                      source ? sourceLength : 0, copyToMemory, &out);
  const int result = gunzipIo(&io);
  *destLength = out.written;
  return result;
}
