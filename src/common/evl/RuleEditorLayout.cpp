// The rule-script editor window's layout: the two panes around the splitter bar, the buttons at
// the bottom, the bar's painting and dragging, and the smallest width.
#include "common/evl/RuleEditorDialog.h"

#include "platform/gdi/gdi.h"
#include "platform/system_params.h"

namespace {

constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 28;
constexpr int kButtonsFromBottom = 40;
// The buttons' left edges from the right edge: OK, Apply, Cancel.
constexpr int kOkFromRight = 350;
constexpr int kApplyFromRight = 230;
constexpr int kCancelFromRight = 110;

RECT clientOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client;
}

}  // namespace

// An output pane lower than 20 pixels closes; an editor pane that would be lower than 20
// pixels closes instead.
int CRuleEditorDialog::clampOutputHeight(int height) const {
  const RECT client = clientOf(m_hWnd);
  const int largest = client.bottom - kSplitterThickness - kBottomMargin - kTopMargin;
  if (height < kMinimumPaneHeight) height = 0;
  if (height > largest - kMinimumPaneHeight) height = largest;
  return height;
}

void CRuleEditorDialog::layout() {
  if (m_editor.window() == nullptr || m_output.window() == nullptr) return;
  m_outputHeight = clampOutputHeight(m_outputHeight);
  const RECT client = clientOf(m_hWnd);
  const int width = client.right - kRightMargin - kLeftMargin;
  const int editorBottom = client.bottom - kSplitterThickness - kBottomMargin - m_outputHeight;
  const int outputTop = client.bottom - m_outputHeight - kBottomMargin;
  constexpr UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE;
  ::SetWindowPos(m_editor.window(), nullptr, kLeftMargin, kTopMargin, width, editorBottom - kTopMargin, kFlags);
  ::SetWindowPos(m_output.window(), nullptr, kLeftMargin, outputTop, width, m_outputHeight, kFlags);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CRuleEditorDialog::placeButtons(int cx, int cy) {
  constexpr int kFromRight[] = {kOkFromRight, kCancelFromRight, kApplyFromRight};  // OK, Cancel, Apply
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    if (m_buttons[i].m_hWnd == nullptr) continue;
    m_buttons[i].MoveWindow(cx - kFromRight[i], cy - kButtonsFromBottom, kButtonWidth, kButtonHeight);
  }
}

void CRuleEditorDialog::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  layout();
  placeButtons(cx, cy);
}

void CRuleEditorDialog::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  const RECT client = clientOf(m_hWnd);
  OnSize(0, client.right, client.bottom);
}

void CRuleEditorDialog::limitWidth(RECT* proposed) const {
  if (proposed != nullptr && proposed->right - proposed->left < kMinimumWidth) proposed->right = proposed->left + kMinimumWidth;
}

// The bar between the panes: a raised edge, drawn under the row that stays as it is.
void CRuleEditorDialog::paintSplitter() {
  const RECT client = clientOf(m_hWnd);
  const int top = client.bottom - kBottomMargin - kSplitterThickness - m_outputHeight;
  m_splitter = RECT{kLeftMargin, top, client.right - kRightMargin, top + kSplitterThickness};
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(m_hWnd, &paint);
  if (dc == nullptr) return;
  HGDIOBJ previous = nullptr;
  HPEN pen = nullptr;
  for (int i = 1; i < kSplitterThickness; ++i) {
    int colour = COLOR_3DFACE;
    if (i == 1) colour = COLOR_3DHIGHLIGHT;
    if (i == kSplitterThickness - 2) colour = COLOR_3DSHADOW;
    if (i == kSplitterThickness - 1) colour = COLOR_3DDKSHADOW;
    const HPEN next = CreatePen(PS_SOLID, 1, GetSysColor(colour));
    const HGDIOBJ replaced = SelectObject(dc, next);
    if (previous == nullptr) previous = replaced;
    if (pen != nullptr) DeleteObject(pen);
    pen = next;
    MoveToEx(dc, m_splitter.left, top + i, nullptr);
    LineTo(dc, m_splitter.right, top + i);
  }
  if (previous != nullptr) SelectObject(dc, previous);
  if (pen != nullptr) DeleteObject(pen);
  EndPaint(m_hWnd, &paint);
}

// Dragging the bar: moving it up enlarges the output pane. True for a message of a drag.
bool CRuleEditorDialog::splitterMouse(UINT message, LPARAM lParam) {
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (message == WM_LBUTTONDOWN) {
    m_dragStart = at;
    if (at.x < m_splitter.left || at.x > m_splitter.right || at.y < m_splitter.top || at.y > m_splitter.bottom) {
      return false;
    }
    m_dragging = true;
    m_dragStartHeight = m_outputHeight;
    SetCapture();
    return true;
  }
  if (!m_dragging) return false;
  const int height = clampOutputHeight(m_dragStartHeight + m_dragStart.y - at.y);
  if (height != m_outputHeight) {
    m_outputHeight = height;
    layout();
  }
  if (message == WM_MOUSEMOVE) {
    ::InvalidateRect(m_hWnd, &m_splitter, FALSE);
    ::UpdateWindow(m_hWnd);
  } else {
    m_dragging = false;
    ReleaseCapture();
  }
  return true;
}
