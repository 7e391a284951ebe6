/*
 * Reads histograms, a global position and head properties from attribute bodies. The histograms
 * are chains of checked steps in which the first failure ends the read. The other two begin with
 * flag bits that decide which later fields exist, so their fields can only be read in body order.
 */
#include "common/vcd/stream/VCDObjectAttributes.h"

#include "common/vcd/stream/VCDHuffman.h"

namespace {

constexpr std::uint8_t kHistogramFormat = 0;

// A code-number byte and `count` bins in that code at the reader's byte position; the reader
// moves past the whole bytes used.
bool readCodedBins(C_VCDBitStreamReader& reader, std::uint8_t* bins, std::uint32_t count) {
  // decodeVCDHuffman works on bytes rather than on the reader, so the reader is moved afterwards.
  // It returns the bits used, with 0 taken as failure; 1001 bits move the reader by 126 bytes,
  // where the next code number starts.
  std::uint8_t code = 0;
  if (!reader.readU8(code)) return false;
  const std::uint32_t bits = decodeVCDHuffman(code, reader.getCurrentPointer(),
                                              reader.getRemainingBytes(), bins, count, 0);
  return bits != 0 && reader.skipBytes((bits + 7) / 8);
}

bool readFormat(C_VCDBitStreamReader& reader) {
  std::uint8_t format = 0xFF;
  return reader.readU8(format) && format == kHistogramFormat;
}

}  // namespace

bool decodeVCDColorHistogram(C_VCDBitStreamReader reader, std::uint8_t* bins128,
                             std::uint8_t* bins16) {
  if (bins128 == nullptr || bins16 == nullptr) return false;
  return readFormat(reader) && readCodedBins(reader, bins128, 128) &&
         readCodedBins(reader, bins16, 16);
}

bool decodeVCDHSVHistogram(C_VCDBitStreamReader reader, std::uint8_t* bins192) {
  if (bins192 == nullptr) return false;
  return readFormat(reader) && readCodedBins(reader, bins192, 192);
}

bool decodeVCDGlobalPosition(C_VCDBitStreamReader reader, C_VCDGlobalPosition& position) {
  // Fields that the body leaves out therefore read as 0, with their flag bit clear.
  position = C_VCDGlobalPosition{};
  bool precise = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
  if (!reader.readFlag(precise) || !reader.readSignedBits(x, 31) || !reader.readSignedBits(y, 32)) {
    return false;
  }
  if (precise) position.flags |= 1;
  // The flag changes the unit, not the field size: x = 128 gives 2.0 in steps of 1/64, while the
  // fine step is 1 / 2^23, so 8388608 gives 1.0.
  const float scale = precise ? 1.0f / 8388608.0f : 1.0f / 64.0f;
  position.f1 = static_cast<float>(x) * scale;
  position.f2 = static_cast<float>(y) * scale;
  bool heightPresent = false;
  if (!reader.readFlag(heightPresent)) return false;
  if (heightPresent) {
    position.flags |= 2;
    bool extraPresent = false;
    std::int32_t height = 0;
    if (!reader.readFlag(extraPresent) || !reader.readSignedBits(height, 22)) return false;
    position.f6 = static_cast<float>(height) / 64.0f;
    // The f7 byte can only follow a height; its flag bit is not even sent without one.
    if (extraPresent) {
      position.flags |= 4;
      std::uint32_t extra = 0;
      if (!reader.readBits(extra, 8)) return false;
      position.f7 = static_cast<float>(extra) / 50.0f;
    }
  }
  reader.alignToByte();
  // The last three values have no flag in the body; their presence is told by the bytes left. With
  // one or two bytes left they are ignored and the result is still true.
  if (reader.getRemainingBytes() >= 3) {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::uint8_t c = 0;
    if (!reader.readU8(a) || !reader.readU8(b) || !reader.readU8(c)) return false;
    position.flags |= 8;
    position.f3 = static_cast<float>(a) / 50.0f;
    position.f4 = static_cast<float>(b) / 50.0f;
    // A full turn is 256 steps, in radians: c = 64 gives about 1.571.
    constexpr float kAngleStep = static_cast<float>(2.0 * 3.14159265358979323846 / 256.0);
    position.f5 = static_cast<float>(c) * kAngleStep;
  }
  return true;
}

bool decodeVCDHeadProperties(C_VCDBitStreamReader reader, C_VCDHeadProperties& head) {
  bool words = false;
  bool wide = false;
  if (!reader.readFlag(words) || !reader.readFlag(wide)) return false;
  // Both flags are stored before the groups are read. A group that is absent keeps what `head`
  // held, as nothing is cleared here, so callers must test the flags before using its values.
  head.flags = static_cast<std::uint8_t>((words ? 1 : 0) | (wide ? 2 : 0));
  // The flags take a whole byte; with both groups present the body is 1 + 12 + 20 = 33 bytes.
  reader.alignToByte();
  if (words) {
    for (std::uint32_t& w : head.words) {
      if (!reader.readU32(w)) return false;
    }
  }
  if (wide) {
    if (!reader.readU64(head.wide[0]) || !reader.readU64(head.wide[1]) ||
        !reader.readU32(head.last)) {
      return false;
    }
  }
  return true;
}
