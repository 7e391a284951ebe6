/*
 * Writes configuration records as the payloads that the matching readers take apart, so field
 * order and widths have to change on both sides together. The shared mask, polygon and tamper-head
 * writers are combined into the larger payloads, and a caller of the mask writer pads to a byte
 * boundary itself. Values outside a checked limit or too wide for a checked bit field are refused,
 * while point counts of polygon-like records are capped. A refusal may come after earlier fields
 * were written, so output must be discarded on false.
 */
#include "common/vcd/config/ZAMConfigPayloadWriters.h"

#include <cstring>

#include "common/vcd/config/ZAMConfigUnits.h"
#include "common/vcd/stream/VCDTagWriter.h"

namespace {

using Writer = C_VCDBitStreamWriter;

// Four bytes, x before y, the order in which the readers take a coordinate pair.
bool writePoint(Writer& w, std::uint16_t x, std::uint16_t y) {
  return w.writeU16(x) && w.writeU16(y);
}

// A value in an n-bit field; false (nothing written) when it does not fit.
bool writeBitsFitting(Writer& w, std::uint32_t value, std::uint32_t n) {
  // A 7-bit field takes values up to 127. The test for 32 comes first because shifting a 32-bit 1
  // by 32 places is undefined.
  return (n >= 32 || value < (1u << n)) && w.writeBits(value, n);
}

// A debounce time (ticks) as 1/256 s in 16 bits; false when it does not fit.
bool writeDebounceTime(Writer& w, std::uint32_t ticks) {
  // The range is tested before the cast, which would otherwise cut off high bits and write a
  // different time.
  return ticks <= kZamMaxDebounceTicks && w.writeU16(static_cast<std::uint16_t>(zamTicksToTime(ticks)));
}

// Stops at the first failed write, so the values before it are already out. The array must hold at
// least `count` values.
bool writeU32s(Writer& w, const std::uint32_t* values, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    if (!w.writeU32(values[i])) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared records.

bool encodeZamMaskCells(Writer& writer, const SensitivityMask& mask) {
  // The size is checked before the cells are touched, since the loops below index the cell array
  // by it.
  if (!mask.hasValidSize()) return false;
  // Cell (x, y) is bit columns * y + x on the wire and in memory alike.
  const std::uint32_t count = mask.cellCount();
  // Testing the room for all cells at once keeps a partial mask out of a buffer that is too small.
  if (writer.getRemainingBits() < count) return false;
  const std::uint32_t whole = count / 8;
  // The block write needs a byte boundary and is left out for grids of fewer than eight cells,
  // which have no whole byte.
  if (writer.isByteAligned()) {
    if (whole != 0 && !writer.writeBytes(mask.cells, whole)) return false;
  } else {
    for (std::uint32_t i = 0; i < whole; ++i) {
      if (!writer.writeBits(mask.cells[i], 8)) return false;
    }
  }
  // With 13 cells, whole is 1 and rest is 5: cells[1] is shifted right by 3 and its top five bits
  // are written. The low three bits belong to no cell and stay out.
  const std::uint32_t rest = count % 8;
  return rest == 0 || writer.writeBits(static_cast<std::uint32_t>(mask.cells[whole]) >> (8 - rest), rest);
}

bool encodeZamSensitivityMask(Writer& writer, const SensitivityMask& mask) {
  // decodeZamSensitivityMask hands these six bytes to setHeader as one block, so their order must
  // not change.
  const std::uint8_t header[kZamMaskHeaderSize] = {mask.columns,    mask.rows,
                                                   mask.cellWidth,  mask.cellHeight,
                                                   mask.offsetX,    mask.offsetY};
  // The size test comes before the header, so a refused mask writes nothing at all.
  return mask.hasValidSize() && writer.writeBytes(header, sizeof header) &&
         encodeZamMaskCells(writer, mask);
}

bool encodeZamPolygonList(Writer& writer, const ZamPolygonList& list) {
  if (list.count > kZamMaxPolygons) return false;
  if (!writer.writeU8(list.count)) return false;
  for (unsigned p = 0; p < list.count; ++p) {
    const ZamPolygon& polygon = list.polygons[p];
    // The capped count is used both for the field and for the loop below, so the number announced
    // and the points written agree.
    const unsigned countMinus3 = polygon.countMinus3 > kZamPolygonMaxCountField
                                     ? kZamPolygonMaxCountField
                                     : polygon.countMinus3;
    // These fields fill 16 bits, which keeps the points on byte boundaries. A value above 127 is
    // refused, but by then the fields before it have been written.
    if (!writer.writeFlag(polygon.firstFlag) || !writer.writeFlag(polygon.secondFlag) ||
        !writer.writeBits(countMinus3, 6) || !writer.writeFlag(polygon.thirdFlag) ||
        !writeBitsFitting(writer, polygon.value, 7)) {
      return false;
    }
    for (unsigned i = 0; i < countMinus3 + 3; ++i) {
      if (!writePoint(writer, polygon.points[i].x, polygon.points[i].y)) return false;
    }
  }
  return true;
}

// `withThird` has to match what the reader of the same tag passes, because the bytes do not show
// whether the third setting is there. Only tag 1 goes without it.
bool encodeZamTamperHead(Writer& writer, const ZamTamperHead& head, bool withThird) {
  return writer.writeU8(head.checkCount) && writer.writeBytes(head.checks, head.checkCount) &&
         writer.writeU8(head.firstSetting) && writer.writeU16(head.secondSetting) &&
         (!withThird || writer.writeU8(head.thirdSetting));
}

bool encodeZamMasksBody(Writer& writer, const ZamMasks& masks) {
  // Any kind other than 0 is written as 1. Both flags share one byte, whose rest is padding that
  // the reader skips by aligning.
  if (!writer.writeFlag(masks.kind != 0) || !writer.writeFlag(masks.hasExtra) ||
      !writer.alignToByte(false)) {
    return false;
  }
  if (masks.kind == 0) {
    // The cells may end inside a byte, and the extra values have to start on the next boundary,
    // where decodeZamMasksBody looks for them.
    if (!encodeZamSensitivityMask(writer, masks.mask) || !writer.alignToByte(false)) return false;
  } else if (!encodeZamPolygonList(writer, masks.polygons)) {
    return false;
  }
  return !masks.hasExtra || writePoint(writer, masks.extraValues[0], masks.extraValues[1]);
}

// ---------------------------------------------------------------------------------------------
// Camera parameters.

bool zamFocalValuesOfScales(const ZamCameraParameters& r, std::uint32_t& horizontal, std::uint32_t& vertical) {
  horizontal = vertical = 0;
  if (r.horizontalScale == 0 && r.verticalScale == 0) return true;
  const bool pair = r.horizontalScale != 0 && r.verticalScale != 0 && r.imageWidth != 0 && r.imageHeight != 0;
  return pair && zamFocalFromScale(r.imageWidth, r.horizontalScale, horizontal) &&
         zamFocalFromScale(r.imageHeight, r.verticalScale, vertical);
}

// Gives the record the scales it would have after being written as tag 0 and read back, rounding
// included. The focal values go into locals first, so a refused record is not changed.
bool zamScalesThroughFocalValues(ZamCameraParameters& r) {
  std::uint32_t horizontal = 0, vertical = 0;
  if (!zamFocalValuesOfScales(r, horizontal, vertical)) return false;
  r.horizontalScale = zamScaleFromFocal(r.imageWidth, horizontal);
  r.verticalScale = zamScaleFromFocal(r.imageHeight, vertical);
  return true;
}

// Written as the reader reads it back. The focal values (16.16 pixels) stand for the two scales
// (8.24); the reader takes them only as a pair of non-zero values. A record without scales
// writes both focal values as 0, which reads back as no scales; a record with both scales
// needs both image sides to give focal values. Any other record (one scale of 0, or scales
// over an image side of 0) would lose its scales on the way back and is refused, as is a scale
// without a 32-bit focal value. The mask follows when the record has one; without it the entry
// ends after the focal values, which reads back as a record without a mask.
bool encodeZamCameraParametersV1(Writer& writer, const ZamCameraParameters& r) {
  std::uint32_t horizontal = 0, vertical = 0;
  // Done before the first write, so a record refused for its scales leaves the writer as it was.
  if (!zamFocalValuesOfScales(r, horizontal, vertical)) return false;
  return writer.writeU16(r.imageWidth) && writer.writeU16(r.imageHeight) &&
         writer.writeU16(r.firstExtra) && writer.writeU16(r.secondExtra) &&
         writer.writeU32(r.tilt) && writer.writeU32(r.roll) && writer.writeU32(r.cameraHeight) &&
         writer.writeU32(horizontal) && writer.writeU32(vertical) &&
         ((r.flags & kZamCameraHasMask) == 0 || (encodeZamSensitivityMask(writer, r.mask) && writer.alignToByte(false)));
}

bool encodeZamCameraParameters36(Writer& writer, const ZamCameraParameters& r) {
  if (!writer.writeU16(r.imageWidth) || !writer.writeU16(r.imageHeight) ||
      !writer.writeU16(r.firstExtra) || !writer.writeU16(r.secondExtra) ||
      !writer.writeU8(r.flags)) {
    return false;
  }
  // The padding matters here because the 16-bit section length follows the mask directly.
  if ((r.flags & kZamCameraHasMask) &&
      !(encodeZamSensitivityMask(writer, r.mask) && writer.alignToByte(false))) {
    return false;
  }
  const bool optional = (r.cameraFlags & kZamCameraHasOptional) != 0;
  // The length counts its own two bytes: 2 + 5 * 4 + 1 + 4 * 4 = 39, and four optional values add
  // 16 to make 55. A change to the fields of this section has to change both numbers.
  if (!writer.writeU16(optional ? 55 : 39) || !writer.writeU32(r.tilt) ||
      !writer.writeU32(r.roll) || !writer.writeU32(r.cameraHeight) ||
      !writer.writeU32(r.horizontalScale) || !writer.writeU32(r.verticalScale) ||
      !writer.writeU8(r.cameraFlags)) {
    return false;
  }
  // The optional values must come before the trailing ones; the reader expects them there whenever
  // the flag is set.
  if (optional && !writeU32s(writer, r.optionalValues, 4)) return false;
  return writeU32s(writer, r.trailingValues, 4);
}

// ---------------------------------------------------------------------------------------------
// Tamper settings and masks.

bool encodeZamTamper1(Writer& writer, const ZamTamperSettings& r) {
  // The grid size is not written. Whoever reads this payload must already hold the same columns
  // and rows, or the cells will land in the wrong places.
  return encodeZamTamperHead(writer, r.head, false) && encodeZamMaskCells(writer, r.mask) &&
         writer.alignToByte(false);
}

bool encodeZamTamper18(Writer& writer, const ZamTamperSettings& r) {
  if (!encodeZamTamperHead(writer, r.head, true) || !writer.writeU8(r.mask.columns) ||
      !writer.writeU8(r.mask.rows) || !encodeZamMaskCells(writer, r.mask) ||
      !writer.alignToByte(false)) {
    return false;
  }
  const std::uint8_t grid[4] = {r.mask.cellWidth, r.mask.cellHeight, r.mask.offsetX,
                                r.mask.offsetY};
  // The default grid is left out and decodeZamTamper18 puts it back. That works only if the
  // payload ends here, since the reader decides by the bytes left. A grid that differs in a single
  // byte is written in full.
  if (std::memcmp(grid, kZamTag18DefaultGrid, sizeof grid) == 0) return true;
  return writer.writeBytes(grid, sizeof grid);
}

bool encodeZamTamper73(Writer& writer, const ZamTamperPolygonSettings& r) {
  // No alignment is needed between the parts, as the head is made of whole bytes.
  return encodeZamTamperHead(writer, r.head, true) && encodeZamPolygonList(writer, r.polygons);
}

bool encodeZamTamper78(Writer& writer, const ZamTamperCombinedSettings& r) {
  return encodeZamTamperHead(writer, r.head, true) && encodeZamMasksBody(writer, r.masks);
}

bool encodeZamSettingsBlockBasedVMD(Writer& writer, const SettingsBlockBasedVMD& r) {
  // The padding after the mask completes the last byte; encodeZamSensitivityMask itself stops at
  // the last cell bit.
  return writer.writeU16(r.imageWidth) && writer.writeU16(r.imageHeight) &&
         writer.writeU8(r.firstSetting) && writer.writeU16(r.secondSetting) &&
         writer.writeU16(r.thirdSetting) && encodeZamSensitivityMask(writer, r.mask) &&
         writer.alignToByte(false);
}

bool encodeZamSettingsCrowdAnalysis(Writer& writer, const SettingsCrowdAnalysis& r) {
  return writer.writeU16(r.imageWidth) && writer.writeU16(r.imageHeight) &&
         writer.writeU32(0) && encodeZamSensitivityMask(writer, r.mask) &&
         writer.alignToByte(false);
}

// ---------------------------------------------------------------------------------------------
// Script and geometry.

bool encodeZamScriptRecord(Writer& writer, const ZamScriptRecord& r) {
  // The data length is tested but not written. A reader has to derive it from the payload length
  // less the four bytes in front of the data.
  if (r.dataLength > kZamScriptDataMax) return false;
  return writer.writeU8(r.language) && writer.writeU16(r.value) && writer.writeU8(r.encoding) &&
         (r.dataLength == 0 || writer.writeBytes(r.data, r.dataLength));
}

bool encodeZamImageArea(Writer& writer, const ImageArea& r) {
  // Stricter than the reader, which has no lower limit. Testing before the first write keeps a
  // refused area out of the buffer.
  if (r.pointCount < kZamFieldMinPoints || r.pointCount > kZamFieldMaxPoints) return false;
  // Eight fixed bytes, then four per point. The last fixed byte is written as 0 whatever the
  // record's reserved field holds.
  if (!writer.writeU16(r.id) || !writeDebounceTime(writer, r.debounceTime) ||
      !writer.writeU8(r.objectSet) || !writer.writeU8(r.secondOption) ||
      !writer.writeU8(r.pointCount) || !writer.writeU8(0)) {
    return false;
  }
  for (unsigned i = 0; i < r.pointCount; ++i) {
    if (!writePoint(writer, r.x[i], r.y[i])) return false;
  }
  return true;
}

bool encodeZamLineSettings(Writer& writer, const LineSettings& r) {
  if (r.pointCount != kZamLinePoints) return false;
  // Exactly two points are written here without a loop, so kZamLinePoints has to be 2 for the
  // written count to match them.
  return writer.writeU16(r.id) && writeDebounceTime(writer, r.debounceTime) &&
         writer.writeU8(r.direction) && writer.writeU8(r.pointCount) && writer.writeU16(0) &&
         writePoint(writer, r.x[0], r.y[0]) && writePoint(writer, r.x[1], r.y[1]);
}

bool encodeZamTrackSettings(Writer& writer, const TrackSettings& r) {
  // Routes have their own limits, tested before anything is written. Each point then takes six
  // bytes, its width following x and y.
  if (r.pointCount < kZamRouteMinPoints || r.pointCount > kZamRouteMaxPoints) return false;
  if (!writer.writeU16(r.id) || !writeDebounceTime(writer, r.debounceTime) ||
      !writer.writeU8(r.directionMode) || !writer.writeU8(r.maxGap) ||
      !writer.writeU8(r.minCoverage) || !writer.writeU8(r.pointCount)) {
    return false;
  }
  for (unsigned i = 0; i < r.pointCount; ++i) {
    if (!writePoint(writer, r.x[i], r.y[i]) || !writer.writeU16(r.width[i])) return false;
  }
  return true;
}

bool encodeZamLoiteringSettings(Writer& writer, const LoiterintSettings& r) {
  // This is the 8-byte form with the time in ticks, so a time that is not a whole number of
  // seconds survives. The reader tells it from the 6-byte form by its length.
  return writer.writeU16(r.id) && writer.writeU32(r.time) && writer.writeU16(r.radius);
}

bool encodeZamFlowDetector(Writer& writer, const FlowDetector& r) {
  // The same 16 bytes, in the same order, as decodeZAMConfigFlowDetector reads; no field is
  // checked for its range.
  return writer.writeU16(r.id) && writer.writeU16(r.fieldId) && writer.writeU8(r.direction1) &&
         writer.writeU8(r.range1) && writer.writeU8(r.direction2) && writer.writeU8(r.range2) &&
         writer.writeU16(r.minSpeed) && writer.writeU16(r.maxSpeed) &&
         writer.writeU8(r.minPercentage) && writer.writeU8(r.maxPercentage) &&
         writer.writeU16(r.counterFlowWindow);
}

bool encodeZamMotionDetector(Writer& writer, const ZamMotionDetectorSettings& r) {
  return writer.writeU16(r.id) && writer.writeU16(r.fieldId) &&
         writer.writeU8(r.minPercentage) && writer.writeU8(r.maxPercentage) &&
         writer.writeU16(r.minSize) && writer.writeU16(r.maxSize);
}

bool encodeZamBestFaceDetector(Writer& writer, const BestFaceDetector& r) {
  return writer.writeU16(r.id) && writer.writeU16(r.fieldId) &&
         writer.writeU16(r.firstThreshold) && writer.writeU16(r.secondThreshold) &&
         writer.writeU16(r.minFaceSize) && writer.writeU16(r.maxFaceSize);
}

bool encodeZamTag13(Writer& writer, const ZamTag13Settings& r) {
  return writer.writeU16(r.value) && writer.writeU8(r.byteValue);
}

bool encodeZamCounterSettings(Writer& writer, const ZAMConfig_CounterSettingsTag& r) {
  // The name is written at its full size however short the text is, because the reader refuses any
  // payload without exactly that many bytes left.
  return writer.writeU16(r.id) && writeU32s(writer, r.values, 5) &&
         writer.writeBytes(r.name, kZamCounterNameSize);
}

bool encodeZamColorHistogramSettings(Writer& writer, const ZamColorHistogramSettings& r) {
  // The histogram has to stay last: on reading, everything after it is skipped as part of the
  // rest.
  return writer.writeU16(r.id) && writer.writeU16(r.firstValue) &&
         writer.writeU16(r.secondValue) && encodeVCDColorHistogram(&writer, r.bins, r.extraBins);
}

bool encodeZamColorSettings(Writer& writer, const ZamColorSettings& r) {
  return writer.writeU16(r.id) && writer.writeU16(r.similarity) &&
         writer.writeU16(r.otherShare) && encodeVCDHSVHistogram(&writer, r.bins);
}

bool encodeZamHSVHistogramSettings(Writer& writer, const HSVHistogramSettings& r) {
  if (r.count == 0) return false;  // the count includes itself
  // A count of 4 is followed by three limits, and a count of 1 stands alone. Zero is refused above
  // because count - 1u would wrap.
  return writer.writeU8(r.count) && (r.count == 1 || writer.writeBytes(r.limits, r.count - 1u));
}

bool encodeZamCrowdFields(Writer& writer, const ZamCrowdDensityEstimatorSettings& r) {
  // fromTag34 is not consulted, so the bytes are the same for either tag.
  if (r.count > kZamCrowdMaxFields) return false;
  if (!writer.writeU8(r.count)) return false;
  for (unsigned f = 0; f < r.count; ++f) {
    const unsigned points = r.pointCount[f];
    // Fewer than three points cannot be expressed, since the field holds the count minus 3 and
    // would wrap below 0.
    if (points < 3 || points > kZamCrowdFieldMaxPoints) return false;
    // The top bit is set for a disabled field, the inverse of `enabled`: a disabled field with
    // four points gives 0x80 | 1 = 0x81, an enabled one 0x01.
    const std::uint8_t header = static_cast<std::uint8_t>((r.enabled[f] ? 0 : 0x80) | (points - 3));
    if (!writer.writeU8(header)) return false;
    for (unsigned i = 0; i < points; ++i) {
      if (!writePoint(writer, r.x[f][i], r.y[f][i])) return false;
    }
  }
  return true;
}

bool encodeZamCrowdDensityEstimator(Writer& writer, const CrowdDensityEstimator& r) {
  return writer.writeU16(r.id) && writer.writeU8(r.crowdField) && writer.writeU8(r.minLevel) &&
         writer.writeU8(r.maxLevel) && writer.writeU8(r.mode) && writer.writeU32(r.time);
}

// ---------------------------------------------------------------------------------------------
// Small settings.

// The extra bytes that the record holds, in order: none after the first one missing.
bool encodeZamAnalysisFlags(Writer& writer, const ZamAnalysisFlags& r) {
  if (!writer.writeU8(r.flags) || !writer.writeU16(r.value)) return false;
  // The flags themselves are not written; the reader infers them from the payload length of 3 to 6
  // bytes. Nothing may follow this payload in the same entry.
  if (!r.hasFirstExtra) return true;
  if (!writer.writeU8(r.firstExtra)) return false;
  if (!r.hasSecondExtra) return true;
  return writer.writeU8(r.secondExtra) && (!r.hasThirdExtra || writer.writeU8(r.thirdExtra));
}

bool encodeZamTag24(Writer& writer, const ZamTag24Settings& r) {
  return writer.writeU8(r.firstSetting) && writer.writeU8(r.secondSetting);
}

bool encodeZamFlowSettings(Writer& writer, const ZamFlowSettings& r) {
  // Each switch and its value fill 16 bits, so a value above 32767 is refused instead of spilling
  // into the switch.
  return writer.writeU8(r.value) && writer.writeFlag(r.firstSwitch) &&
         writeBitsFitting(writer, r.firstValue, 15) && writer.writeFlag(r.secondSwitch) &&
         writeBitsFitting(writer, r.secondValue, 15);
}

bool encodeZamDeviceCapabilities(Writer& writer, const ZamDeviceCapabilities& r) {
  if (!writer.writeU8(kZamCapabilityBytesWritten)) return false;
  // Every number from 1 up is written with its state, off ones included, so that reading also
  // turns off what is off here. Number 3 gives 7 when on and 6 when off.
  for (unsigned index = 1; index <= kZamCapabilityBytesWritten; ++index) {
    if (!writer.writeU8(static_cast<std::uint8_t>((index << 1) | (r.get(index) ? 1 : 0)))) {
      return false;
    }
  }
  return true;
}

bool encodeZamCalibrationElements(Writer& writer, const ZamCalibrationElementList& r) {
  // The count goes ahead of the elements on the wire, so a first pass finds it. With three slots
  // of which one is empty, the count written is 2.
  unsigned present = 0;
  for (unsigned i = 0; i < r.count(); ++i) {
    const ZamCalibrationElement* e = r.element(i);
    if (!e) continue;  // a slot whose allocation failed carries nothing
    // Testing kinds in this pass refuses a bad list before the first byte is written.
    if (e->kind < 1 || e->kind > 5) return false;
    ++present;
  }
  if (!writer.writeU8(r.fixedParameters) || !writer.writeU8(static_cast<std::uint8_t>(present))) {
    return false;
  }
  for (unsigned i = 0; i < r.count(); ++i) {
    const ZamCalibrationElement* e = r.element(i);
    // Must skip the same slots as the counting pass, or the count would not match the elements
    // that follow.
    if (!e) continue;
    if (!writer.writeU8(e->kind)) return false;
    for (unsigned p = 0; p < e->pointCount(); ++p) {
      if (!writePoint(writer, e->points[p].x, e->points[p].y)) return false;
    }
    // Kind 4 goes without its value, which decodeZamCalibrationElements fills in from a constant.
    if (e->kind != 4 && !writer.writeU32(e->value)) return false;
  }
  return writer.writeU8(r.sensorFormat);
}

// The byte goes out unchecked. decodeZamTag63 drops the top bit and refuses 1, so only 0 and 2 to
// 127 come back as they were.
bool encodeZamTag63(Writer& writer, std::uint8_t value) { return writer.writeU8(value); }

bool encodeZamTag64(Writer& writer, const ZamTag64Settings& r) {
  // The second pair has no marker of its own. The reader finds it by four more bytes being left,
  // so it must end the payload.
  return writer.writeU16(r.firstValue) && writer.writeU16(r.secondValue) &&
         (!r.hasOptional || (writer.writeU16(r.thirdValue) && writer.writeU16(r.fourthValue)));
}

bool encodeZamTag65(Writer& writer, const ZamTag65Settings& r) {
  for (std::uint8_t s : r.switches) {
    if (!writer.writeFlag(s)) return false;
  }
  // The two and five zero bits are the ones the reader skips around the 3-bit value. A value above
  // 7 is refused.
  if (!writer.writeBits(0, 2) || !writeBitsFitting(writer, r.value, 3) || !writer.writeBits(0, 5)) {
    return false;
  }
  // The blocks follow in the order of their switches, and a switch that is off leaves no gap.
  // switches[0] is written as a bit only.
  return (!r.switches[1] || writeU32s(writer, r.pose, 3)) &&
         (!r.switches[2] || writeU32s(writer, r.scales, 2)) &&
         (!r.switches[3] || writeU32s(writer, r.fourth, 2)) &&
         (!r.switches[4] || writeU32s(writer, r.lens, 2));
}

bool encodeZamTag66(Writer& writer, const ZamTag66Settings& r) {
  if (!writer.writeFlag(r.switchA) || !writer.writeFlag(r.switchB) || !writer.alignToByte(false)) {
    return false;
  }
  if (r.switchA && !writeU32s(writer, r.groupA, 4)) return false;
  // This group mixes widths, 4 + 8 + 8 + 4 bytes, so it is written field by field instead of
  // through writeU32s.
  return !r.switchB || (writer.writeU32(r.firstB) && writer.writeU64(r.secondB) &&
                        writer.writeU64(r.thirdB) && writer.writeU32(r.fourthB));
}

bool encodeZamTag69(Writer& writer, const ZamTag69Settings& r) {
  for (std::uint8_t s : r.switches) {
    if (!writer.writeFlag(s)) return false;
  }
  if (!writer.alignToByte(false) || !writer.writeU16(r.value)) return false;
  // The presence of the optional values shows only in the payload's length, so without them the
  // entry must end here.
  if (!r.hasOptional) return true;
  for (std::uint16_t v : r.optional) {
    if (!writer.writeU16(v)) return false;
  }
  return true;
}

bool encodeZamTag71(Writer& writer, std::uint8_t value) {
  // One flag bit, padded to a full byte.
  return writer.writeFlag(value) && writer.alignToByte(false);
}

bool encodeZamSettingsObjectBasedZAM(Writer& writer, const SettingsObjectBasedZAM& r) {
  return writer.writeU16(r.imageWidth) && writer.writeU16(r.imageHeight);
}

bool encodeZamLensSettings(Writer& writer, const ZamLensSettings& r) {
  for (std::uint8_t s : r.switches) {
    if (!writer.writeFlag(s)) return false;
  }
  if (!writer.alignToByte(false)) return false;
  // The value of switches[2] comes ahead of the blocks and gets a byte of its own. Without the
  // second padding the 32-bit values would start at bit 3.
  if (r.switches[2] && !(writeBitsFitting(writer, r.value, 3) && writer.alignToByte(false))) {
    return false;
  }
  // The order 0, 1, 3, 4 is the one decodeZamLensSettings reads; switches[2] was dealt with above.
  return (!r.switches[0] || writeU32s(writer, r.lens, 2)) &&
         (!r.switches[1] || writer.writeU32(r.second)) &&
         (!r.switches[3] || writeU32s(writer, r.fourth, 2)) &&
         (!r.switches[4] || writeU32s(writer, r.fifth, 2));
}

bool encodeZamTag79(Writer& writer, const ZamTag79Settings& r) {
  // The first byte is 1 + 2 + 5 bits: flag 1 and value 1 give 0xA0. A value above 3 is refused.
  return writer.writeFlag(r.flag) && writeBitsFitting(writer, r.value, 2) &&
         writer.writeBits(0, 5) && writer.writeU16(r.wordValue) && writer.writeU8(r.byteValue);
}

bool encodeZamTag81(Writer& writer, const ZamTag81List& r) {
  if (r.count > kZamTag81MaxRecords) return false;
  if (!writer.writeU8(r.count)) return false;
  for (unsigned n = 0; n < r.count; ++n) {
    const ZamTag81Record& record = r.records[n];
    const unsigned countMinus3 = record.countMinus3 > kZamPolygonMaxCountField
                                     ? kZamPolygonMaxCountField
                                     : record.countMinus3;
    // The items must fit the 64-byte area, as the reader demands.
    if (record.value > 15 || record.itemCount > 15) return false;
    // The record stores no total size, so it is found by walking the packed items from header to
    // header.
    unsigned itemBytes = 0;
    for (unsigned i = 0; i < record.itemCount; ++i) {
      // Tested before the header is read, because after a full area the next header would lie
      // outside it.
      if (itemBytes >= kZamTag81ItemBytes) return false;
      // The header counts as one byte and its low four bits give the data bytes: headers with
      // lengths 3 and 0 make 4 + 1 = 5 bytes.
      itemBytes += 1 + (record.items[itemBytes] & 15u);
      if (itemBytes > kZamTag81ItemBytes) return false;
    }
    // The top bit of the first byte is 0, since the capped count fits below it. The two 4-bit
    // fields share the second byte, so the points start on a byte boundary.
    if (!writer.writeU8(static_cast<std::uint8_t>(countMinus3)) ||
        !writer.writeBits(record.value, 4) || !writer.writeBits(record.itemCount, 4)) {
      return false;
    }
    for (unsigned i = 0; i < countMinus3 + 3; ++i) {
      if (!writePoint(writer, record.points[i].x, record.points[i].y)) return false;
    }
    // The items are stored in wire form, headers included, so one block copy is enough. It has to
    // come after the points, where the reader starts looking for the first header.
    if (itemBytes != 0 && !writer.writeBytes(record.items, itemBytes)) return false;
  }
  return true;
}
