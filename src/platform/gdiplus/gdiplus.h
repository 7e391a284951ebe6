#pragma once
// The GDI+ flat API over cairo. Drawing is anti-aliased when the smoothing mode says so
// (SmoothingModeAntiAlias, HighQuality, AntiAlias8x8), else aliased. Colours at the API are
// straight ARGB; bitmaps hold premultiplied pixels inside and convert at LockBits, FromScan0
// and GetPixel/SetPixel. Integer coordinates are pixel centres (as PixelOffsetModeNone).
//
// Geometry queries are our own and exact: see GdipGetPathWorldBounds(I),
// GdipIsVisiblePathPoint(I) and GdipTransformPoints(I) below.
//
// Every call returns Ok or the failure status: InvalidParameter for a null, stale or foreign
// object or an argument out of range (a negative count, a non-positive size), WrongState for a
// bitmap locked twice or unlocked while not locked, OutOfMemory for a bitmap too large.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdiplus/gdiplus_types.h"

GpStatus GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// ---- Graphics ----
GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
GpStatus GdipCreateFromHWND(HWND window, GpGraphics** graphics);
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
// Fills the clip with the colour, replacing what was there (alpha included).
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color);
GpStatus GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode);
GpStatus GdipGetCompositingMode(GpGraphics* graphics, CompositingMode* mode);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
// The rectangle (world coordinates) is turned to device space by the current transform (its
// bounding box when rotated) and combined with the clip.
GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, CombineMode mode);
GpStatus GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, CombineMode mode);
GpStatus GdipResetClip(GpGraphics* graphics);
GpStatus GdipGetClipBounds(GpGraphics* graphics, RectF* rect);

// ---- World transform and matrices (device = world x matrix; prepend applies the new
// operation first, append last) ----
GpStatus GdipResetWorldTransform(GpGraphics* graphics);
GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, GpMatrix* matrix, MatrixOrder order);
GpStatus GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, MatrixOrder order);
GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, MatrixOrder order);
GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, MatrixOrder order);
// World to device and back (page space is device space: pixels). The I variant rounds each
// result to the nearest integer (halves up) in both directions.
GpStatus GdipTransformPoints(GpGraphics* graphics, GpCoordinateSpace destination, GpCoordinateSpace source,
                             PointF* points, INT count);
GpStatus GdipTransformPointsI(GpGraphics* graphics, GpCoordinateSpace destination, GpCoordinateSpace source,
                              GpPoint* points, INT count);
GpStatus GdipCreateMatrix(GpMatrix** matrix);
GpStatus GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix);
GpStatus GdipCloneMatrix(GpMatrix* matrix, GpMatrix** clone);
GpStatus GdipDeleteMatrix(GpMatrix* matrix);
GpStatus GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
GpStatus GdipGetMatrixElements(const GpMatrix* matrix, REAL* elements);
GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL dx, REAL dy, MatrixOrder order);
GpStatus GdipScaleMatrix(GpMatrix* matrix, REAL sx, REAL sy, MatrixOrder order);
// Degrees, clockwise on the screen (y down).
GpStatus GdipRotateMatrix(GpMatrix* matrix, REAL angle, MatrixOrder order);
GpStatus GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* other, MatrixOrder order);
GpStatus GdipInvertMatrix(GpMatrix* matrix);
GpStatus GdipTransformMatrixPoints(GpMatrix* matrix, PointF* points, INT count);

// ---- Pens ----
// UnitWorld widths are in world units and scale with the transform; UnitPixel widths are device
// pixels whatever the transform. Dash lengths and the dash offset are in pen widths.
GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipClonePen(GpPen* pen, GpPen** clone);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipSetPenColor(GpPen* pen, ARGB color);
GpStatus GdipGetPenColor(GpPen* pen, ARGB* color);
GpStatus GdipSetPenWidth(GpPen* pen, REAL width);
GpStatus GdipGetPenWidth(GpPen* pen, REAL* width);
GpStatus GdipGetPenUnit(GpPen* pen, GpUnit* unit);
GpStatus GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count);
GpStatus GdipGetPenDashCount(GpPen* pen, INT* count);
GpStatus GdipGetPenDashArray(GpPen* pen, REAL* dashes, INT count);
GpStatus GdipSetPenDashOffset(GpPen* pen, REAL offset);
GpStatus GdipGetPenDashOffset(GpPen* pen, REAL* offset);

// ---- Brushes ----
GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
// 8 x 8 patterns aligned to the device origin; a background of alpha 0 stays transparent.
GpStatus GdipCreateHatchBrush(HatchStyle style, ARGB foreground, ARGB background, GpHatch** brush);
GpStatus GdipCreateLineBrush(const PointF* point1, const PointF* point2, ARGB color1, ARGB color2, GpWrapMode wrapMode,
                             GpLineGradient** brush);
GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone);
GpStatus GdipDeleteBrush(GpBrush* brush);

// ---- Paths ----
GpStatus GdipCreatePath(GpFillMode fillMode, GpPath** path);
GpStatus GdipCreatePath2(const PointF* points, const BYTE* types, INT count, GpFillMode fillMode, GpPath** path);
GpStatus GdipCreatePath2I(const GpPoint* points, const BYTE* types, INT count, GpFillMode fillMode, GpPath** path);
GpStatus GdipClonePath(GpPath* path, GpPath** clone);
GpStatus GdipDeletePath(GpPath* path);
GpStatus GdipResetPath(GpPath* path);
GpStatus GdipGetPointCount(GpPath* path, INT* count);
GpStatus GdipGetPathPoints(GpPath* path, PointF* points, INT count);
GpStatus GdipGetPathTypes(GpPath* path, BYTE* types, INT count);
GpStatus GdipSetPathFillMode(GpPath* path, GpFillMode fillMode);
GpStatus GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode);
GpStatus GdipStartPathFigure(GpPath* path);
GpStatus GdipClosePathFigure(GpPath* path);
GpStatus GdipClosePathFigures(GpPath* path);
GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2);
GpStatus GdipAddPathLine2(GpPath* path, const PointF* points, INT count);
GpStatus GdipAddPathLine2I(GpPath* path, const GpPoint* points, INT count);
// Arcs: degrees clockwise from +x, the sweep signed.
GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipAddPathPolygon(GpPath* path, const PointF* points, INT count);
GpStatus GdipAddPathPolygonI(GpPath* path, const GpPoint* points, INT count);
GpStatus GdipTransformPath(GpPath* path, GpMatrix* matrix);
// Bounds of the path's points (curves flattened) after `matrix` (null: none), widened by half
// the pen's width on each side when a pen is given. A path of fewer than 2 points has no bounds:
// (0, 0, 0, 0), and (0, 0, 1, 1) from the I variant, which otherwise takes floor of the left and
// top and ceiling of the right and bottom.
GpStatus GdipGetPathWorldBounds(GpPath* path, RectF* bounds, const GpMatrix* matrix, const GpPen* pen);
GpStatus GdipGetPathWorldBoundsI(GpPath* path, GpRect* bounds, const GpMatrix* matrix, const GpPen* pen);
// Whether the point lies inside the filled path: even-odd for FillModeAlternate, non-zero for
// FillModeWinding; points on left and top edges are inside, on right and bottom edges outside.
// Without a graphics the test is in world coordinates; with one, path and point are first taken
// to device space by its world transform.
GpStatus GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics* graphics, BOOL* result);
GpStatus GdipIsVisiblePathPointI(GpPath* path, INT x, INT y, GpGraphics* graphics, BOOL* result);

// ---- Drawing ----
GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count);
GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count);
GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);
GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);
GpStatus GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                     REAL sweepAngle);
GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle);
GpStatus GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                     REAL sweepAngle);
GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count);
GpStatus GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count);
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);
GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);
GpStatus GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                     REAL sweepAngle);
GpStatus GdipFillPieI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle);
GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const PointF* points, INT count, GpFillMode fillMode);
GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count, GpFillMode fillMode);
GpStatus GdipFillPolygon2(GpGraphics* graphics, GpBrush* brush, const PointF* points, INT count);
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);

// ---- Text ----
// Any family name gives a family: one that is not installed falls back as the GDI fonts do
// (platform/gdi/fonts.h); only a null name fails.
GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection, GpFontFamily** family);
GpStatus GdipDeleteFontFamily(GpFontFamily* family);
GpStatus GdipGetFamilyName(const GpFontFamily* family, WCHAR* name, WCHAR language);
// Sizes in UnitPixel and UnitWorld are em heights in pixels, UnitPoint sizes points at 96 dpi.
GpStatus GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, Unit unit, GpFont** font);
GpStatus GdipDeleteFont(GpFont* font);
GpStatus GdipGetFontSize(GpFont* font, REAL* size);
GpStatus GdipCreateStringFormat(INT flags, WORD language, GpStringFormat** format);
GpStatus GdipDeleteStringFormat(GpStringFormat* format);
GpStatus GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align);
GpStatus GdipGetStringFormatAlign(GpStringFormat* format, StringAlignment* align);
GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align);
GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, StringTrimming trimming);
GpStatus GdipGetStringFormatTrimming(GpStringFormat* format, StringTrimming* trimming);
// A rectangle of zero width and height places the text at its corner without wrapping or
// clipping (near: starts there, far: ends there, centre: centred on it); otherwise the text is
// wrapped at blanks within the width and clipped to the rectangle unless NoClip.
GpStatus GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font, const RectF* layout,
                        const GpStringFormat* format, const GpBrush* brush);
GpStatus GdipMeasureString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font, const RectF* layout,
                           const GpStringFormat* format, RectF* bounds, INT* codepointsFitted, INT* linesFilled);

// ---- Images ----
// 24bppRGB (bytes blue, green, red), 32bppRGB, 32bppARGB and 32bppPARGB. With scan0 the bitmap
// uses the caller's memory (which must outlive it): row y starts at scan0 + y * stride, so a
// negative stride with scan0 on the last row of a buffer addresses a bottom-up buffer. Without
// scan0 the bitmap owns zeroed memory and the stride is ignored.
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0, GpBitmap** bitmap);
// An opaque 32bppRGB copy of the GDI bitmap.
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP bitmap, HPALETTE palette, GpBitmap** result);
GpStatus GdipDisposeImage(GpImage* image);
GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);
GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);
GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color);
// The lock record's memory is top-down with a positive stride (rows padded to 4 bytes); written
// back on unlock when locked for writing. A bitmap is locked once at a time.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format, BitmapData* data);
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data);
GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y);
GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height);

namespace platform {
// Status of the calling thread's last GDI+ call.
GpStatus gdiplusLastStatus();
// Width in device pixels that the pen draws with on the graphics.
GpStatus gdiplusPenDeviceWidth(GpGraphics* graphics, GpPen* pen, REAL* width);
// The pixels of a bitmap as straight 0xAARRGGBB, top row first (for pictures and tests).
bool gdiplusBitmapPixels(GpBitmap* bitmap, std::vector<std::uint32_t>& pixels, int& width, int& height);
// Writes the bitmap as an opaque 8-bit RGB PNG (its alpha dropped); false for a dead bitmap or
// when the file cannot be written.
bool saveGdiplusBitmapPng(GpBitmap* bitmap, const std::string& path);
}  // namespace platform
