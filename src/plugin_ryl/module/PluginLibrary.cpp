// The loaded library's application object.
#include "plugin_ryl/PluginModule.h"

namespace {

CPlugin_RYL g_application;

}  // namespace
