#pragma once
// The control library's resources in a test process: a module registered with the library's
// resource table and made the MFC module's instance and resource handle, as the plug-in module
// does for itself.

#include "common/controls/ControlResources.h"
#include "platform/mfc/afx_app.h"
#include "platform/modules.h"

namespace test {

inline HINSTANCE controlLibraryModule() {
  static const HINSTANCE module = [] {
    const HINSTANCE m = platform::registerProcessModule("control_library_tests.dll", &controlResources());
    AfxWinInit(m, nullptr, nullptr, 0);
    return m;
  }();
  return module;
}

}  // namespace test
