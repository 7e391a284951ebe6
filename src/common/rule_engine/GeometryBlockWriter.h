// The builders of the configuration records that a compiled script writes into the world
// state's geometry component: one record per geometry, detector or counter definition, written
// as a small configuration block (version 123, one tag entry, no end entry) through the
// configuration encoder and handed to the component's configure. After every write, successful
// or not, the builder returns to its defaults.
#pragma once

#include <cstdint>

class C_VCDGeometryComponentIfc;

// Values collected for one geometry or detector definition, with their defaults.
struct T_GeometryValues {
  static constexpr int kMaxPoints = 32;
  static constexpr int kHsvBins = 192;

  std::uint16_t number = 0;
  std::uint8_t direction = 0;
  std::uint8_t pointCount = 0;
  std::uint16_t x[kMaxPoints] = {};
  std::uint16_t y[kMaxPoints] = {};
  std::uint16_t distance[kMaxPoints] = {};  // route corridor widths
  std::uint8_t maxGap = 0;
  std::uint8_t minPercentage = 0;
  std::uint32_t debounceTicks = 0;
  std::uint32_t smoothingTicks = 0;
  std::uint32_t objectSet = 0;
  std::uint32_t setRelation = 0;
  std::uint16_t loiteringRadius = 0;
  std::uint32_t loiteringTicks = 0;
  float direction1 = 0.0f;  // flow directions: centre and half-width in degrees
  float range1 = 180.0f;
  float direction2 = 0.0f;
  float range2 = 0.0f;
  float velocityLow = 0.0f;
  float velocityHigh = 80.0f;
  float activityLow = 0.0f;
  float activityHigh = 100.0f;
  float counterFlow = 0.0f;
  std::uint16_t detectorField = 0;
  float minConfidence = 0.0f;  // 32768 = 100 percent
  float minScore = 0.0f;
  float sizeLow = 0.0f;        // percent of the image area
  float sizeHigh = 100.0f;
  std::uint16_t similarity = 8000;  // 1/100 percent
  std::uint16_t outlier = 0;
  std::uint8_t bins[kHsvBins] = {};
};

class C_GeometryBlockWriter {
 public:
  // Version id of the component blocks.
  static constexpr std::uint32_t kBlockVersion = 123;
  // Room for the version and the largest record.
  static constexpr std::uint32_t kBlockSize = 512;

  T_GeometryValues& Values() { return m_values; }
  const T_GeometryValues& Values() const { return m_values; }
  // Back to the defaults.
  void Reset() { m_values = T_GeometryValues{}; }

  // Appends a point; false when 32 points are held already.
  bool AddPoint(std::uint16_t x, std::uint16_t y);
  // The corridor width of the last point; false without a point.
  bool SetLastDistance(std::uint16_t distance);
  // Adds a weight to a colour bin; false (nothing changes) when the bin would pass 255 or the
  // bin is not one of the 192.
  bool AddColour(std::uint32_t bin, std::uint32_t weight);

  // Each writes its record to `writer` (true when the encoder and the writer accept it) and
  // resets the builder.
  bool WriteLine(C_VCDGeometryComponentIfc* writer);
  bool WriteField(C_VCDGeometryComponentIfc* writer);
  bool WriteRoute(C_VCDGeometryComponentIfc* writer);
  bool WriteLoitering(C_VCDGeometryComponentIfc* writer);
  bool WriteFlowDetector(C_VCDGeometryComponentIfc* writer);
  bool WriteMotionDetector(C_VCDGeometryComponentIfc* writer);
  bool WriteBestFaceDetector(C_VCDGeometryComponentIfc* writer);
  bool WriteCrowdDensityEstimator(C_VCDGeometryComponentIfc* writer);
  bool WriteColourHistogram(C_VCDGeometryComponentIfc* writer);

  // A direction or range in degrees as 1/256 turns: (a mod 360) x 256 / 360, truncated
  // (0 for a value that is not finite).
  static std::uint8_t angleToByte(double degrees);

 private:
  T_GeometryValues m_values;
};

// Values of one counter definition, with their defaults.
struct T_CounterValues {
  std::uint16_t number = 0;
  std::uint32_t eventValue = 0;   // event kind << 16 | event number, 0 for an expression
  std::uint32_t limitLow = 0;
  std::uint32_t limitHigh = 0xFFFFFFFFu;
  std::uint32_t external = 0;
  std::uint32_t mode = 0;
  char name[64] = {};
};

class C_CounterBlockWriter {
 public:
  T_CounterValues& Values() { return m_values; }
  const T_CounterValues& Values() const { return m_values; }
  void Reset() { m_values = T_CounterValues{}; }
  // Copies at most 63 characters of the text into the name.
  void SetName(const char* text);
  // Writes the counter record and resets the builder.
  bool WriteCounter(C_VCDGeometryComponentIfc* writer);

 private:
  T_CounterValues m_values;
};
