#pragma once
// GDI: device contexts of windows and memory, drawing objects behind checked handles, integer
// drawing rasterised without anti-aliasing, blits with ternary raster operations, text drawing
// and measuring, regions and icons.
//
// Geometry is exact and integer: rectangles cover left <= x < right, top <= y < bottom (FillRect,
// Rectangle, Ellipse and RoundRect leave out the right column and bottom row); LineTo leaves out
// its end pixel; FrameRect draws one pixel inside the rectangle. Pixels written by GDI are
// 0x00RRGGBB in 32-bit bitmaps (the top byte 0). A handle that names no live object of its kind
// gives the call's failure result (FALSE, 0, null, CLR_INVALID, GDI_ERROR or RGN_ERROR) with
// ERROR_INVALID_HANDLE; a bad size or count gives it with ERROR_INVALID_PARAMETER.

#include "platform/gdi/gdi_types.h"
#include "platform/window.h"

// ---- Objects ----
HGDIOBJ GetStockObject(int index);
// Solid, dashed, dotted and null pens; width 0 draws one pixel wide.
HPEN CreatePen(int style, int width, COLORREF color);
// A font of the LOGFONT; the face is found when the font is used (see platform/gdi/fonts.h).
HFONT CreateFontIndirectW(const LOGFONTW* logFont);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
// Selects a pen, brush, font or bitmap and returns the one it replaces; a region becomes the
// clip and the region type is returned (as a pointer-sized value). Null for a bad handle or a
// bitmap selected into a window context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Copies BITMAP, LOGFONTW, LOGPEN or LOGBRUSH; with a null buffer returns the size needed.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// ---- Device contexts ----
// A memory context holding a 1 x 1 monochrome bitmap until one is selected.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// LOGPIXELSX/Y 96, BITSPIXEL 32, PLANES 1, RASTERCAPS without RC_PALETTE, HORZRES/VERTRES of the
// screen; 0 for other indexes.
int GetDeviceCaps(HDC dc, int index);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);
// Printer escapes: none is supported (0).
int Escape(HDC dc, int escape, int inputSize, LPCSTR input, LPVOID output);

// ---- Bitmaps ----
namespace platform {
constexpr long long kMaxBitmapSide = 32767;
constexpr long long kMaxBitmapPixels = 1LL << 26;
}  // namespace platform
// A bitmap of the context's format (monochrome for a memory context holding a monochrome
// bitmap, else 32 bits), black; null for a non-positive size or one above kMaxBitmapPixels.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 1 or 32 bits per pixel, one plane; `bits` (rows padded to 16 bits for 1 bpp, 32 bits for 32
// bpp, top row first) may be null.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// 32-bit and 1-bit DIB sections with BI_RGB. *bits receives the pixel memory: 32-bit pixels
// 0x00RRGGBB, rows top-down whatever the sign of biHeight (1-bit sections hold their pixels the
// same way, as 0x000000 or 0xFFFFFF).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Rows of a bitmap to and from 32-bit (or 24-bit) DIB memory laid out as `info` says (bottom-up
// for a positive height). Return the number of rows copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

// ---- Regions and clipping ----
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// Region type of the result (NULLREGION, SIMPLEREGION, COMPLEXREGION) or RGN_ERROR.
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL PtInRegion(HRGN region, int x, int y);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
// The region (device coordinates) becomes the clip; null removes the clip.
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT rect);

// ---- Lines and shapes ----
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Dotted frame (every other pixel) drawn with XOR, so drawing it twice removes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
// Edges in the classic colours: raised outer 3-D light / 3-D dark shadow, inner highlight /
// shadow; sunken outer shadow / highlight, inner 3-D dark shadow / 3-D light. BF_SOFT (push
// buttons, tabs) makes a raised edge highlight outside and 3-D light inside on the top and left,
// a sunken one dark shadow outside and shadow inside. BF_ADJUST shrinks the rectangle by the
// edge drawn.
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
// Buttons (push faces, check boxes, radio buttons), the caption's close box (DFC_CAPTION,
// DFCS_CAPTIONCLOSE) and scroll arrows (DFC_SCROLL) in the classic look.
BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);

// ---- Blits ----
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// Copies the source rectangle (stretched) except where it has the colour `transparent`.
BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, UINT transparent);

// ---- Text ----
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const INT* dx);
// Tabs every `tabs[0]` pixels (8 average widths when none); returns width in the low word and
// height in the high word.
LONG TabbedTextOutW(HDC dc, int x, int y, LPCWSTR text, int length, int tabCount, const INT* tabs, int tabOrigin);
// Width of the text (sum of advances) and the font's cell height, in the selected font.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
int GetTextFaceW(HDC dc, int size, LPWSTR face);
// Text laid out in a rectangle (see platform/gdi/draw_text.h for the rules). Returns the height
// of the text, 0 on failure; with DT_CALCRECT the rectangle receives the text's extent and
// nothing is drawn.
int DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format);
int DrawTextExW(HDC dc, LPWSTR text, int length, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params);
// Text in grey (COLOR_GRAYTEXT) through the output procedure or TextOut.
BOOL GrayStringW(HDC dc, HBRUSH brush, GRAYSTRINGPROC procedure, LPARAM data, int length, int x, int y, int width,
                 int height);
// Text (DST_TEXT, DST_PREFIXTEXT), icons (DST_ICON) and bitmaps (DST_BITMAP); DSS_DISABLED
// embosses: the shape in COLOR_BTNHIGHLIGHT one pixel down-right, then in COLOR_BTNSHADOW.
BOOL DrawStateW(HDC dc, HBRUSH brush, DRAWSTATEPROC procedure, LPARAM data, WPARAM dataLength, int x, int y,
                int width, int height, UINT flags);

// ---- Icons ----
// Draws the icon (alpha-blended colour image, else mask and colour) at its size or the size given.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerBrush, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// New bitmaps of the icon's mask (monochrome) and colour; the caller deletes them.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
// Copies a bitmap or an icon; LR_MONOCHROME makes a black-and-white copy; 0 sizes keep the size.
HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags);
