#pragma once
// Handles of the window, module and drawing layers. Every handle is a checked index into a
// table of its kind (see platform/handle_table.h), never a pointer: a stale, destroyed or
// foreign handle is found out and gives the call's failure result.
//
// A handle value fits in 31 bits, so it survives a trip through a 32-bit field (a cell, a
// WPARAM of a 32-bit caller) and is never -1 (0xFFFFFFFF) or one of the small pseudo-handle
// values (HWND_TOP 0, HWND_BOTTOM 1, HWND_TOPMOST -1, ...). Layout of the value:
//   bits 0-15   slot index + 1 (0 is never a slot)
//   bits 16-26  generation of the slot (counts reuse, so an old handle of a reused slot fails)
//   bits 27-30  kind (HandleKind, never 0)

#include <cstdint>

#include "platform/base.h"

#define RYL_DECLARE_HANDLE(name) \
  struct name##__;               \
  using name = name##__*

RYL_DECLARE_HANDLE(HWND);
RYL_DECLARE_HANDLE(HINSTANCE);
RYL_DECLARE_HANDLE(HHOOK);
RYL_DECLARE_HANDLE(HICON);
RYL_DECLARE_HANDLE(HBITMAP);
RYL_DECLARE_HANDLE(HBRUSH);
RYL_DECLARE_HANDLE(HPEN);
RYL_DECLARE_HANDLE(HFONT);
RYL_DECLARE_HANDLE(HDC);
RYL_DECLARE_HANDLE(HMENU);
RYL_DECLARE_HANDLE(HRGN);
RYL_DECLARE_HANDLE(HTHEME);
RYL_DECLARE_HANDLE(HIMAGELIST);

#undef RYL_DECLARE_HANDLE

using HMODULE = HINSTANCE;
using HCURSOR = HICON;  // cursors and icons are one kind of object, as on Windows
using HGDIOBJ = void*;  // any drawing object: bitmap, brush, pen, font, region
using HRSRC = void*;
using HGLOBAL = void*;
using ATOM = WORD;

namespace platform {

enum class HandleKind : unsigned {
  Window = 1,
  Module = 2,
  Hook = 3,
  FindFile = 4,
  DeviceContext = 5,
  Bitmap = 6,
  Icon = 7,  // icons and cursors
  Brush = 8,
  Pen = 9,
  Font = 10,
  Menu = 11,
  Region = 12,
  Theme = 13,
  GdiPlus = 14,  // every GDI+ object (graphics, pens, brushes, paths, matrices, fonts, images)
  ImageList = 15,
};

constexpr unsigned kHandleIndexBits = 16;
constexpr unsigned kHandleGenerationBits = 11;
constexpr unsigned kHandleKindShift = kHandleIndexBits + kHandleGenerationBits;
constexpr std::uint32_t kHandleIndexMask = (1u << kHandleIndexBits) - 1;
constexpr std::uint32_t kHandleGenerationMask = (1u << kHandleGenerationBits) - 1;
// Most live objects one table holds (slot numbers 1 .. kMaxHandles).
constexpr std::uint32_t kMaxHandles = kHandleIndexMask;

constexpr std::uint32_t makeHandleValue(HandleKind kind, std::uint32_t slot, std::uint32_t generation) {
  return (static_cast<std::uint32_t>(kind) << kHandleKindShift) |
         ((generation & kHandleGenerationMask) << kHandleIndexBits) | ((slot + 1) & kHandleIndexMask);
}

// The kind of a handle value, 0 when it cannot be a handle at all.
constexpr unsigned handleKindOf(UINT_PTR value) {
  return value > 0x7FFFFFFFu ? 0u : static_cast<unsigned>(value >> kHandleKindShift);
}

template <typename H>
UINT_PTR handleValue(H handle) {
  return reinterpret_cast<UINT_PTR>(handle);
}

template <typename H>
H handleFromValue(UINT_PTR value) {
  return reinterpret_cast<H>(value);
}

}  // namespace platform
