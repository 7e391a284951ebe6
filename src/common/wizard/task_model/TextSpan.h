// Where a statement stands in a script: the location that the rule-language parser reports,
// {first offset, first line, first column, last offset, last line, last column}. Offsets count
// bytes from 0, lines and columns from 1; the last offset lies one past the last character.
#pragma once

#include "common/evtmgr/ParserTypes.h"

using TextSpan = T_ParserLocation;

// All six values 0.
constexpr TextSpan kEmptyTextSpan = {0, 0, 0, 0, 0, 0};
