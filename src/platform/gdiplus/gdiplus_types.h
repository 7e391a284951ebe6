/*
 * Gives the flat API and its callers one shared vocabulary: status codes, enumerations, plain
 * records and empty tag types for objects. A creating call such as GdipCreateFont takes values
 * from here, checks them, and hands back a tag pointer that later calls look up to reach the
 * stored state. The numbers are part of the interface, and range checks such as those on units,
 * alignment and trimming also rely on their order.
 */
#pragma once
// Types, enumerations and records of the GDI+ flat API as the callers use them. The
// enumerations have int underneath, so any value a caller passes is well defined and is checked
// by the call. Colours are straight (not premultiplied) ARGB 0xAARRGGBB. Objects are opaque
// pointers that are checked handles underneath: a null, stale or foreign pointer is found out
// and gives InvalidParameter.

#include "platform/base.h"
#include "platform/handles.h"

enum GpStatus : int {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};
using Status = GpStatus;

using ARGB = DWORD;
using REAL = float;
using PixelFormat = INT;

struct PointF {
  REAL X;
  REAL Y;
};
struct GpPoint {
  INT X;
  INT Y;
};
using Point = GpPoint;
// Text calls read a Width and Height that are both 0 as a bare anchor point, with no wrapping, no
// clipping and no lines left out.
struct RectF {
  REAL X;
  REAL Y;
  REAL Width;
  REAL Height;
};
// Holds a size, where RECT holds far edges: RECT{10, 20, 110, 70} corresponds to GpRect{10, 20,
// 100, 50}.
struct GpRect {
  INT X;
  INT Y;
  INT Width;
  INT Height;
};
using Rect = GpRect;
using GpPointF = PointF;
using GpRectF = RectF;

// Where a path covers an area twice in the same direction, Alternate leaves a hole (2 is even) and
// Winding fills it (2 is not zero).
enum FillMode : int { FillModeAlternate = 0, FillModeWinding = 1 };
using GpFillMode = FillMode;
enum CompositingMode : int { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum SmoothingMode : int {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  SmoothingModeAntiAlias8x8 = 5,
};
// Font sizes convert at 96 pixels to the inch: 12 points give 16 pixels, and 300 document units
// give 96. World and pixel sizes pass through unchanged; GdipCreateFont refuses UnitDisplay.
enum Unit : int {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6,
};
using GpUnit = Unit;
// Prepend applies the new transform to points before the existing one. With a translation by 10 in
// place, prepending a scale by 2 sends x = 1 to 12, while appending it gives 22.
enum MatrixOrder : int { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
// Exclude keeps the existing area minus the new one; Complement keeps the new area minus the
// existing one.
enum CombineMode : int {
  CombineModeReplace = 0,
  CombineModeIntersect = 1,
  CombineModeUnion = 2,
  CombineModeXor = 3,
  CombineModeExclude = 4,
  CombineModeComplement = 5,
};
enum CoordinateSpace : int { CoordinateSpaceWorld = 0, CoordinateSpacePage = 1, CoordinateSpaceDevice = 2 };
using GpCoordinateSpace = CoordinateSpace;
enum WrapMode : int { WrapModeTile = 0, WrapModeTileFlipX = 1, WrapModeTileFlipY = 2, WrapModeTileFlipXY = 3, WrapModeClamp = 4 };
using GpWrapMode = WrapMode;
enum HatchStyle : int {
  HatchStyleHorizontal = 0,
  HatchStyleVertical = 1,
  HatchStyleForwardDiagonal = 2,
  HatchStyleBackwardDiagonal = 3,
  HatchStyleCross = 4,
  HatchStyleDiagonalCross = 5,
  HatchStyle05Percent = 6,
  HatchStyle10Percent = 7,
  HatchStyle20Percent = 8,
  HatchStyle25Percent = 9,
  HatchStyle30Percent = 10,
  HatchStyle40Percent = 11,
  HatchStyle50Percent = 12,
  HatchStyle60Percent = 13,
  HatchStyle70Percent = 14,
  HatchStyle75Percent = 15,
  HatchStyle80Percent = 16,
  HatchStyle90Percent = 17,
  HatchStyleLightDownwardDiagonal = 18,
  HatchStyleLightUpwardDiagonal = 19,
  HatchStyleDarkDownwardDiagonal = 20,
  HatchStyleDarkUpwardDiagonal = 21,
  HatchStyleWideDownwardDiagonal = 22,
  HatchStyleWideUpwardDiagonal = 23,
  HatchStyleLightVertical = 24,
  HatchStyleLightHorizontal = 25,
  HatchStyleNarrowVertical = 26,
  HatchStyleNarrowHorizontal = 27,
  HatchStyleDarkVertical = 28,
  HatchStyleDarkHorizontal = 29,
  HatchStyleZigZag = 36,
  HatchStyleTotal = 53,
};
// These are bits to combine, so bold and italic must be tested with a mask, not by equality: 3
// selects both.
enum FontStyle : int {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};
enum StringAlignment : int { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum StringTrimming : int {
  StringTrimmingNone = 0,
  StringTrimmingCharacter = 1,
  StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3,
  StringTrimmingEllipsisWord = 4,
  StringTrimmingEllipsisPath = 5,
};
constexpr INT StringFormatFlagsNoWrap = 0x00001000;
constexpr INT StringFormatFlagsNoClip = 0x00004000;
// The low three bits hold the kind of point and the higher bits are flags, so mask before
// comparing: 0x83 is a Bezier point that also closes its figure.
enum PathPointType : int {
  PathPointTypeStart = 0,
  PathPointTypeLine = 1,
  PathPointTypeBezier = 3,
  PathPointTypePathTypeMask = 0x07,
  PathPointTypeDashMode = 0x10,
  PathPointTypePathMarker = 0x20,
  PathPointTypeCloseSubpath = 0x80,
};
enum ImageLockMode : int { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
// Colour channels in this format are already multiplied by alpha, unlike ARGB values elsewhere in
// the API.
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

struct BitmapData {
  UINT Width;
  UINT Height;
  // Bytes from one row to the next, padding included; it is signed because a bottom-up image steps
  // backwards through memory.
  INT Stride;
  ::PixelFormat PixelFormat;
  void* Scan0;
  UINT_PTR Reserved;
};

struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};

// Opaque objects (never dereferenced: their addresses are handle values).
struct GpGraphics {};
struct GpPen {};
struct GpBrush {};
// Deriving from GpBrush lets this pointer go straight to calls that take any brush.
struct GpSolidFill : GpBrush {};
struct GpHatch : GpBrush {};
struct GpLineGradient : GpBrush {};
struct GpPath {};
using GpGraphicsPath = GpPath;
struct GpMatrix {};
struct GpFontFamily {};
struct GpFont {};
struct GpFontCollection {};
struct GpStringFormat {};
struct GpImage {};
struct GpBitmap : GpImage {};

// A host hands its back buffer over as the C++ form's image object (Gdiplus::Image, opaque to
// the plug-in); that pointer is the image's handle here.
namespace Gdiplus {
class Image;
}  // namespace Gdiplus

namespace platform {
// Only the pointer type changes, with no lookup, so a wrong pointer is noticed only when a later
// call looks the handle up.
inline GpImage* imageHandle(Gdiplus::Image* image) { return reinterpret_cast<GpImage*>(image); }
inline Gdiplus::Image* hostImage(GpImage* image) { return reinterpret_cast<Gdiplus::Image*>(image); }
}  // namespace platform
