// The plug-in module: the resources it carries, those of the control library and of the display.
#include "plugin_ryl/PluginModule.h"

#include <gtest/gtest.h>

#include "common/controls/ControlResources.h"
#include "platform/gdi/gdi.h"
#include "platform/modules.h"
#include "platform/resources.h"
#include "plugin_ryl/display/DisplayResources.h"

namespace {

TEST(PluginModule, CarriesTheBitmapsOfTheControlsAndOfTheDisplay) {
  const HINSTANCE module = platform::registerProcessModule("plugin_resources_test.dll", &pluginResources());
  for (const WORD id : {kBitmapSwatchOverlay, kBitmapChartBackground, kBitmapChartFill, kBitmapDigitStrip}) {
    const auto bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    EXPECT_NE(bitmap, nullptr) << id;
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
  EXPECT_NE(platform::loadDialogTemplate(module, MAKEINTRESOURCEW(kDialogTitlePanel)), nullptr);
}

}  // namespace
