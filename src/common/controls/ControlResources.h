#pragma once
// The resources of the control library: their ids, and the table that the module carrying the
// library (the plug-in) registers, so that the controls find them through the module's resource
// handle (AfxFindResourceHandle).

#include "platform/base.h"

namespace platform {
struct ResourceTable;
}

constexpr WORD kBitmapSwatchOverlay = 9000;  // over a disabled swatch button or an inactive colour
constexpr WORD kBitmapNoColourFace = 9001;   // the face of a swatch button without colour
constexpr WORD kBitmapPrecision = 1099;      // the picture of the precision slider, 30 x 8
constexpr WORD kDialogTitlePanel = 10041;    // the title panel of the pages
constexpr WORD kCursorDraw = 8000;           // module cursors: 8000 and 8002 to 8017
constexpr WORD kCursorFirstAnimated = 8002;  // 8002 to 8008 were animated; kept as one frame
constexpr WORD kCursorLast = 8017;

const platform::ResourceTable& controlResources();
