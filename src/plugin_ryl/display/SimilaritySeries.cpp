/*
 * Computes the statistics over one method's scores and provides the sorting and matrix storage for
 * ranking records. The true, false and best false scores are parallel arrays, sized together by
 * resize and then filled through the accessors; a margin pairs entries of equal index. The mean,
 * deviation and median helpers serve both the true scores and the margins, which are built afresh
 * for each call.
 */
#include "plugin_ryl/display/SimilaritySeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// An order in which NaN sorts after every number, so that sorting never meets an inconsistent
// comparison.
bool lessNanLast(float a, float b) { return a < b || (!std::isnan(a) && std::isnan(b)); }
// Used for descending order, yet NaN still goes last; simply swapping the arguments of lessNanLast
// would put it first.
bool greaterNanLast(float a, float b) { return a > b || (!std::isnan(a) && std::isnan(b)); }

float mean(const std::vector<float>& values) {
  if (values.empty()) return 0.0f;
  float sum = 0.0f;
  for (const float v : values) sum += v;
  return sum / static_cast<float>(values.size());
}

// m must be the mean of the same values. The sum is divided by n, not n - 1: 1 and 3 with mean 2
// give 1.
float standardDeviation(const std::vector<float>& values, float m) {
  if (values.empty()) return 0.0f;
  double squares = 0.0;
  for (const float v : values) {
    const double d = static_cast<double>(v) - static_cast<double>(m);
    squares += d * d;
  }
  return static_cast<float>(std::sqrt(squares / static_cast<double>(values.size())));
}

// Takes a copy, since sorting the series itself would break the pairing by record. NaN entries
// count towards the size and so shift the middle upwards.
float median(std::vector<float> values) {
  if (values.empty()) return 0.0f;
  std::sort(values.begin(), values.end(), lessNanLast);
  return values[values.size() / 2];
}

}  // namespace

void SimilaritySeries::resize(std::uint32_t n) {
  // An unchanged size keeps the old scores; a new size sets all entries to 0.
  if (n == count() && n != 0) return;
  for (std::vector<float>* v : {&m_trueSimilarity, &m_falseSimilarity, &m_maxFalseSimilarity}) {
    if (n == 0) {
      // Swapping with an empty vector frees the memory, which clear() would not promise.
      std::vector<float>().swap(*v);
    } else {
      v->assign(n, 0.0f);
    }
  }
}

bool SimilaritySeries::isValid() const {
  const float inf = std::numeric_limits<float>::infinity();
  for (const std::vector<float>* v : {&m_trueSimilarity, &m_falseSimilarity, &m_maxFalseSimilarity}) {
    if (std::find(v->begin(), v->end(), inf) != v->end()) return false;
  }
  return true;
}

std::vector<float> SimilaritySeries::margins() const {
  std::vector<float> m(m_trueSimilarity.size());
  for (std::uint32_t i = 0; i < count(); ++i) m[i] = margin(i);
  return m;
}

float SimilaritySeries::minTrue() const {
  if (m_trueSimilarity.empty()) return 0.0f;
  // Comparisons with NaN are false, so a later NaN is skipped, but a NaN in the first entry stays
  // as the result.
  float m = m_trueSimilarity[0];
  for (const float v : m_trueSimilarity) m = v < m ? v : m;
  return m;
}

float SimilaritySeries::maxTrue() const {
  if (m_trueSimilarity.empty()) return 0.0f;
  float m = m_trueSimilarity[0];
  for (const float v : m_trueSimilarity) m = v > m ? v : m;
  return m;
}

float SimilaritySeries::meanTrue() const { return mean(m_trueSimilarity); }

float SimilaritySeries::stdDevTrue() const { return standardDeviation(m_trueSimilarity, meanTrue()); }

float SimilaritySeries::medianTrue() const { return median(m_trueSimilarity); }

float SimilaritySeries::minMargin() const {
  if (m_trueSimilarity.empty()) return 0.0f;
  float m = 1.0f;
  for (std::uint32_t i = 0; i < count(); ++i) m = margin(i) < m ? margin(i) : m;
  return m;
}

float SimilaritySeries::maxMargin() const {
  float m = 0.0f;
  for (std::uint32_t i = 0; i < count(); ++i) m = margin(i) > m ? margin(i) : m;
  return m;
}

float SimilaritySeries::meanMargin() const { return mean(margins()); }

float SimilaritySeries::stdDevMargin() const { return standardDeviation(margins(), meanMargin()); }

float SimilaritySeries::medianMargin() const { return median(margins()); }

void SimilaritySeries::histogramTrue(int binCount, float* out) const {
  if (binCount <= 0 || out == nullptr) return;
  std::fill(out, out + binCount, 0.0f);
  const double bins = static_cast<double>(binCount);
  for (const float v : m_trueSimilarity) {
    if (std::isnan(v)) continue;
    const double slot = std::floor(static_cast<double>(v) * bins);
    // The range is checked in double before the cast, so infinity never reaches int. With 10 bins,
    // 0.37 goes to bin 3, 1.0 to bin 9 and -0.2 to bin 0.
    const int bin = slot < 0.0 ? 0 : slot >= bins ? binCount - 1 : static_cast<int>(slot);
    out[bin] += 1.0f;
  }
}

void SquareMatrix::resize(std::uint32_t n) {
  if (n == m_size) return;
  // Widening before multiplying keeps the product from wrapping at 32 bits where size_t is larger.
  m_data.assign(std::size_t{n} * n, 0.0f);
  m_size = n;
}

void sortIndicesByValue(const float* values, std::uint32_t* indices, std::uint32_t n) {
  // Starting from ascending indices lets the stable sort keep equal values in record order: 0.2,
  // 0.9, 0.9 gives 1, 2, 0.
  std::iota(indices, indices + n, 0u);
  std::stable_sort(indices, indices + n,
                   [values](std::uint32_t a, std::uint32_t b) { return greaterNanLast(values[a], values[b]); });
}
