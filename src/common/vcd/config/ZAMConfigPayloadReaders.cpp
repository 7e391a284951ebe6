/*
 * Turns configuration-tag payloads into records, reading field by field from the position the bit
 * reader is at. Reads are chained so that the first failure ends the call, and the fields before
 * it stay changed in the record. The tamper head, cell mask and polygon list are shared pieces
 * that the camera, tamper and mask payloads build on, and a mask must hold its grid size before
 * its cell bits are read. Optional parts are found by switches read earlier or by the number of
 * bytes left, so for the latter the reader has to end where the payload ends.
 */
#include "common/vcd/config/ZAMConfigPayloadReaders.h"

#include <cmath>
#include <cstring>

#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigUnits.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDObjectAttributes.h"

namespace {

using Reader = C_VCDBitStreamReader;

// The pair is x first, then y; if the second read fails, x has already been replaced.
bool readU16Pair(Reader& r, std::uint16_t& x, std::uint16_t& y) {
  return r.readU16(x) && r.readU16(y);
}

bool readPoint(Reader& r, ZamPoint& p) { return readU16Pair(r, p.x, p.y); }

// Takes one bit from the wire, not a byte, and stores it as exactly 0 or 1. On failure `out` keeps
// its value.
bool readFlagByte(Reader& r, std::uint8_t& out) {
  bool b = false;
  if (!r.readFlag(b)) return false;
  out = b ? 1 : 0;
  return true;
}

// Cell (x, y) is bit columns * y + x both on the wire (row after row) and in memory, so the
// cell bits are copied in order: whole bytes first, then the bits of the last partial byte,
// whose other bits keep their value.
bool readCells(Reader& r, SensitivityMask& mask, std::uint32_t count) {
  // Testing the full count up front means that a short payload leaves the cells untouched instead
  // of half replaced.
  if (r.getRemainingBits() < count) return false;
  const std::uint32_t whole = count / 8;
  // The block copy needs a byte boundary. From any other position each cell byte is put together
  // from eight bits, with the same result.
  if (r.isByteAligned()) {
    if (!r.readBytes(mask.cells, whole)) return false;
  } else {
    for (std::uint32_t i = 0; i < whole; ++i) {
      if (!r.readBits(mask.cells[i], 8)) return false;
    }
  }
  const std::uint32_t rest = count % 8;
  if (rest != 0) {
    // With 13 cells, whole is 1 and rest is 5. The five bits arrive at the low end of `bits`, keep
    // is 0x07, and the shift by 3 moves them to the top of cells[1], whose low three bits stay.
    std::uint8_t bits = 0;
    if (!r.readBits(bits, rest)) return false;
    const std::uint8_t keep = static_cast<std::uint8_t>(0xFFu >> rest);
    mask.cells[whole] = static_cast<std::uint8_t>((mask.cells[whole] & keep) | (bits << (8 - rest)));
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared records.

bool decodeZamMaskCells(Reader& reader, SensitivityMask& mask) {
  // Both sides are 8-bit, so the product is at most 255 * 255 = 65025 and the cast loses nothing.
  // The limit itself is refused too: 64 * 64 = 4096 cells are one too many.
  const std::uint16_t count = static_cast<std::uint16_t>(mask.columns * mask.rows);
  if (count >= kZamMaskMaxCells) return false;
  return readCells(reader, mask, count);
}

bool decodeZamSensitivityMask(Reader& reader, SensitivityMask& out) {
  std::uint8_t header[kZamMaskHeaderSize];
  if (!reader.readBytes(header, sizeof header)) return false;
  // The size must be in the mask before the cells are read, because decodeZamMaskCells takes
  // columns and rows from it. If the cells then fail, the mask has the new header over its old
  // cells.
  out.setHeader(header);
  return decodeZamMaskCells(reader, out);
}

// Reads polygons until the list or the record's room is used up, and succeeds only if the whole
// list was read. The count goes up before a polygon is parsed, so after a failure the last one
// counted may be incomplete.
bool decodeZamPolygonList(Reader& reader, ZamPolygonList& out) {
  std::uint8_t n = 0;
  out.count = 0;
  if (!reader.readU8(n)) return false;
  unsigned read = 0;
  while (out.count < kZamMaxPolygons && read < n) {
    ZamPolygon& polygon = out.polygons[out.count];
    // The slot is reset so that a polygon with few points does not keep points from an earlier
    // decode.
    polygon = ZamPolygon();
    ++out.count;
    ++read;
    std::uint8_t countMinus3 = 0;
    std::uint8_t skipped = 0;
    // The fields take 1 + 1 + 6 + 1 + 7 = 16 bits, so the points start on a byte boundary if the
    // list did.
    if (!readFlagByte(reader, polygon.firstFlag) || !readFlagByte(reader, polygon.secondFlag) ||
        !reader.readBits(countMinus3, 6) || !readFlagByte(reader, polygon.thirdFlag) ||
        !reader.readBits(skipped, 7)) {
      return false;
    }
    polygon.value = 0;
    // Six bits can announce up to 63 + 3 = 66 points. All of them are consumed, even those the
    // record has no room for; otherwise the next polygon would be read from the middle of this
    // one.
    const unsigned points = countMinus3 + 3u;
    for (unsigned i = 0; i < points; ++i) {
      ZamPoint p;
      if (!readPoint(reader, p)) return false;
      if (i < kZamPolygonMaxPoints) polygon.points[i] = p;
    }
    // The stored count is capped like the points, so that it does not promise points that were
    // dropped.
    polygon.countMinus3 = countMinus3 > kZamPolygonMaxCountField
                              ? static_cast<std::uint8_t>(kZamPolygonMaxCountField)
                              : countMinus3;
  }
  return read == n;
}

bool decodeZamTamperHead(Reader& reader, ZamTamperHead& out, bool withThird) {
  if (!reader.readU8(out.checkCount)) return false;
  // The count just read is the length of the check bytes. The head consists of whole bytes, so it
  // leaves the reader's alignment as it found it.
  if (!reader.readBytes(out.checks, out.checkCount)) return false;
  if (!reader.readU8(out.firstSetting) || !reader.readU16(out.secondSetting)) return false;
  // Nothing on the wire tells whether the third setting is there; the tag decides. Tag 1 passes
  // false, and thirdSetting then keeps its value.
  return !withThird || reader.readU8(out.thirdSetting);
}

bool decodeZamMasksBody(Reader& reader, ZamMasks& out) {
  std::uint8_t kind = 0;
  // The first bit selects a cell mask (0) or a polygon list (1); the second announces a pair of
  // values at the end. The rest of the byte is padding.
  if (!readFlagByte(reader, kind) || !readFlagByte(reader, out.hasExtra)) return false;
  out.kind = kind;
  reader.alignToByte();
  if (kind == 0) {
    // Choosing the mask empties the polygon list, but choosing polygons leaves the old mask in
    // place, so users of the record have to go by `kind`.
    out.polygons.clear();
    if (!decodeZamSensitivityMask(reader, out.mask)) return false;
    // A mask ends right after its last cell bit. With 13 cells that is three bits short of a byte,
    // and the extra values would be read from the wrong bit without this step.
    reader.alignToByte();
  } else if (!decodeZamPolygonList(reader, out.polygons)) {
    return false;
  }
  return !out.hasExtra || readU16Pair(reader, out.extraValues[0], out.extraValues[1]);
}

// ---------------------------------------------------------------------------------------------
// Camera parameters.

bool decodeZAMConfigCameraParameters2(Reader& reader, ZamCameraParameters& out) {
  // The section length is only stored. Which fields follow is decided by cameraFlags, not by this
  // length.
  if (!reader.readU16(out.sectionLength) || !reader.readU32(out.tilt) ||
      !reader.readU32(out.roll) || !reader.readU32(out.cameraHeight) ||
      !reader.readU32(out.horizontalScale) || !reader.readU32(out.verticalScale) ||
      !reader.readU8(out.cameraFlags)) {
    return false;
  }
  // The optional values sit between the flags and the trailing values, so this bit also decides
  // where the trailing values begin.
  if (out.cameraFlags & kZamCameraHasOptional) {
    for (std::uint32_t& v : out.optionalValues) {
      if (!reader.readU32(v)) return false;
    }
  }
  for (std::uint32_t& v : out.trailingValues) {
    if (!reader.readU32(v)) return false;
  }
  return true;
}

bool decodeZamCameraParameters36(Reader& reader, ZamCameraParameters& out) {
  // The fixed part must be complete. Its failure is not traced, unlike those of the mask and the
  // camera section below.
  if (!reader.readU16(out.imageWidth) || !reader.readU16(out.imageHeight) ||
      !reader.readU16(out.firstExtra) || !reader.readU16(out.secondExtra) ||
      !reader.readU8(out.flags)) {
    return false;
  }
  if (out.flags & kZamCameraHasMask) {
    if (!decodeZamSensitivityMask(reader, out.mask)) {
      if (traceEnabled(70)) tracePuts("SensitivityMask failed\n");
      return false;
    }
    // The mask may end inside a byte, and the section length that follows starts on a byte
    // boundary.
    reader.alignToByte();
  }
  if (!decodeZAMConfigCameraParameters2(reader, out)) {
    if (traceEnabled(70)) tracePuts("decodeZAMConfigCameraParameters2 failed\n");
    return false;
  }
  return true;
}

// Converts the older-style layout of fixed fields, focal values and a trailing mask. There is no
// flags byte on the wire, so the presence of a mask is found by trying to read one: a short fixed
// part fails, but a missing or bad mask still returns true.
bool decodeZamCameraParametersV1(Reader& reader, ZamCameraParameters& out) {
  std::uint32_t focalA = 0;
  std::uint32_t focalB = 0;
  if (!reader.readU16(out.imageWidth) || !reader.readU16(out.imageHeight) ||
      !reader.readU16(out.firstExtra) || !reader.readU16(out.secondExtra) ||
      !reader.readU32(out.tilt) || !reader.readU32(out.roll) ||
      !reader.readU32(out.cameraHeight) || !reader.readU32(focalA) || !reader.readU32(focalB)) {
    return false;
  }
  // A focal value of 0 stands for none. The scales are then not assigned and keep what the
  // caller's record held.
  if (focalA != 0 && focalB != 0) {
    // Scales come as a pair: a focal value without a scale (one so large that the scale comes
    // out as 0, or so small that it does not fit in 8.24) leaves the record without scales,
    // which is what the writer can put back.
    const std::uint32_t horizontal = zamScaleFromFocal(out.imageWidth, focalA);
    const std::uint32_t vertical = zamScaleFromFocal(out.imageHeight, focalB);
    const bool pair = horizontal != 0 && vertical != 0;
    out.horizontalScale = pair ? horizontal : 0;
    out.verticalScale = pair ? vertical : 0;
  }
  // The bit is cleared first because the record may carry it from before, and set only after a
  // complete mask. A failed attempt can leave a changed header in out.mask, so the bit has to be
  // tested before the mask is used.
  out.flags = static_cast<std::uint8_t>(out.flags & ~kZamCameraHasMask);
  if (decodeZamSensitivityMask(reader, out.mask)) out.flags |= kZamCameraHasMask;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Tamper settings and masks.

bool decodeZamTamper18(Reader& reader, ZamTamperSettings& out) {
  if (!decodeZamTamperHead(reader, out.head, true)) return false;
  // Unlike the common mask, this payload has only the two sizes ahead of the cells; the other four
  // header values come after them.
  if (!reader.readU8(out.mask.columns) || !reader.readU8(out.mask.rows)) return false;
  if (!decodeZamMaskCells(reader, out.mask)) return false;
  reader.alignToByte();
  std::uint8_t grid[4];
  // The grid values are optional and recognised only by the bytes left. With fewer than four the
  // defaults apply, and one to three stray bytes stay unread.
  if (reader.getRemainingBytes() >= 4) {
    if (!reader.readBytes(grid, 4)) return false;
  } else {
    std::memcpy(grid, kZamTag18DefaultGrid, 4);
  }
  out.mask.cellWidth = grid[0];
  out.mask.cellHeight = grid[1];
  out.mask.offsetX = grid[2];
  out.mask.offsetY = grid[3];
  return true;
}

bool decodeZamTamper1(Reader& reader, ZamTamperSettings& out) {
  if (!decodeZamTamperHead(reader, out.head, false)) return false;
  // Nothing is read after these cells, so no alignment follows. The reader can be left inside a
  // byte.
  return decodeZamMaskCells(reader, out.mask);
}

bool decodeZamTamper73(Reader& reader, ZamTamperPolygonSettings& out) {
  if (!decodeZamTamperHead(reader, out.head, true)) return false;
  // The head is whole bytes, so this moves the reader only if it was not on a byte boundary at the
  // start.
  reader.alignToByte();
  return decodeZamPolygonList(reader, out.polygons);
}

bool decodeZamTamper78(Reader& reader, ZamTamperCombinedSettings& out) {
  if (!decodeZamTamperHead(reader, out.head, true)) return false;
  reader.alignToByte();
  return decodeZamMasksBody(reader, out.masks);
}

bool decodeZamSettingsBlockBasedVMD(Reader& reader, SettingsBlockBasedVMD& out) {
  // The mask comes last and is not followed by an alignment, so a caller that reads on from here
  // has to align first.
  return reader.readU16(out.imageWidth) && reader.readU16(out.imageHeight) &&
         reader.readU8(out.firstSetting) && reader.readU16(out.secondSetting) &&
         reader.readU16(out.thirdSetting) && decodeZamSensitivityMask(reader, out.mask);
}

bool decodeZamSettingsCrowdAnalysis(Reader& reader, SettingsCrowdAnalysis& out) {
  // These four bytes are read only to reach the mask and are then dropped;
  // encodeZamSettingsCrowdAnalysis writes them as 0.
  std::uint32_t reserved = 0;
  return reader.readU16(out.imageWidth) && reader.readU16(out.imageHeight) &&
         reader.readU32(reserved) && decodeZamSensitivityMask(reader, out.mask);
}

// ---------------------------------------------------------------------------------------------
// Geometry.

bool decodeZAMConfigImageArea(Reader& reader, ImageArea& out) {
  // On the wire the time is a 16-bit count of 1/256 s, so 256 is one second. The record holds
  // ticks, hence the detour through `raw`.
  std::uint16_t raw = 0;
  if (!reader.readU16(out.id) || !reader.readU16(raw) || !reader.readU8(out.objectSet) ||
      !reader.readU8(out.secondOption) || !reader.readU8(out.pointCount) ||
      !reader.readU8(out.reserved)) {
    return false;
  }
  out.debounceTime = zamTimeToTicks(raw);
  // The count is stored before it is tested, so after a refusal it may exceed the limit and must
  // not be used as a loop bound. Small counts, even 0, pass here, although encodeZamImageArea asks
  // for a minimum.
  if (out.pointCount > kZamFieldMaxPoints) return false;
  for (unsigned i = 0; i < out.pointCount; ++i) {
    if (!readU16Pair(reader, out.x[i], out.y[i])) return false;
  }
  return true;
}

bool decodeZAMConfigLineSettings(Reader& reader, LineSettings& out) {
  std::uint16_t raw = 0;
  if (!reader.readU16(out.id) || !reader.readU16(raw) || !reader.readU8(out.direction) ||
      !reader.readU8(out.pointCount) || !reader.readU16(out.reserved)) {
    return false;
  }
  out.debounceTime = zamTimeToTicks(raw);
  // The count is on the wire although only one value is accepted. Fewer points are refused just
  // like more.
  if (out.pointCount != kZamLinePoints) return false;
  for (unsigned i = 0; i < kZamLinePoints; ++i) {
    if (!readU16Pair(reader, out.x[i], out.y[i])) return false;
  }
  return true;
}

bool decodeZAMConfigTrackSettings(Reader& reader, TrackSettings& out) {
  std::uint16_t raw = 0;
  if (!reader.readU16(out.id) || !reader.readU16(raw) || !reader.readU8(out.directionMode) ||
      !reader.readU8(out.maxGap) || !reader.readU8(out.minCoverage) ||
      !reader.readU8(out.pointCount)) {
    return false;
  }
  out.debounceTime = zamTimeToTicks(raw);
  // As with the image area, a refused count stays in the record. An accepted one is followed by
  // six bytes per point: x, y and a width.
  if (out.pointCount > kZamRouteMaxPoints) return false;
  for (unsigned i = 0; i < out.pointCount; ++i) {
    if (!readU16Pair(reader, out.x[i], out.y[i]) || !reader.readU16(out.width[i])) return false;
  }
  return true;
}

bool decodeZAMConfigLoiteringSettings(Reader& reader, LoiterintSettings& out) {
  // Two forms exist and only the length tells them apart: 2 + 2 + 2 = 6 bytes hold whole seconds,
  // 2 + 4 + 2 = 8 bytes hold ticks. The test has to come before the first read, which would change
  // the number of bytes left.
  if (reader.getRemainingBytes() == 6) {
    std::uint16_t seconds = 0;
    if (!reader.readU16(out.id) || !reader.readU16(seconds) || !reader.readU16(out.radius)) {
      return false;
    }
    out.time = seconds * kZamTicksPerSecond;
    return true;
  }
  return reader.readU16(out.id) && reader.readU32(out.time) && reader.readU16(out.radius);
}

bool decodeZAMConfigFlowDetector(Reader& reader, FlowDetector& out) {
  // The order of these reads is the layout of the 16-byte payload. Swapping two fields of equal
  // width would still succeed but exchange their values.
  return reader.readU16(out.id) && reader.readU16(out.fieldId) &&
         reader.readU8(out.direction1) && reader.readU8(out.range1) &&
         reader.readU8(out.direction2) && reader.readU8(out.range2) &&
         reader.readU16(out.minSpeed) && reader.readU16(out.maxSpeed) &&
         reader.readU8(out.minPercentage) && reader.readU8(out.maxPercentage) &&
         reader.readU16(out.counterFlowWindow);
}

bool decodeZAMConfigMotionDetector(Reader& reader, ZamMotionDetectorSettings& out) {
  // Ten bytes, with the two percentages as single bytes between the ids and the 16-bit sizes.
  return reader.readU16(out.id) && reader.readU16(out.fieldId) &&
         reader.readU8(out.minPercentage) && reader.readU8(out.maxPercentage) &&
         reader.readU16(out.minSize) && reader.readU16(out.maxSize);
}

bool decodeZAMConfigBestFaceDetector(Reader& reader, BestFaceDetector& out) {
  return reader.readU16(out.id) && reader.readU16(out.fieldId) &&
         reader.readU16(out.firstThreshold) && reader.readU16(out.secondThreshold) &&
         reader.readU16(out.minFaceSize) && reader.readU16(out.maxFaceSize);
}

// The histogram ends the payloads of tags 19 and 22; reading it consumes the rest.
static bool consumeRest(Reader& reader) { return reader.skipBytes(reader.getRemainingBytes()); }

bool decodeZAMConfigColorSettings(Reader& reader, ZamColorSettings& out) {
  // The rest is skipped up to the end of the reader, not of the tag, so the reader must not extend
  // past this payload. A failed histogram is not followed by the skip.
  return reader.readU16(out.id) && reader.readU16(out.similarity) &&
         reader.readU16(out.otherShare) && decodeVCDHSVHistogram(reader, out.bins) &&
         consumeRest(reader);
}

bool decodeZamColorHistogramSettings(Reader& reader, ZamColorHistogramSettings& out) {
  return reader.readU16(out.id) && reader.readU16(out.firstValue) &&
         reader.readU16(out.secondValue) &&
         decodeVCDColorHistogram(reader, out.bins, out.extraBins) && consumeRest(reader);
}

bool decodeZAMConfigHSVHistogramSettings(Reader& reader, HSVHistogramSettings& out) {
  if (!reader.readU8(out.count)) return false;
  // Without this test, 0 - 1u would wrap to a huge length. A count of 4 means three limit bytes; a
  // count of 1 means none.
  if (out.count == 0) return false;  // the count includes itself
  return reader.readBytes(out.limits, out.count - 1u);
}

bool decodeZAMConfigCrowdDensityEstimatorSettings(Reader& reader,
                                                  ZamCrowdDensityEstimatorSettings& out,
                                                  bool fromTag34) {
  out.fromTag34 = fromTag34 ? 1 : 0;
  if (!reader.readU8(out.count)) return false;
  // The fields are indexed by f below, so the limit is tested before the first one is read.
  if (out.count > kZamCrowdMaxFields) return false;
  for (unsigned f = 0; f < out.count; ++f) {
    std::uint8_t header = 0;
    if (!reader.readU8(header)) return false;
    // The top bit means disabled, the opposite of the record's field. A header of 0x81 is a
    // disabled field with 1 + 3 = 4 points; bits 5 and 6 are ignored.
    out.enabled[f] = (header & 0x80) ? 0 : 1;
    const unsigned points = (header & 31u) + 3u;
    // Five bits can announce up to 34 points. The limit is tested before the count is stored and
    // before a point is written.
    if (points > kZamCrowdFieldMaxPoints) return false;
    out.pointCount[f] = static_cast<std::uint8_t>(points);
    for (unsigned i = 0; i < points; ++i) {
      if (!readU16Pair(reader, out.x[f][i], out.y[f][i])) return false;
    }
  }
  return true;
}

bool decodeZAMConfigCrowdDensityEstimator(Reader& reader, CrowdDensityEstimator& out) {
  return reader.readU16(out.id) && reader.readU8(out.crowdField) &&
         reader.readU8(out.minLevel) && reader.readU8(out.maxLevel) && reader.readU8(out.mode) &&
         reader.readU32(out.time);
}

bool decodeZAMConfigCounterSettings(Reader& reader, ZAMConfig_CounterSettingsTag& out) {
  if (!reader.readU16(out.id)) return false;
  for (std::uint32_t& v : out.values) {
    if (!reader.readU32(v)) return false;
  }
  // Exactly the name must be left, so a longer payload is refused as well: 2 + 20 + 64 = 86 bytes
  // in all. The name is copied as it is and no terminator is added.
  if (reader.getRemainingBytes() != kZamCounterNameSize) return false;
  return reader.readBytes(out.name, kZamCounterNameSize);
}

// ---------------------------------------------------------------------------------------------
// Small settings.

bool decodeZamAnalysisFlags(Reader& reader, ZamAnalysisFlags& out) {
  if (!reader.readU8(out.flags) || !reader.readU16(out.value)) return false;
  out.firstExtra = out.secondExtra = out.thirdExtra = 0;
  out.hasFirstExtra = out.hasSecondExtra = out.hasThirdExtra = 0;
  // From here on a failed read is no error but the end of the payload, which has 3 to 6 bytes. The
  // flags note how far it went, so that encodeZamAnalysisFlags can write the same length.
  if (!reader.readU8(out.firstExtra)) return true;
  out.hasFirstExtra = 1;
  if (!reader.readU8(out.secondExtra)) return true;
  out.hasSecondExtra = 1;
  out.hasThirdExtra = reader.readU8(out.thirdExtra) ? 1 : 0;
  return true;
}

bool decodeZamIdValuePair(Reader& reader, ZamIdValuePair& out) {
  return reader.readU16(out.id) && reader.readU16(out.first) && reader.readU16(out.second);
}

bool decodeZamTag13(Reader& reader, ZamTag13Settings& out) {
  return reader.readU16(out.value) && reader.readU8(out.byteValue);
}

bool decodeZamRuleRecord(Reader& reader, ZamRuleRecord& out) {
  if (!reader.readU16(out.first)) return false;
  // There is no count on the wire; it follows from the bytes left. Seven bytes give three ids and
  // leave one byte unread. Ids past the limit are left unread too, and the call still succeeds.
  const std::uint32_t available = reader.getRemainingBytes() / 2;
  const std::uint32_t kept = available < kZamRuleRecordMaxIds ? available : kZamRuleRecordMaxIds;
  for (std::uint32_t i = 0; i < kept; ++i) {
    if (!reader.readU16(out.values[i])) return false;
  }
  out.count = static_cast<std::uint8_t>(kept);
  return true;
}

bool decodeZamTag24(Reader& reader, ZamTag24Settings& out) {
  return reader.readU8(out.firstSetting) && reader.readU8(out.secondSetting);
}

bool decodeZamFlowSettings(Reader& reader, ZamFlowSettings& out) {
  // Eight bits, then two groups of a switch bit and a 15-bit value: five bytes, with both groups
  // on byte boundaries.
  return reader.readU8(out.value) && readFlagByte(reader, out.firstSwitch) &&
         reader.readBits(out.firstValue, 15) && readFlagByte(reader, out.secondSwitch) &&
         reader.readBits(out.secondValue, 15);
}

bool decodeZamDeviceCapabilities(Reader& reader, ZamDeviceCapabilities& inout) {
  std::uint8_t n = 0;
  if (!reader.readU8(n)) return false;
  for (unsigned i = 0; i < n; ++i) {
    std::uint8_t byte = 0;
    if (!reader.readU8(byte)) return false;
    // The upper seven bits are the number and the lowest bit its state, so 7 turns number 3 on and
    // 6 turns it off. Numbers not listed are not touched, and a list that breaks off has already
    // applied its first entries.
    inout.set(byte >> 1, (byte & 1) != 0);
  }
  return true;
}

bool decodeZamCalibrationElements(Reader& reader, ZamCalibrationElementList& out) {
  std::uint8_t n = 0;
  if (!reader.readU8(out.fixedParameters) || !reader.readU8(n)) return false;
  if (!out.allocate(n)) return false;
  for (unsigned i = 0; i < n; ++i) {
    ZamCalibrationElement element;
    // The kind is checked first, so pointCount() is asked only for kinds 1 to 5. Once `ok` is
    // false, no further read is made for the element.
    bool ok = reader.readU8(element.kind) && element.kind >= 1 && element.kind <= 5;
    for (unsigned p = 0; ok && p < element.pointCount(); ++p) ok = readPoint(reader, element.points[p]);
    if (ok) {
      // Kind 4 has no value on the wire. The record gets a constant instead, and reading four
      // bytes here would shift all that follows.
      if (element.kind == 4) {
        element.value = kZamRightAngleBinary;
      } else {
        ok = reader.readU32(element.value);
      }
    }
    // One bad element drops the whole list, so no partly read list is handed on.
    if (!ok) {
      out.clear();
      return false;
    }
    out.setElement(i, element);  // a failed allocation leaves the slot empty
  }
  return reader.readU8(out.sensorFormat);
}

bool decodeZamConfigInfo(Reader& reader, ZamConfigInfo& out) {
  std::uint8_t length = 0;
  if (!reader.readU16(out.id) || !reader.readU32(out.value) || !reader.readU8(length)) {
    return false;
  }
  // A longer text is cut, not refused, and its remaining bytes stay unread. The terminator goes
  // after the last kept byte, so `text` needs one element more than the limit.
  if (length > kZamConfigInfoMaxText) length = kZamConfigInfoMaxText;
  out.length = length;
  if (!reader.readBytes(out.text, length)) return false;
  out.text[length] = 0;
  return true;
}

bool decodeZamTag63(Reader& reader, std::uint8_t& out) {
  std::uint8_t byte = 0;
  if (!reader.readU8(byte)) return false;
  // The top bit is dropped before the test, so both 0x01 and 0x81 are refused. The value is stored
  // even then.
  out = byte & 0x7F;
  return out != 1;
}

bool decodeZamTag64(Reader& reader, ZamTag64Settings& out) {
  if (!reader.readU16(out.firstValue) || !reader.readU16(out.secondValue)) return false;
  out.hasOptional = 0;
  // Fewer than four bytes left count as no second pair. The two fields then keep their old
  // contents, so hasOptional has to be tested before they are used.
  if (reader.getRemainingBytes() >= 4) {
    if (!reader.readU16(out.thirdValue) || !reader.readU16(out.fourthValue)) return false;
    out.hasOptional = 1;
  }
  return true;
}

bool decodeZamTag65(Reader& reader, ZamTag65Settings& out) {
  for (std::uint8_t& s : out.switches) {
    if (!readFlagByte(reader, s)) return false;
  }
  // Ten bits follow the switches, of which only the middle three are kept. The blocks after them
  // come in the order of their switches; switches[0] has no block.
  if (!reader.skipBits(2) || !reader.readBits(out.value, 3) || !reader.skipBits(5)) return false;
  if (out.switches[1]) {
    for (std::uint32_t& v : out.pose) {
      if (!reader.readU32(v)) return false;
    }
  }
  if (out.switches[2] && !(reader.readU32(out.scales[0]) && reader.readU32(out.scales[1]))) {
    return false;
  }
  if (out.switches[3] && !(reader.readU32(out.fourth[0]) && reader.readU32(out.fourth[1]))) {
    return false;
  }
  if (out.switches[4] && !(reader.readU32(out.lens[0]) && reader.readU32(out.lens[1]))) {
    return false;
  }
  return true;
}

bool decodeZamTag66(Reader& reader, ZamTag66Settings& out) {
  if (!readFlagByte(reader, out.switchA) || !readFlagByte(reader, out.switchB)) return false;
  reader.alignToByte();
  if (out.switchA) {
    for (std::uint32_t& v : out.groupA) {
      if (!reader.readU32(v)) return false;
    }
  }
  // The second group takes 4 + 8 + 8 + 4 = 24 bytes and follows the first group directly, or the
  // switch byte if that group is off.
  if (out.switchB) {
    return reader.readU32(out.firstB) && reader.readU64(out.secondB) &&
           reader.readU64(out.thirdB) && reader.readU32(out.fourthB);
  }
  return true;
}

bool decodeZamTag69(Reader& reader, ZamTag69Settings& out) {
  for (std::uint8_t& s : out.switches) {
    if (!readFlagByte(reader, s)) return false;
  }
  reader.alignToByte();
  if (!reader.readU16(out.value)) return false;
  out.hasOptional = 0;
  // The optional values are taken all together or not at all: with nine bytes left none is read,
  // and the call still succeeds.
  if (reader.getRemainingBytes() >= 10) {
    for (std::uint16_t& v : out.optional) {
      if (!reader.readU16(v)) return false;
    }
    out.hasOptional = 1;
  }
  return true;
}

bool decodeZamTag71(Reader& reader, std::uint8_t& out) {
  if (!readFlagByte(reader, out)) return false;
  reader.alignToByte();
  return true;
}

bool decodeZamSettingsObjectBasedZAM(Reader& reader, SettingsObjectBasedZAM& out) {
  return reader.readU16(out.imageWidth) && reader.readU16(out.imageHeight);
}

bool decodeZamLensSettings(Reader& reader, ZamLensSettings& out) {
  for (std::uint8_t& s : out.switches) {
    if (!readFlagByte(reader, s)) return false;
  }
  reader.alignToByte();
  // The wire order differs from the switch order: the value of switches[2] comes first, three bits
  // in a byte of its own, and then the blocks of switches 0, 1, 3 and 4.
  if (out.switches[2]) {
    if (!reader.readBits(out.value, 3)) return false;
    reader.alignToByte();
  }
  if (out.switches[0] && !(reader.readU32(out.lens[0]) && reader.readU32(out.lens[1]))) {
    return false;
  }
  if (out.switches[1] && !reader.readU32(out.second)) return false;
  if (out.switches[3] && !(reader.readU32(out.fourth[0]) && reader.readU32(out.fourth[1]))) {
    return false;
  }
  if (out.switches[4] && !(reader.readU32(out.fifth[0]) && reader.readU32(out.fifth[1]))) {
    return false;
  }
  return true;
}

bool decodeZamTag79(Reader& reader, ZamTag79Settings& out) {
  std::uint8_t first = 0;
  if (!reader.readU8(first)) return false;
  // The top bit is the flag, the next two the value, and the low five are dropped: 0xA5 gives flag
  // 1 and value 1.
  out.flag = first >> 7;
  out.value = (first >> 5) & 3;
  return reader.readU16(out.wordValue) && reader.readU8(out.byteValue);
}

bool decodeZamTag81(Reader& reader, ZamTag81List& out) {
  std::uint8_t n = 0;
  out.count = 0;
  if (!reader.readU8(n)) return false;
  // Records past the limit are left unread and the call still succeeds, whereas
  // decodeZamPolygonList fails in that case.
  const unsigned kept = n < kZamTag81MaxRecords ? n : kZamTag81MaxRecords;
  for (unsigned r = 0; r < kept; ++r) {
    ZamTag81Record& record = out.records[r];
    record = ZamTag81Record();
    // Counted before it is parsed, so after a failure the last record may be incomplete.
    out.count = static_cast<std::uint8_t>(r + 1);
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    if (!reader.readU8(first) || !reader.readU8(second)) return false;
    // Seven bits allow up to 127 + 3 = 130 points. As in the polygon list, all are consumed and
    // the surplus is dropped, because the items begin only after the last point.
    const unsigned points = (first & 0x7Fu) + 3u;
    record.value = second >> 4;
    record.itemCount = second & 15;
    for (unsigned i = 0; i < points; ++i) {
      ZamPoint p;
      if (!readPoint(reader, p)) return false;
      if (i < kZamTag81MaxPoints) record.points[i] = p;
    }
    const unsigned countMinus3 = first & 0x7Fu;
    record.countMinus3 = static_cast<std::uint8_t>(
        countMinus3 > kZamPolygonMaxCountField ? kZamPolygonMaxCountField : countMinus3);
    // The writer serves as a bounded cursor over the record's item area. Headers and data are
    // packed without gaps, which is the form encodeZamTag81 walks through.
    C_VCDBitStreamWriter items(record.items, sizeof record.items);
    for (unsigned i = 0; i < record.itemCount; ++i) {
      std::uint8_t header = 0;
      if (!reader.readU8(header) || !items.writeByte(header)) return false;
      // The low four bits are the number of data bytes, so an item takes 1 to 16 bytes. The upper
      // four are kept in the stored header.
      const unsigned length = header & 15u;
      // The data is copied straight from the reader's buffer, so both the room left and the bytes
      // left are tested before the pointer is used. The reader is then moved past them separately.
      if (length > items.getRemainingBytes() || reader.getRemainingBytes() < length) return false;
      if (!items.writeBytes(reader.getCurrentPointer(), length) || !reader.skipBytes(length)) {
        return false;
      }
    }
  }
  return true;
}
