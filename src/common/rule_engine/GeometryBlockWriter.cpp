/*
 * Turns the values collected in a builder into one encoded record. A caller fills them in through
 * Values or the Add and Set helpers, then calls the Write method for the kind of record it wants.
 * That method copies the values its record needs into a local record, converting degrees,
 * percentages and sizes to small integers on the way, and writeBlock encodes it and passes the
 * bytes to the component. Since the values are reset even when a write fails, a retry has to
 * collect them all again.
 */
#include "common/rule_engine/GeometryBlockWriter.h"

#include <cmath>
#include <cstring>

#include "common/evtmgr/ParserNumber.h"
#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/vcd/config/ZAMConfigEncoder.h"

namespace {

// Encodes one record into a fresh block and hands it to the writer.
template <typename Encode>
bool writeBlock(C_VCDGeometryComponentIfc* writer, Encode&& encode) {
  // The block lives on this stack frame, so its bytes are valid only during the configure call.
  // Only the encoded length is passed on, not the full buffer size, and a refusal by the encoder
  // ends the write before the component is touched.
  if (!writer) return false;
  std::uint8_t block[C_GeometryBlockWriter::kBlockSize];
  C_ZAMConfigEncoder encoder(block, sizeof block);
  if (!encoder.beginConfiguration(C_GeometryBlockWriter::kBlockVersion)) return false;
  if (!encode(encoder)) return false;
  return writer->configure(block, encoder.getStream()->getLength());
}

float clampFloat(float value, float low, float high) {
  // NaN fails both comparisons below and would pass through unchanged, so it is mapped to the
  // lower limit first.
  if (std::isnan(value)) return low;
  return value < low ? low : (value > high ? high : value);
}

}  // namespace

std::uint8_t C_GeometryBlockWriter::angleToByte(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  // Reduced by whole turns in degrees, not radians: the detour through 2 pi loses the last bit
  // and puts an angle of exactly k/256 turn beyond the first turn (405 degrees) one step low.
  const double turn = degrees - std::floor(degrees / 360.0) * 360.0;
  // 405 degrees leaves 45, which gives 32; -90 becomes 270 and gives 192. The mask matters for a
  // tiny negative angle: adding 360 can round to exactly 360, which gives 256 and has to wrap to
  // 0.
  return static_cast<std::uint8_t>(clampToUInt32(turn * 256.0 / 360.0) & 0xFFu);
}

// The distance of the new point is not touched here, so it stays at its default of 0 until
// SetLastDistance is called, which has to happen before the next point is added.
bool C_GeometryBlockWriter::AddPoint(std::uint16_t x, std::uint16_t y) {
  if (m_values.pointCount >= T_GeometryValues::kMaxPoints) return false;
  m_values.x[m_values.pointCount] = x;
  m_values.y[m_values.pointCount] = y;
  ++m_values.pointCount;
  return true;
}

bool C_GeometryBlockWriter::SetLastDistance(std::uint16_t distance) {
  if (m_values.pointCount == 0) return false;
  m_values.distance[m_values.pointCount - 1] = distance;
  return true;
}

bool C_GeometryBlockWriter::AddColour(std::uint32_t bin, std::uint32_t weight) {
  if (bin >= static_cast<std::uint32_t>(T_GeometryValues::kHsvBins)) return false;
  // The weight is tested alone first because the sum is 32 bits wide and could wrap: 200 +
  // 0xFFFFFFFF would come out as 199 and pass the second test.
  if (weight > 255u || m_values.bins[bin] + weight > 255u) return false;
  m_values.bins[bin] = static_cast<std::uint8_t>(m_values.bins[bin] + weight);
  return true;
}

bool C_GeometryBlockWriter::WriteLine(C_VCDGeometryComponentIfc* writer) {
  LineSettings r;
  r.id = m_values.number;
  r.debounceTime = m_values.debounceTicks;
  r.direction = m_values.direction;
  r.pointCount = m_values.pointCount;
  // The builder holds up to 32 points for any geometry, so the copy also stops at the limit of
  // this record type. The count handed to the encoder is the collected one.
  for (int i = 0; i < m_values.pointCount && i < static_cast<int>(kZamLinePoints); ++i) {
    r.x[i] = m_values.x[i];
    r.y[i] = m_values.y[i];
  }
  const bool ok = writeBlock(writer, [&](C_ZAMConfigEncoder& e) { return e.encodeLineSettings(r); });
  Reset();
  return ok;
}

bool C_GeometryBlockWriter::WriteField(C_VCDGeometryComponentIfc* writer) {
  ImageArea r;
  r.id = m_values.number;
  r.debounceTime = m_values.debounceTicks;
  // Object set and set relation share one byte; bits above the low eight are dropped.
  r.objectSet = static_cast<std::uint8_t>((m_values.objectSet | m_values.setRelation) & 0xFFu);
  r.secondOption = 0;
  r.pointCount = m_values.pointCount;
  for (int i = 0; i < m_values.pointCount && i < static_cast<int>(kZamFieldMaxPoints); ++i) {
    r.x[i] = m_values.x[i];
    r.y[i] = m_values.y[i];
  }
  const bool ok = writeBlock(writer, [&](C_ZAMConfigEncoder& e) { return e.encodeImageArea(r); });
  Reset();
  return ok;
}

bool C_GeometryBlockWriter::WriteRoute(C_VCDGeometryComponentIfc* writer) {
  TrackSettings r;
  r.id = m_values.number;
  r.debounceTime = m_values.debounceTicks;
  r.directionMode = m_values.direction;
  r.minCoverage = m_values.minPercentage;
  r.maxGap = m_values.maxGap;
  r.pointCount = m_values.pointCount;
  for (int i = 0; i < m_values.pointCount && i < static_cast<int>(kZamRouteMaxPoints); ++i) {
    r.x[i] = m_values.x[i];
    r.y[i] = m_values.y[i];
    // The per-point distances become the corridor widths; the line and field records do not carry
    // them.
    r.width[i] = m_values.distance[i];
  }
  const bool ok = writeBlock(writer, [&](C_ZAMConfigEncoder& e) { return e.encodeTrackSettings(r); });
  Reset();
  return ok;
}

// Uses only the number, ticks and radius; points collected before this call are dropped by the
// reset.
bool C_GeometryBlockWriter::WriteLoitering(C_VCDGeometryComponentIfc* writer) {
  LoiterintSettings r;
  r.id = m_values.number;
  r.time = m_values.loiteringTicks;
  r.radius = m_values.loiteringRadius;
  const bool ok =
      writeBlock(writer, [&](C_ZAMConfigEncoder& e) { return e.encodeLoiteringSettings(r); });
  Reset();
  return ok;
}

bool C_GeometryBlockWriter::WriteFlowDetector(C_VCDGeometryComponentIfc* writer) {
  FlowDetector r;
  r.id = m_values.number;
  r.fieldId = m_values.detectorField;
  r.direction1 = angleToByte(m_values.direction1);
  r.direction2 = angleToByte(m_values.direction2);
  // A range is a half-width, so it is limited to 180 degrees before conversion. The default of 180
  // becomes 128, half a turn; without the limit, 360 would wrap to 0 and turn the widest range
  // into the narrowest.
  r.range1 = angleToByte(clampFloat(m_values.range1, 0.0f, 180.0f));
  r.range2 = angleToByte(clampFloat(m_values.range2, 0.0f, 180.0f));
  r.minSpeed = clampToUInt16(m_values.velocityLow < 0.0f ? 0.0 : m_values.velocityLow);
  r.maxSpeed = clampToUInt16(m_values.velocityHigh > 80.0f ? 80.0 : m_values.velocityHigh);
  r.minPercentage = clampToUInt8(clampFloat(m_values.activityLow, 0.0f, 100.0f));
  r.maxPercentage = clampToUInt8(clampFloat(m_values.activityHigh, 0.0f, 100.0f));
  r.counterFlowWindow = clampToUInt16(clampFloat(m_values.counterFlow, 0.0f, 1024.0f));
  const bool ok = writeBlock(writer, [&](C_ZAMConfigEncoder& e) { return e.encodeFlowDetector(r); });
  Reset();
  return ok;
}

bool C_GeometryBlockWriter::WriteMotionDetector(C_VCDGeometryComponentIfc* writer) {
  ZamMotionDetectorSettings r;
  r.id = m_values.number;
  r.fieldId = m_values.detectorField;
  r.minPercentage = clampToUInt8(clampFloat(m_values.activityLow, 0.0f, 100.0f));
  r.maxPercentage = clampToUInt8(clampFloat(m_values.activityHigh, 0.0f, 100.0f));
  // Sizes are scaled to 1/256 percent: 100 percent gives 25600, which fits 16 bits. Half a unit is
  // added before the conversion here, while WriteBestFaceDetector scales without it, so the two
  // are not interchangeable.
  r.minSize = clampToUInt16(static_cast<double>(m_values.sizeLow) * 256.0 + 0.5);
  r.maxSize = clampToUInt16(static_cast<double>(m_values.sizeHigh) * 256.0 + 0.5);
  const bool ok = writeBlock(writer, [&](C_ZAMConfigEncoder& e) { return e.encodeMotionDetector(r); });
  Reset();
  return ok;
}

bool C_GeometryBlockWriter::WriteBestFaceDetector(C_VCDGeometryComponentIfc* writer) {
  BestFaceDetector r;
  r.id = m_values.number;
  r.fieldId = m_values.detectorField;
  r.firstThreshold = clampToUInt16(m_values.minConfidence);
  r.secondThreshold = clampToUInt16(m_values.minScore);
  r.minFaceSize = clampToUInt16(static_cast<double>(m_values.sizeLow) * 256.0);
  r.maxFaceSize = clampToUInt16(static_cast<double>(m_values.sizeHigh) * 256.0);
  const bool ok = writeBlock(writer, [&](C_ZAMConfigEncoder& e) {
    return e.encodeZAMConfigBestFaceDetector(r);
  });
  Reset();
  return ok;
}

bool C_GeometryBlockWriter::WriteCrowdDensityEstimator(C_VCDGeometryComponentIfc* writer) {
  CrowdDensityEstimator r;
  r.id = m_values.number;
  // The field number has only one byte in this record; larger numbers saturate at 255 instead of
  // wrapping to another field's number.
  r.crowdField = static_cast<std::uint8_t>(m_values.detectorField > 255 ? 255 : m_values.detectorField);
  r.minLevel = clampToUInt8(m_values.activityLow);
  r.maxLevel = clampToUInt8(m_values.activityHigh);
  // Debouncing wins when both times are set: 10 debounce and 50 smoothing ticks give mode 0 with
  // time 10. With neither set, mode and time keep the record's defaults.
  if (m_values.debounceTicks > 0) {
    r.mode = 0;  // immediate
    r.time = m_values.debounceTicks;
  } else if (m_values.smoothingTicks > 0) {
    r.mode = 1;  // averaged
    r.time = m_values.smoothingTicks;
  }
  const bool ok =
      writeBlock(writer, [&](C_ZAMConfigEncoder& e) { return e.encodeCrowdDensityEstimator(r); });
  Reset();
  return ok;
}

bool C_GeometryBlockWriter::WriteColourHistogram(C_VCDGeometryComponentIfc* writer) {
  ZamColorSettings r;
  r.id = m_values.number;
  r.similarity = m_values.similarity;
  r.otherShare = m_values.outlier;
  // The weights are rescaled to shares of 255: 100 and 200 become 85 and 170. The division
  // truncates, so four equal weights give 63 each, 252 in total, and a weight of 1 in a sum of 300
  // becomes 0. Without any colour the sum is 0, and the test avoids dividing by it.
  std::uint32_t sum = 0;
  for (std::uint8_t bin : m_values.bins) sum += bin;
  for (int i = 0; i < T_GeometryValues::kHsvBins; ++i) {
    r.bins[i] = sum > 0 ? static_cast<std::uint8_t>(m_values.bins[i] * 255u / sum) : std::uint8_t{0};
  }
  const bool ok = writeBlock(writer, [&](C_ZAMConfigEncoder& e) { return e.encodeColorSettings(r); });
  Reset();
  return ok;
}

void C_CounterBlockWriter::SetName(const char* text) {
  // Clearing the whole array removes a longer earlier name and provides the terminator, since the
  // loop never writes the last byte. A null text therefore leaves an empty name.
  std::memset(m_values.name, 0, sizeof m_values.name);
  if (!text) return;
  for (std::size_t i = 0; i + 1 < sizeof m_values.name && text[i]; ++i) m_values.name[i] = text[i];
}

bool C_CounterBlockWriter::WriteCounter(C_VCDGeometryComponentIfc* writer) {
  ZAMConfig_CounterSettingsTag r;
  r.id = m_values.number;
  r.values[0] = m_values.eventValue;
  r.values[1] = m_values.limitLow;
  r.values[2] = m_values.limitHigh;
  r.values[3] = m_values.external;
  r.values[4] = m_values.mode;
  // Reads as many bytes as the record's name has, so that array must not be larger than the
  // builder's 64 bytes.
  std::memcpy(r.name, m_values.name, sizeof r.name);
  const bool ok = writeBlock(writer, [&](C_ZAMConfigEncoder& e) { return e.encodeCounterSettings(r); });
  Reset();
  return ok;
}
