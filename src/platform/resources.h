#pragma once
// Resources of a module: files of the source tree embedded at build time (see
// cmake/RylResources.cmake) in a table per module, and the loaders that read them: dialog
// templates (the text form of platform/dialog_template.h), bitmaps (BMP files), icons (ICO files,
// one image picked by size) and cursors (CUR files; an animated cursor is stored as its first
// frame). Images can also be loaded from files on disk.

#include <cstddef>
#include <initializer_list>
#include <memory>

#include "platform/dialog_template.h"
#include "platform/handles.h"
#include "platform/window.h"

constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD ERROR_INVALID_DATA = 13;

constexpr WORD kResourceCursor = 1;
constexpr WORD kResourceBitmap = 2;
constexpr WORD kResourceIcon = 3;
constexpr WORD kResourceDialog = 5;
constexpr WORD kResourceGroupCursor = 12;
constexpr WORD kResourceGroupIcon = 14;
inline LPCWSTR const RT_CURSOR = MAKEINTRESOURCEW(kResourceCursor);
inline LPCWSTR const RT_BITMAP = MAKEINTRESOURCEW(kResourceBitmap);
inline LPCWSTR const RT_ICON = MAKEINTRESOURCEW(kResourceIcon);
inline LPCWSTR const RT_DIALOG = MAKEINTRESOURCEW(kResourceDialog);
inline LPCWSTR const RT_GROUP_CURSOR = MAKEINTRESOURCEW(kResourceGroupCursor);
inline LPCWSTR const RT_GROUP_ICON = MAKEINTRESOURCEW(kResourceGroupIcon);

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_MONOCHROME = 0x0001;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_LOADTRANSPARENT = 0x0020;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

// System cursors (LoadCursor with no module).
inline LPCWSTR const IDC_ARROW = MAKEINTRESOURCEW(32512);
inline LPCWSTR const IDC_IBEAM = MAKEINTRESOURCEW(32513);
inline LPCWSTR const IDC_WAIT = MAKEINTRESOURCEW(32514);
inline LPCWSTR const IDC_CROSS = MAKEINTRESOURCEW(32515);
inline LPCWSTR const IDC_UPARROW = MAKEINTRESOURCEW(32516);
inline LPCWSTR const IDC_SIZENWSE = MAKEINTRESOURCEW(32642);
inline LPCWSTR const IDC_SIZENESW = MAKEINTRESOURCEW(32643);
inline LPCWSTR const IDC_SIZEWE = MAKEINTRESOURCEW(32644);
inline LPCWSTR const IDC_SIZENS = MAKEINTRESOURCEW(32645);
inline LPCWSTR const IDC_SIZEALL = MAKEINTRESOURCEW(32646);
inline LPCWSTR const IDC_NO = MAKEINTRESOURCEW(32648);
inline LPCWSTR const IDC_HAND = MAKEINTRESOURCEW(32649);
inline LPCWSTR const IDC_HELP = MAKEINTRESOURCEW(32651);
// System icons (LoadIcon with no module).
inline LPCWSTR const IDI_APPLICATION = MAKEINTRESOURCEW(32512);
inline LPCWSTR const IDI_ERROR = MAKEINTRESOURCEW(32513);
inline LPCWSTR const IDI_QUESTION = MAKEINTRESOURCEW(32514);
inline LPCWSTR const IDI_WARNING = MAKEINTRESOURCEW(32515);
inline LPCWSTR const IDI_INFORMATION = MAKEINTRESOURCEW(32516);

namespace platform {

struct ResourceEntry {
  WORD type;
  WORD id;           // 0 when the resource has a name
  const char* name;  // upper-case name, or null
  const unsigned char* data;
  std::size_t size;
};

struct ResourceTable {
  const ResourceEntry* entries;
  std::size_t count;
};

// One table of the entries of several tables, in their order: where two hold a resource of the
// same type and id (or name), the earlier table's is found. A module built of several libraries
// registers such a table. Null tables are skipped. The result lives as long as the process.
const ResourceTable* joinResourceTables(std::initializer_list<const ResourceTable*> tables);

// The entry of a module's resource (by MAKEINTRESOURCE id or name, names without regard to
// ASCII case); null with ERROR_RESOURCE_NAME_NOT_FOUND, or ERROR_RESOURCE_DATA_NOT_FOUND for a
// module without resources or a dead module handle.
const ResourceEntry* findResource(HINSTANCE module, LPCWSTR name, WORD type);
// The parsed dialog template of a module's dialog resource (parsed once and kept); null when
// missing or malformed.
std::shared_ptr<const DialogTemplate> loadDialogTemplate(HINSTANCE module, LPCWSTR name);

}  // namespace platform

// Bitmaps, icons and cursors from a module's resources or, with LR_LOADFROMFILE, from the file
// `name` ('\' read as '/'). Icons and cursors take the image of the file nearest to the size
// asked (0: the system icon or cursor size with LR_DEFAULTSIZE, else the first image's size).
// Null on failure: ERROR_FILE_NOT_FOUND, ERROR_RESOURCE_NAME_NOT_FOUND, ERROR_INVALID_DATA (a
// malformed file), ERROR_INVALID_PARAMETER.
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
// With a null module: the system icons and cursors (shared, never destroyed).
HICON LoadIconW(HINSTANCE module, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name);
