/*
 * Wraps GDI handles and device contexts in objects that own them. An owning object takes its
 * handle through Attach and gives it up through Detach, and its destructor deletes whatever it
 * still holds. Handles that arrive from outside, such as the object a selection replaced, get
 * temporary wrappers kept in per-thread maps and reused for the same handle. The window contexts
 * must detach before the base destructor runs, because their handles are released to the window
 * and not deleted.
 */
#include "platform/mfc/afx_gdi.h"

#include "platform/mfc/afx_app.h"
#include "platform/mfc/afx_state.h"
#include "platform/resources.h"
#include "platform/system_params.h"

using platform::mfc::threadState;

namespace {

// The temporary object of a drawing handle, of the asked type.
template <class T>
T* temporaryObject(HGDIOBJ handle) {
  // A null handle never gets a map entry, so a failed selection comes back to the caller as a null
  // pointer.
  if (handle == nullptr) return nullptr;
  // Each instantiation of the template has its own static, so its address serves as an identifier
  // for T. One handle can therefore have a CPen and a CGdiObject wrapper side by side, and the
  // downcast at the end always meets an object created as T.
  static const char key = 0;
  auto& slot = threadState().temporaryObjects[{handle, &key}];
  if (slot == nullptr) {
    slot.reset(new T);
    // Set directly, without a Create call: the wrapper refers to a handle that already exists. The
    // map keeps ownership of the wrapper, so callers must not delete the returned pointer.
    slot->m_hObject = handle;
  }
  return static_cast<T*>(slot.get());
}

// The object a selection replaced, as a temporary of the same type.
template <class T>
T* previousAs(HGDIOBJ previous) {
  return temporaryObject<T>(previous);
}

}  // namespace

// ---- CGdiObject and the objects ----

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

// The wrapper is a plain CGdiObject whatever the handle's real kind, so it must not be cast to
// CPen or another derived class; use that class's FromHandle instead.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return temporaryObject<CGdiObject>(object); }

// Refusing null is what turns a failed creation into FALSE in the Create and Load methods below,
// which hand their result straight to this one. Refusing a second handle keeps the first from
// being overwritten, so an object must be emptied before it is used for another creation.
BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (object == nullptr || m_hObject != nullptr) return FALSE;
  m_hObject = object;
  return TRUE;
}

// Afterwards the caller is responsible for the handle, and the destructor has nothing left to
// delete.
HGDIOBJ CGdiObject::Detach() {
  const HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  return object;
}

// Detaching first empties the object whatever the system call answers, so the destructor cannot
// delete the same handle again. A handle still selected into a device context should be selected
// out before this call.
BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, LPVOID buffer) const { return ::GetObjectW(m_hObject, size, buffer); }

// Unlike the Create methods, this one drops the current handle first, so it also works on an
// object in use. If the index is unknown, the old object is gone all the same.
BOOL CGdiObject::CreateStockObject(int index) {
  DeleteObject();
  m_hObject = ::GetStockObject(index);
  return m_hObject != nullptr ? TRUE : FALSE;
}

// A constructor cannot report failure; if creation fails, m_hObject simply stays null.
CPen::CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
CPen* CPen::FromHandle(HPEN pen) { return temporaryObject<CPen>(pen); }
BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }

CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return temporaryObject<CBrush>(brush); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
// The system owns this brush and shares it between callers; it is looked up here, not created.
BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }

CFont* CFont::FromHandle(HFONT font) { return temporaryObject<CFont>(font); }
// The null test keeps a missing description from reaching the system call and reports it as a
// failed creation.
BOOL CFont::CreateFontIndirect(const LOGFONTW* logFont) {
  return logFont != nullptr ? Attach(::CreateFontIndirectW(logFont)) : FALSE;
}
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCWSTR face) {
  return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                              outPrecision, clipPrecision, quality, pitchAndFamily, face));
}
BOOL CFont::CreatePointFont(int pointSize10, LPCWSTR face, CDC*) {
  LOGFONTW lf{};
  // The size is in tenths of a point and an inch has 72 points, hence 720. At 96 dpi, 120 (12
  // points) gives 120 * 96 / 720 = 16 pixels. The minus sign asks for character height instead of
  // cell height, which would include the internal leading.
  lf.lfHeight = -MulDiv(pointSize10, platform::kScreenDpi, 720);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // Copies at most LF_FACESIZE - 1 characters. The structure was zeroed, so the last place still
  // ends the string; a longer name is cut, and a null face leaves the name empty.
  for (int i = 0; face != nullptr && face[i] != 0 && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirect(&lf);
}
int CFont::GetLogFont(LOGFONTW* logFont) const { return ::GetObjectW(m_hObject, sizeof(LOGFONTW), logFont); }

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return temporaryObject<CBitmap>(bitmap); }
BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEW(static_cast<WORD>(id))); }
BOOL CBitmap::LoadBitmap(LPCWSTR name) {
  // The module is looked up by name and type first, so the bitmap is loaded from wherever the
  // resource was found.
  return Attach(::LoadBitmapW(AfxFindResourceHandle(name, RT_BITMAP), name));
}
// The bitmap takes its colour format from what the context holds. A new memory context holds a
// monochrome bitmap, so pass the window's context, not the memory one, to get colour.
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc != nullptr ? dc->m_hDC : nullptr, width, height));
}
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
int CBitmap::GetBitmap(BITMAP* bitmap) const { return ::GetObjectW(m_hObject, sizeof(BITMAP), bitmap); }
// Gives the pixel size from the bitmap's own header, not the separate dimension values that GDI
// lets a program store with a bitmap. A default CSize is the answer when the header cannot be
// read.
CSize CBitmap::GetBitmapDimension() const {
  BITMAP bm{};
  if (GetBitmap(&bm) == 0) return CSize();
  return CSize(bm.bmWidth, bm.bmHeight);
}

CRgn* CRgn::FromHandle(HRGN region) { return temporaryObject<CRgn>(region); }
BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) { return Attach(::CreateRectRgn(left, top, right, bottom)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) { return rect != nullptr ? Attach(::CreateRectRgnIndirect(rect)) : FALSE; }
// The result is written into this object's region, which must already exist, for example as an
// empty one from CreateRectRgn(0, 0, 0, 0). Null for `b` is meaningful with RGN_COPY, which reads
// only the first source.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), a != nullptr ? static_cast<HRGN>(a->m_hObject) : nullptr,
                      b != nullptr ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
}
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
int CRgn::GetRgnBox(LPRECT rect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect); }
int CRgn::OffsetRgn(int dx, int dy) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), dx, dy); }

// ---- CDC ----

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::~CDC() {
  // DeleteDC fits contexts made by CreateCompatibleDC. Contexts from BeginPaint, GetDC or
  // GetWindowDC must be detached before this runs, as the classes at the end do.
  if (m_hDC != nullptr) ::DeleteDC(Detach());
}

// Asking again for the same handle returns the same object as long as its map entry exists. The
// thread's map owns it, so the pointer is for immediate use, not for keeping or deleting.
CDC* CDC::FromHandle(HDC dc) {
  if (dc == nullptr) return nullptr;
  auto& slot = threadState().temporaryDCs[dc];
  if (slot == nullptr) {
    slot = std::make_unique<CDC>();
    slot->m_hDC = slot->m_hAttribDC = dc;
  }
  return slot.get();
}

// Output and attribute handles are set together here and cleared together in Detach; measuring
// calls read the attribute one, drawing calls the output one.
BOOL CDC::Attach(HDC dc) {
  if (dc == nullptr || m_hDC != nullptr) return FALSE;
  m_hDC = m_hAttribDC = dc;
  return TRUE;
}

HDC CDC::Detach() {
  const HDC dc = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return dc;
}

// Without a source the new context matches the screen. Either way a bitmap has to be selected into
// it before drawing has any useful surface.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc != nullptr ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  return ::DeleteDC(Detach());
}

// The wrapper of the replaced pen comes back so that the caller can select it again before
// deleting its own. The brush, font and bitmap overloads follow the same pattern.
CPen* CDC::SelectObject(CPen* pen) { return previousAs<CPen>(::SelectObject(m_hDC, pen != nullptr ? pen->m_hObject : nullptr)); }
CBrush* CDC::SelectObject(CBrush* brush) {
  return previousAs<CBrush>(::SelectObject(m_hDC, brush != nullptr ? brush->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* font) { return previousAs<CFont>(::SelectObject(m_hDC, font != nullptr ? font->m_hObject : nullptr)); }
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return previousAs<CBitmap>(::SelectObject(m_hDC, bitmap != nullptr ? bitmap->m_hObject : nullptr));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return previousAs<CGdiObject>(::SelectObject(m_hDC, object != nullptr ? object->m_hObject : nullptr));
}
// A region acts as a clip and replaces no selected object, so the result is the kind of clip
// region (empty, simple, complex or error) and not a previous object to restore.
int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }
// Works on raw handles and creates no temporary wrapper, unlike the typed overloads.
HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
CGdiObject* CDC::SelectStockObject(int index) { return previousAs<CGdiObject>(::SelectObject(m_hDC, ::GetStockObject(index))); }
// A null region removes the clip region. GDI works with a copy, so the caller still owns the
// region and may delete it afterwards.
int CDC::SelectClipRgn(CRgn* region) {
  return ::SelectClipRgn(m_hDC, region != nullptr ? static_cast<HRGN>(region->m_hObject) : nullptr);
}
int CDC::IntersectClipRect(int left, int top, int right, int bottom) { return ::IntersectClipRect(m_hDC, left, top, right, bottom); }
int CDC::IntersectClipRect(LPCRECT rect) {
  return rect != nullptr ? ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}
int CDC::ExcludeClipRect(int left, int top, int right, int bottom) { return ::ExcludeClipRect(m_hDC, left, top, right, bottom); }
int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
// Asks the attribute context when there is one and the output context otherwise; GetTextExtent and
// GetTextMetrics choose in the same way.
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC != nullptr ? m_hAttribDC : m_hDC, index); }
HPALETTE CDC::SelectPalette(HPALETTE palette, BOOL forceBackground) { return ::SelectPalette(m_hDC, palette, forceBackground); }
UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
UINT CDC::SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
// Returns the origin that was in force before, which callers can pass back to undo the change. The
// zeroed POINT means (0, 0) is returned if the call fails; the other origin methods and MoveTo
// work alike.
CPoint CDC::SetWindowOrg(int x, int y) {
  POINT previous{};
  ::SetWindowOrgEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}
CPoint CDC::GetWindowOrg() const {
  POINT origin{};
  ::GetWindowOrgEx(m_hDC, &origin);
  return CPoint(origin);
}
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT previous{};
  ::SetViewportOrgEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}
CPoint CDC::GetViewportOrg() const {
  POINT origin{};
  ::GetViewportOrgEx(m_hDC, &origin);
  return CPoint(origin);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT previous{};
  ::MoveToEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
void CDC::FillRect(LPCRECT rect, CBrush* brush) {
  ::FillRect(m_hDC, rect, brush != nullptr ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}
void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
  ::FrameRect(m_hDC, rect, brush != nullptr ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}
void CDC::InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
// Both objects are dereferenced below, so a missing one is answered with FALSE before that.
BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
  if (region == nullptr || brush == nullptr) return FALSE;
  return ::FillRgn(m_hDC, static_cast<HRGN>(region->m_hObject), static_cast<HBRUSH>(brush->m_hObject));
}
// Draws an empty string with ETO_OPAQUE, which fills the rectangle with the background colour and
// needs no brush. The context keeps `color` as its background colour afterwards, which affects
// later opaque text.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // Turns a size into edges: x 10 with cx 5 gives right 15, and the fill covers columns 10 to 14
  // because the right and bottom edges are exclusive.
  const RECT rect{x, y, x + cx, y + cy};
  FillSolidRect(&rect, color);
}
void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
  if (rect != nullptr) Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}
// Draws a frame one pixel wide from four filled strips. For a 10 by 5 box at (0, 0), the top
// covers columns 0 to 8, the left side rows 0 to 3, the right side all of column 9 and the bottom
// all of row 4. The top-right and bottom-left corners thus take the bottomRight colour, which also
// remains as the background colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}
BOOL CDC::Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
BOOL CDC::Rectangle(LPCRECT rect) { return rect != nullptr ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE; }
BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
  return ::RoundRect(m_hDC, left, top, right, bottom, width, height);
}
BOOL CDC::Ellipse(int left, int top, int right, int bottom) { return ::Ellipse(m_hDC, left, top, right, bottom); }
BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
BOOL CDC::DrawFrameControl(LPRECT rect, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, rect, type, state); }
void CDC::DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
BOOL CDC::DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
// The overload supplies the image type bits, so `flags` should carry only the state, such as
// DSS_DISABLED. The null argument is the drawing callback, which icons, bitmaps and plain text do
// not need.
BOOL CDC::DrawState(CPoint at, CSize size, HICON icon, UINT flags, HBRUSH brush) {
  return ::DrawStateW(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, at.x, at.y, size.cx, size.cy, flags | DST_ICON);
}
BOOL CDC::DrawState(CPoint at, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush) {
  return ::DrawStateW(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, at.x, at.y, size.cx, size.cy,
                      flags | DST_BITMAP);
}
// With prefixText an ampersand underlines the next character; without it the ampersand is drawn as
// text. A length of 0 makes the system count a null-terminated string itself.
BOOL CDC::DrawState(CPoint at, CSize size, LPCWSTR text, UINT flags, BOOL prefixText, int length, HBRUSH brush) {
  return ::DrawStateW(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(text), static_cast<WPARAM>(length), at.x, at.y,
                      size.cx, size.cy, flags | (prefixText ? DST_PREFIXTEXT : DST_TEXT));
}
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
// A null source suits raster operations that read no source pixels, such as BLACKNESS or PATCOPY.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, width, height, source != nullptr ? source->m_hDC : nullptr, sourceX, sourceY, rop);
}
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, width, height, source != nullptr ? source->m_hDC : nullptr, sourceX, sourceY,
                      sourceWidth, sourceHeight, rop);
}
// Source pixels of the colour `transparent` are skipped, so the destination shows through there.
BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                         int sourceHeight, UINT transparent) {
  return ::TransparentBlt(m_hDC, x, y, width, height, source != nullptr ? source->m_hDC : nullptr, sourceX, sourceY,
                          sourceWidth, sourceHeight, transparent);
}
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }

BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }
BOOL CDC::TextOut(int x, int y, LPCWSTR text, int length) { return ::TextOutW(m_hDC, x, y, text, length); }
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT length, INT* widths) {
  return ::ExtTextOutW(m_hDC, x, y, options, rect, text, length, widths);
}
CSize CDC::TabbedTextOut(int x, int y, LPCWSTR text, int length, int tabCount, INT* tabs, int tabOrigin) {
  const LONG extent = ::TabbedTextOutW(m_hDC, x, y, text, length, tabCount, tabs, tabOrigin);
  // The system packs the extent into one value, width in the low word and height in the high word:
  // 0x00100040 means 64 wide and 16 high.
  return CSize(LOWORD(static_cast<DWORD>(extent)), HIWORD(static_cast<DWORD>(extent)));
}
int CDC::DrawText(LPCWSTR text, int length, LPRECT rect, UINT format) { return ::DrawTextW(m_hDC, text, length, rect, format); }
// The text is not const here because DT_MODIFYSTRING lets the system write the shortened string
// back; the buffer needs room for the ellipsis it may add.
int CDC::DrawTextEx(LPWSTR text, int length, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
  return ::DrawTextExW(m_hDC, text, length, rect, format, params);
}
BOOL CDC::GrayString(CBrush* brush, BOOL (*output)(HDC, LPARAM, int), LPARAM data, int length, int x, int y, int width,
                     int height) {
  return ::GrayStringW(m_hDC, brush != nullptr ? static_cast<HBRUSH>(brush->m_hObject) : nullptr, output, data, length,
                       x, y, width, height);
}
int CDC::Escape(int escape, int inputSize, LPCSTR input, LPVOID output) {
  return ::Escape(m_hDC, escape, inputSize, input, output);
}
CSize CDC::GetTextExtent(LPCWSTR text, int length) const {
  // Zeroed first, so a failed measurement yields an empty size instead of stray values.
  SIZE size{};
  ::GetTextExtentPoint32W(m_hAttribDC != nullptr ? m_hAttribDC : m_hDC, text, length, &size);
  return CSize(size);
}
BOOL CDC::GetTextMetrics(TEXTMETRICW* metrics) const {
  return ::GetTextMetricsW(m_hAttribDC != nullptr ? m_hAttribDC : m_hDC, metrics);
}

// ---- The window contexts ----

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window != nullptr ? window->m_hWnd : nullptr) {
  // BeginPaint also validates the update region, so this class belongs in a WM_PAINT handler;
  // elsewhere use CClientDC. m_ps must survive unchanged until the destructor hands it to
  // EndPaint.
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  // The base destructor runs after this one and would call DeleteDC on a handle that belongs to
  // the paint cycle. Emptying the object first prevents that, and EndPaint finds the context in
  // m_ps.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

// A null window gives a context for the whole screen, since GetDC takes null that way.
CClientDC::CClientDC(CWnd* window) : m_hWnd(window != nullptr ? window->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

// Detach supplies the handle for ReleaseDC and empties the object in one step, so the base
// destructor has nothing to delete. CWindowDC does the same.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

// Covers the whole window, including caption and borders, with (0, 0) at the window's own top-left
// corner, not that of the client area.
CWindowDC::CWindowDC(CWnd* window) : m_hWnd(window != nullptr ? window->m_hWnd : nullptr) {
  Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
