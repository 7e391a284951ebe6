// Version converters into the 6.1 configurations: from the 5.x generation (550 and 590
// versions; coordinates normalised, records to their 6.x tags, scripts with a resolution) and
// within the 6.x generation (tags 68 and 73 to their combined forms).
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMDefaultConfigVersionManager.h"

// From a 5.x version, with the image size of the from version's format.
class C_ZAMConvertTo6xStep : public C_ZAMDefaultConfigVersionManager {
 public:
  using C_ZAMDefaultConfigVersionManager::C_ZAMDefaultConfigVersionManager;

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

// From a 6.0 version.
class C_ZAMConvertWithin6xStep : public C_ZAMDefaultConfigVersionManager {
 public:
  using C_ZAMDefaultConfigVersionManager::C_ZAMDefaultConfigVersionManager;

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

using motion590_to_motion610 = C_ZAMConverterFor<C_ZAMConvertTo6xStep, 0xB0C20309, 0xB0C20F0B>;
using torvex590_to_torvex610 = C_ZAMConverterFor<C_ZAMConvertTo6xStep, 0x000A0302, 0x000A0F04>;
using flow590_to_flow610 = C_ZAMConverterFor<C_ZAMConvertTo6xStep, 0x00080305, 0x00080F07>;
using motion550QQQHD_to_motion610 = C_ZAMConverterFor<C_ZAMConvertTo6xStep, 0xB0C20508, 0xB0C20F0B>;
using motion550QQVGA_to_motion610 = C_ZAMConverterFor<C_ZAMConvertTo6xStep, 0xB0C20208, 0xB0C20F0B>;
using motion600_to_motion610 = C_ZAMConverterFor<C_ZAMConvertWithin6xStep, 0xB0C20F0A, 0xB0C20F0B>;
using torvex600_to_torvex610QMB6 = C_ZAMConverterFor<C_ZAMConvertWithin6xStep, 0x000A0F03, 0x000A0F08>;
using flow600_to_flow610 = C_ZAMConverterFor<C_ZAMConvertWithin6xStep, 0x00080F06, 0x00080F07>;
