#pragma once
// File search by pattern: "folder\*.xml" or "folder/*.xml", with '*' and '?' in the last part
// only, matched without regard to ASCII case. Matches come in ascending byte order of their
// names (so a program that takes the last file of a kind gets the same one on every machine);
// "." and ".." are not reported. Names longer than MAX_PATH - 1 units are skipped.

#include "platform/base.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_NO_MORE_FILES = 18;

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};

// The first match, and a search handle for the rest; INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND (no match), ERROR_PATH_NOT_FOUND (no such folder) or
// ERROR_INVALID_PARAMETER.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
inline HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATAA* data) { return FindFirstFileA(pattern, data); }
inline HANDLE FindFirstFile(LPCWSTR pattern, WIN32_FIND_DATAW* data) { return FindFirstFileW(pattern, data); }
// FALSE with ERROR_NO_MORE_FILES after the last match, ERROR_INVALID_HANDLE for a bad handle.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
inline BOOL FindNextFile(HANDLE search, WIN32_FIND_DATAA* data) { return FindNextFileA(search, data); }
inline BOOL FindNextFile(HANDLE search, WIN32_FIND_DATAW* data) { return FindNextFileW(search, data); }
BOOL FindClose(HANDLE search);
