/*
 * Answers version queries from three atomic numbers that setOsVersion can replace, so the reported
 * system does not depend on the real host.
 */
#include "platform/os_version.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<DWORD> g_major{5};
std::atomic<DWORD> g_minor{1};
std::atomic<DWORD> g_build{2600};

}  // namespace

void setOsVersion(DWORD major, DWORD minor, DWORD build) {
  g_major = major;
  g_minor = minor;
  g_build = build;
}

}  // namespace platform

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->dwMajorVersion = platform::g_major;
  info->dwMinorVersion = platform::g_minor;
  info->dwBuildNumber = platform::g_build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  // An empty string here reports that no service pack is installed.
  info->szCSDVersion[0] = 0;
  return TRUE;
}
