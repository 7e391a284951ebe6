#pragma once
// The texts of the histogram boxes' axis labels. Numbers are written with "." whatever the
// process locale.

#include <string>

// `value` with `digits` significant digits, as the property history's axis shows its limits:
// the integer digits k of |value| (0 below 1) leave digits - k decimals (at least 0); half a
// unit of the last kept place is added (upward) or taken away (downward) and the value cut
// down to that place (also left of the units); the fraction loses its trailing zeros; the sign
// is written apart. Exact in decimal: the float's own value is what is rounded. Empty for 0
// digits.
std::string formatAxisLimit(float value, int digits, bool upward);
// "%d" of the value cut toward zero when `whole`, else "%4.1f".
std::string formatAxisNumber(float value, bool whole);
