#pragma once
// The resources of the metadata display: their ids, and the table that the module carrying the
// display (the plug-in) registers.

#include "platform/base.h"

namespace platform {
struct ResourceTable;
}

constexpr WORD kBitmapChartBackground = 9002;  // 158 x 55
constexpr WORD kBitmapChartFill = 9003;        // 158 x 55, the background's geometry
constexpr WORD kBitmapDigitStrip = 9004;       // 52 x 8

const platform::ResourceTable& displayResources();
