/*
 * Matches objects by solving a transport problem between a configured colour signature and the
 * object's histogram. configure builds one row per weighted bin, holding a supply and its costs to
 * the histogram bins, and derives the match threshold from them. When an object's histogram stamp
 * changes, evaluateObject runs distance, which scales the histogram to the same total as the
 * supplies and calls the shared solver. The outcome is kept in the object's state slice, where
 * matches reads it, and no event is raised.
 */
#include "common/rule_engine/world_state/VCDHSVDetector.h"

#include <cmath>
#include <cstring>

#include "common/rule_engine/colour/ColorConvert.h"
#include "common/rule_engine/image_geometry/SimplexEMD.h"
#include "common/rule_engine/world_state/VCDObjectState.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

namespace {

constexpr std::uint64_t kUnit = 32767;  // supplies and demands each sum to this
constexpr std::uint32_t kNoCutoff = 2147483647;

}  // namespace

C_VCDHSVDetector::C_VCDHSVDetector(C_SimplexEMD* emd, C_VCDHSVHistogramConversion* conversion)
    : m_config(), m_emd(emd), m_conversion(conversion) {
  std::memset(m_ground, 0, sizeof m_ground);
  std::memset(m_weights, 0, sizeof m_weights);
}

bool C_VCDHSVDetector::configure(const std::uint8_t* payload, std::uint32_t length) {
  C_VCDBitStreamReader reader(payload, length);
  if (payload == nullptr || !decodeZAMConfigColorSettings(reader, m_config)) return false;
  m_otherShare = m_config.otherShare / 100u;
  std::uint32_t sum = 0, count = 0;
  for (std::uint8_t w : m_config.bins) {
    sum += w;
    count += w != 0 ? 1 : 0;
  }
  if (count > kColourMaxSignatureBins) {
    tracePrintf("TOO MANY USER DEFINED COLORS! maximum number is %d\n", int{kColourMaxSignatureBins});
    return false;
  }
  if (sum > kColourMaxWeightSum) {
    tracePuts("sum of hsv weights must not exceed 512!\n");
    return false;
  }
  const bool others = m_otherShare != 0;
  m_rows = count + (others ? 1 : 0);
  std::memset(m_ground, 0, sizeof m_ground);
  std::memset(m_weights, 0, sizeof m_weights);

  // Weights to 32767 in total (the share of the other colours taken out), remainders carried.
  const std::int64_t share = 100 - static_cast<std::int64_t>(m_otherShare);
  const std::int64_t divisor = std::int64_t{sum} * 100;
  // Starting the carry at half the divisor rounds to nearest, and passing the remainder on keeps
  // rounding errors from adding up. Bins weighted 1 and 2 with a 10 % other share give 2949180 /
  // 300 = 9830, remainder 180, then 5898240 / 300 = 19660: together 29490, or 90 % of 32767. With
  // no weighted bin the divisor is 0, but the loop then never divides.
  std::int64_t carry = std::int64_t{sum} * 50;
  std::uint32_t row = 0, placed = 0;
  for (std::uint32_t b = 0; b < kZamHsvBins; ++b) {
    if (m_config.bins[b] == 0) continue;
    const std::int64_t value = carry + share * m_config.bins[b] * std::int64_t{kUnit};
    const std::int64_t w = value / divisor;
    carry = value - w * divisor;
    m_weights[row] = static_cast<std::uint16_t>(w < 0 ? 0 : w > 65535 ? 65535 : w);
    placed += m_weights[row];
    for (std::uint32_t x = 0; x < kZamHsvBins; ++x) {
      const float d = colorBinDistance(static_cast<ColorBin>(b), static_cast<ColorBin>(x)) * 65535.0f;
      const float r = std::floor(d + 0.5f);
      m_ground[row][x] = static_cast<std::uint16_t>(r > 65535.0f ? 65535.0f : r < 0 ? 0 : r);
    }
    ++row;
  }
  // The other colours take what is left of 32767. Their ground row stays zero from the memset, so
  // they absorb any histogram colour at no cost.
  if (others) m_weights[row] = static_cast<std::uint16_t>(placed >= kUnit ? 0 : kUnit - placed);

  std::uint64_t most = 0;
  // The dearest case is a histogram with all its content in one bin, so the largest weighted
  // column sum bounds every possible distance.
  for (std::uint32_t x = 0; x < kZamHsvBins; ++x) {
    std::uint64_t m = 0;
    for (std::uint32_t j = 0; j < m_rows; ++j) m += std::uint64_t{m_ground[j][x]} * m_weights[j];
    if (m > most) most = m;
  }
  // The threshold falls with the square of the dissimilarity: a similarity of 5000 gives f = 0.5
  // and a quarter of the largest distance, 10000 gives 0.
  const float f = 1.0f - static_cast<float>(m_config.similarity) / 10000.0f;
  const double t = std::floor(static_cast<double>(most) * f * f);
  m_threshold = static_cast<std::uint32_t>(t < 0 ? 0 : t > kNoCutoff ? kNoCutoff : t);
  return true;
}

std::uint32_t C_VCDHSVDetector::distance(const std::uint8_t* histogram) const {
  // A result of 0 passes any threshold, so these cases match without the solver being run.
  if (histogram == nullptr || m_otherShare >= 100 || m_config.similarity == 0) return 0;
  std::uint64_t supply = 0;
  for (std::uint32_t j = 0; j < m_rows; ++j) supply += m_weights[j];
  std::uint32_t columns = 0;
  std::uint64_t total = 0;
  for (std::uint32_t b = 0; b < kZamHsvBins; ++b) {
    total += histogram[b];
    columns += histogram[b] != 0 ? 1 : 0;
  }
  if (supply == 0 || total == 0) return 0;
  if (m_emd == nullptr || !m_emd->prepare(m_rows, columns)) {
    tracePuts("not enough memory reserved for simplexEMD!\n");
    // One above the threshold makes the comparison in evaluateObject fail, so an unsolved problem
    // counts as no match.
    return m_threshold + 1;
  }
  for (std::uint32_t j = 0; j < m_rows; ++j) m_emd->setSupply(j, m_weights[j]);
  // Same rounding with carry as for the weights, so the demands sum to exactly 32767 as well.
  // Counts 1 and 2 become 10922 and 21845.
  std::uint64_t carry = total * 50;
  std::uint32_t k = 0;
  for (std::uint32_t b = 0; b < kZamHsvBins; ++b) {
    // Empty bins get no column; k must advance exactly as columns was counted for prepare.
    if (histogram[b] == 0) continue;
    const std::uint64_t value = carry + std::uint64_t{histogram[b]} * kUnit * 100;
    const std::uint64_t demand = value / (total * 100);
    carry = value - demand * total * 100;
    m_emd->setDemand(k, static_cast<std::uint32_t>(demand));
    for (std::uint32_t j = 0; j < m_rows; ++j) m_emd->setCost(j, k, m_ground[j][b]);
    ++k;
  }
  return m_emd->solve(0, kNoCutoff);
}

void C_VCDHSVDetector::initObjectState(std::uint8_t* state) {
  if (state == nullptr) return;
  State* s = stateOf<State>(state);
  s->stamp = 0;
  s->match = 0;
}

bool C_VCDHSVDetector::matches(const std::uint8_t* state) {
  return stateOf<State>(const_cast<std::uint8_t*>(state))->match != 0;
}

void C_VCDHSVDetector::evaluateObject(const C_VCDObjectState& object, std::uint8_t* state,
                                      C_EventSink& sink) {
  (void)sink;
  if (state == nullptr) return;
  State* s = stateOf<State>(state);
  // The solver runs only once per histogram stamp. A fresh slice holds stamp 0, so an object whose
  // stamp is still 0 stays unmatched.
  if (object.hsvStamp == s->stamp) return;
  s->stamp = object.hsvStamp;
  s->match = s->stamp != 0 && distance(object.hsvHistogram) <= m_threshold ? 1 : 0;
}
