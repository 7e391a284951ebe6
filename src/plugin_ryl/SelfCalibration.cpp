#include "plugin_ryl/SelfCalibration.h"

#include <atomic>

#include "platform/modules.h"

namespace {

// Set once, from null to the entry point; shared by every plug-in object of the process.
std::atomic<DoSelfCalibrationFn> g_selfCalibration{nullptr};

}  // namespace

DoSelfCalibrationFn loadSelfCalibration(const std::string& folder, bool hasImageUrl) {
  DoSelfCalibrationFn found = g_selfCalibration.load();
  if (found != nullptr || !hasImageUrl) return found;
  const std::string path = folder + "/" + kSelfCalibrationLibrary;
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) return nullptr;
  found = reinterpret_cast<DoSelfCalibrationFn>(GetProcAddress(module, kSelfCalibrationEntryPoint));
  if (found == nullptr) {
    FreeLibrary(module);
    return nullptr;
  }
  DoSelfCalibrationFn expected = nullptr;
  // Another thread may have found it first: keep that one and drop this reference.
  if (!g_selfCalibration.compare_exchange_strong(expected, found)) {
    FreeLibrary(module);
    return expected;
  }
  return found;
}
