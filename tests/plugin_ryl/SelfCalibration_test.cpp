// The self-calibration library: found in the plug-in folder once the plug-in has an image URL,
// and kept for every plug-in object of the process.
#include "plugin_ryl/SelfCalibration.h"

#include <gtest/gtest.h>

#include "platform/modules.h"
#include "plugin_ryl/PluginModule.h"
#include "plugin_ryl/PluginUi.h"

namespace {

int g_loads = 0;

CSelfCalibrationData fakeSelfCalibration(CWnd*, const char*, const CSelfCalibrationData*, const char*, const char*) {
  CSelfCalibrationData result;
  result.valid = 1;
  return result;
}

TEST(SelfCalibration, TheLibraryIsLoadedOnceThereIsAnImageUrlAndKeptForTheProcess) {
  platform::ReplacementModule library;
  library.fileName = kSelfCalibrationLibrary;
  library.symbols = {{kSelfCalibrationEntryPoint, reinterpret_cast<void*>(&fakeSelfCalibration)}};
  library.onLoad = [] {
    ++g_loads;
    return true;
  };
  platform::registerReplacementModule(library);
  setPluginFolder("/opt/plugin");

  Ryl::PluginUi first("en", Ryl::makeDefaultUiParts());
  EXPECT_EQ(first.getSelfCalibrationFunction(), nullptr);  // no image URL yet
  EXPECT_EQ(g_loads, 0);
  first.setImageUrl(cstring("rtsp://camera/stream"));
  const DoSelfCalibrationFn entry = first.getSelfCalibrationFunction();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(nullptr, "", nullptr, "", "en").valid, 1);
  EXPECT_EQ(g_loads, 1);
  Ryl::PluginUi second("en", Ryl::makeDefaultUiParts());
  EXPECT_EQ(second.getSelfCalibrationFunction(), entry);  // no URL needed once found
  EXPECT_EQ(g_loads, 1);
  platform::unregisterReplacementModule(kSelfCalibrationLibrary);
}

}  // namespace
