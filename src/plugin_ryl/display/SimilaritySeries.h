#pragma once
// The evaluation of colour-comparison methods over the colour-image database: the interface of a
// method (HistogramSimilarity), the scores of one method over every record (SimilaritySeries)
// with their statistics, and the similarities of every record to the query of a selected record
// (SimilarityRanking).

#include <cstdint>
#include <vector>

#include "common/rule_engine/colour/HsvHistogram.h"

// A method of comparing colour histograms; the caller owns it.
class HistogramSimilarity {
 public:
  virtual ~HistogramSimilarity() = default;
  // How similar the candidate is to the reference: 1 is best; may be negative.
  virtual float similarity(const HsvHistogram& reference, const HsvHistogram& candidate) = 0;
  // Turns a measured histogram (query, in and out) into the one to search with for the reference
  // colours.
  virtual void prepareQuery(const HsvHistogram& reference, HsvHistogram& query) = 0;
};

// The scores of one method, one entry per record: the similarity of the record's true colours
// and of its false colours to its measured histogram, and the best similarity of a single false
// colour (at least 0). The margin of a record is its true similarity less that best one.
// Statistics of an empty series are 0.
class SimilaritySeries {
 public:
  // n entries (values undefined until scored); 0 releases them.
  void resize(std::uint32_t n);
  void clear() { resize(0); }
  std::uint32_t count() const { return static_cast<std::uint32_t>(m_trueSimilarity.size()); }

  std::vector<float>& trueSimilarity() { return m_trueSimilarity; }
  std::vector<float>& falseSimilarity() { return m_falseSimilarity; }
  std::vector<float>& maxFalseSimilarity() { return m_maxFalseSimilarity; }
  const std::vector<float>& trueSimilarity() const { return m_trueSimilarity; }
  const std::vector<float>& falseSimilarity() const { return m_falseSimilarity; }
  const std::vector<float>& maxFalseSimilarity() const { return m_maxFalseSimilarity; }
  float margin(std::uint32_t i) const { return m_trueSimilarity[i] - m_maxFalseSimilarity[i]; }

  // False when a score is positive infinity (NaN does not count).
  bool isValid() const;
  float minTrue() const;
  float maxTrue() const;
  float meanTrue() const;
  // Population standard deviation (the squares summed in double precision).
  float stdDevTrue() const;
  // The element at count / 2 of the sorted scores: the upper middle one for an even count.
  float medianTrue() const;
  // The smallest margin, never above 1, and the largest, never below 0.
  float minMargin() const;
  float maxMargin() const;
  float meanMargin() const;
  float stdDevMargin() const;
  float medianMargin() const;
  // Counts the true similarities into binCount bins of width 1 / binCount: value v into bin
  // min(floor(v x binCount), binCount - 1), values below 0 into bin 0; NaN is not counted.
  void histogramTrue(int binCount, float* out) const;

 private:
  std::vector<float> margins() const;

  std::vector<float> m_trueSimilarity;
  std::vector<float> m_falseSimilarity;
  std::vector<float> m_maxFalseSimilarity;
};

// A square matrix of floats, element (r, c) at data()[r x size() + c].
class SquareMatrix {
 public:
  // New storage of n x n elements (values undefined) only when n differs from the size.
  void resize(std::uint32_t n);
  std::uint32_t size() const { return m_size; }
  float* data() { return m_data.data(); }
  const float* data() const { return m_data.data(); }
  float& at(std::uint32_t row, std::uint32_t column) { return m_data[std::size_t{row} * m_size + column]; }
  float at(std::uint32_t row, std::uint32_t column) const { return m_data[std::size_t{row} * m_size + column]; }

 private:
  std::vector<float> m_data;
  std::uint32_t m_size = 0;
};

// Row r: the similarity (at least 0) of every record to the query of record r + 1; the query
// histogram of the last ranking made.
struct SimilarityRanking {
  SquareMatrix matrix;
  HsvHistogram query;
};

// Writes into indices[0..n) the indices of the values from the largest value to the smallest;
// equal values keep their order, NaN comes last.
void sortIndicesByValue(const float* values, std::uint32_t* indices, std::uint32_t n);
