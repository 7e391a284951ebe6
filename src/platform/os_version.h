#pragma once
// The version of the operating system as the code asks for it (GetVersionEx): a fixed answer,
// Windows XP (5.1, build 2600) unless a test sets another.

#include "platform/base.h"

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
using OSVERSIONINFO = OSVERSIONINFOW;
using LPOSVERSIONINFOW = OSVERSIONINFOW*;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// FALSE (ERROR_INVALID_PARAMETER) unless dwOSVersionInfoSize is the record's size.
BOOL GetVersionExW(LPOSVERSIONINFOW info);

namespace platform {

void setOsVersion(DWORD major, DWORD minor, DWORD build);

}  // namespace platform
