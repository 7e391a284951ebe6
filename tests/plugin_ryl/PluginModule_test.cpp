// The plug-in module: the resources it carries, those of the control library, the display and the
// task list and wizard.
#include "plugin_ryl/PluginModule.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "common/controls/ControlResources.h"
#include "platform/gdi/gdi.h"
#include "platform/modules.h"
#include "platform/resources.h"
#include "plugin_ryl/display/DisplayResources.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"

namespace {

TEST(PluginModule, CarriesTheBitmapsOfTheControlsAndOfTheDisplay) {
  const HINSTANCE module = platform::registerProcessModule("plugin_resources_test.dll", &pluginResources());
  for (const WORD id : {kBitmapSwatchOverlay, kBitmapChartBackground, kBitmapChartFill, kBitmapDigitStrip}) {
    const auto bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    EXPECT_NE(bitmap, nullptr) << id;
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
  EXPECT_NE(platform::loadDialogTemplate(module, MAKEINTRESOURCEW(kDialogTitlePanel)), nullptr);
  for (const WORD id : {kDialogTaskList, kDialogPlainPage, kDialogWizardOverview, kDialogPageFrame, kDialogTaskRow})
    EXPECT_NE(platform::loadDialogTemplate(module, MAKEINTRESOURCEW(id)), nullptr) << id;
  for (const WORD id : {kBitmapRowNormal, kBitmapRowSelected, kBitmapRowAlarm, kBitmapRowSelectedAlarm}) {
    const auto bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
    EXPECT_NE(bitmap, nullptr) << id;
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
}


// The libraries' resource tables are joined into one: an id that two of them gave would hide
// one window's template or picture behind the other's.
TEST(PluginModule, NoTwoResourcesShareTheirTypeAndId) {
  const platform::ResourceTable& table = pluginResources();
  std::set<std::tuple<WORD, WORD, std::string>> seen;
  for (std::size_t i = 0; i < table.count; ++i) {
    const platform::ResourceEntry& e = table.entries[i];
    EXPECT_TRUE(seen.emplace(e.type, e.id, e.name != nullptr ? e.name : "").second)
        << "type " << e.type << " id " << e.id << " name " << (e.name != nullptr ? e.name : "");
  }
}

}  // namespace
