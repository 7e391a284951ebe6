// The application object and the module state: AfxWinInit gives the module its instance and
// resource handles, resources load from the current resource module, and AFX_MANAGE_STATE
// switches the current state for a scope and puts the previous one back.
#include <gtest/gtest.h>

#include "platform/modules.h"
#include "platform/mfc/afxwin.h"
#include "resources/mfcTests.h"

namespace {

CWinApp g_application(u"Ryl tests");

HINSTANCE testModule() {
  static const HINSTANCE module = platform::registerProcessModule("mfc_app_tests.dll", &resources::mfcTests());
  return module;
}

TEST(CWinApp, TheModulesApplicationAndHandlesComeFromItsState) {
  ASSERT_TRUE(AfxWinInit(testModule(), nullptr, nullptr, 0));
  EXPECT_EQ(AfxGetApp(), &g_application);
  EXPECT_EQ(AfxGetInstanceHandle(), testModule());
  EXPECT_EQ(AfxGetResourceHandle(), testModule());
  EXPECT_EQ(g_application.m_hInstance, testModule());
  EXPECT_EQ(std::u16string(AfxGetApp()->m_pszAppName), u"Ryl tests");

  CBitmap strip;
  ASSERT_TRUE(strip.LoadBitmap(9100));
  BITMAP info{};
  strip.GetBitmap(&info);
  EXPECT_EQ(info.bmWidth, 32);
  EXPECT_EQ(info.bmHeight, 16);

  // Without the resource module the bitmap is not found.
  AfxSetResourceHandle(nullptr);
  CBitmap missing;
  EXPECT_FALSE(missing.LoadBitmap(9100));
  AfxSetResourceHandle(testModule());
}

TEST(CWinApp, ManageStateSwitchesTheCurrentStateForAScope) {
  AfxWinInit(testModule(), nullptr, nullptr, 0);
  AFX_MODULE_STATE other;
  other.m_hCurrentResourceHandle = nullptr;
  {
    AFX_MANAGE_STATE(&other);
    EXPECT_EQ(AfxGetModuleState(), &other);
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), nullptr);
    {
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      EXPECT_EQ(AfxGetApp(), &g_application);
      EXPECT_EQ(AfxGetResourceHandle(), testModule());
    }
    EXPECT_EQ(AfxGetModuleState(), &other);
  }
  EXPECT_EQ(AfxGetModuleState(), AfxGetStaticModuleState());
  EXPECT_EQ(AfxGetApp(), &g_application);
}

}  // namespace
