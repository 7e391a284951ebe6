/*
 * Turns one catalogue translation into three process-wide factors, which stay at 1.0 until the
 * setter first finds the imperial system.
 */
#include "common/graphics/UnitFactors.h"

#include <atomic>
#include <string_view>

#include "common/util/TranslationCatalogue.h"

namespace {

struct Factors {
  std::atomic<float> length{1.0f};
  std::atomic<float> speed{1.0f};
  std::atomic<float> area{1.0f};
};

Factors& factors() {
  static Factors f;
  return f;
}

}  // namespace

void setUnitFactorsFromCatalogue() {
  const char16_t* unit = tr("Menu", u"unitOfMeasurement");
  // A null translation or a different spelling, such as "Imperial", selects metric; the null test
  // must precede the view's construction.
  const bool imperial = unit != nullptr && std::u16string_view(unit) == u"imperial";
  Factors& f = factors();
  f.length.store(imperial ? 3.28f : 1.0f);
  f.speed.store(imperial ? 0.6214f : 1.0f);
  f.area.store(imperial ? 10.764f : 1.0f);
}

float lengthUnitFactor() { return factors().length.load(); }
float speedUnitFactor() { return factors().speed.load(); }
float areaUnitFactor() { return factors().area.load(); }
