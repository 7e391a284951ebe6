/*
 * Keeps double quotes out of an edit field and tells the parent when the edit ends. Typed quotes
 * are stopped in PreTranslateMessage and again in WindowProc, which also strips set and replaced
 * text; a paste is cleaned after it has gone in. OnKeyUp and OnKillFocus end the edit through
 * done(), inside which the parent may destroy the window, so the handle is tested before the base
 * handler runs. OnHelpInfo sets m_skip, which the next key-up or focus loss uses up, whichever
 * comes first.
 */
#include "common/controls/EditHelper.h"

#include <algorithm>
#include <string>

BEGIN_MESSAGE_MAP(CEditHelper, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_KEYUP()
  ON_WM_KILLFOCUS()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CEditHelper::CEditHelper() { m_brush.CreateSolidBrush(RGB(0, 0, 0)); }

CEditHelper::~CEditHelper() { m_brush.DeleteObject(); }

BOOL CEditHelper::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_CHAR && msg->wParam == u'"') return TRUE;
  Invalidate(TRUE);
  return CEdit::PreTranslateMessage(msg);
}

namespace {

constexpr char16_t kQuote = u'"';

bool hasQuote(const char16_t* text) { return text != nullptr && std::u16string_view(text).find(kQuote) != std::u16string_view::npos; }

std::u16string withoutQuotes(std::u16string_view text) {
  std::u16string kept(text);
  kept.erase(std::remove(kept.begin(), kept.end(), kQuote), kept.end());
  return kept;
}

}  // namespace

LRESULT CEditHelper::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR:
      if (wParam == kQuote) return 0;
      break;
    case WM_SETTEXT:
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      if (!hasQuote(text)) break;
      // A named local, so that the buffer outlives the base call that reads it.
      const std::u16string kept = withoutQuotes(text);
      return CEdit::WindowProc(message, wParam, reinterpret_cast<LPARAM>(kept.c_str()));
    }
    case WM_PASTE:
      return pasteWithoutQuotes(wParam, lParam);
    default:
      break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

LRESULT CEditHelper::pasteWithoutQuotes(WPARAM wParam, LPARAM lParam) {
  int start = 0;
  int end = 0;
  GetSel(start, end);
  // Length and selection are read before the paste changes both. With "abcd", the selection 1 to 3
  // and x"y pasted, the length goes from 4 to 5, so 5 - (4 - 2) = 3 characters from position 1 are
  // searched and become xy.
  const int before = GetWindowTextLength();
  const LRESULT result = CEdit::WindowProc(WM_PASTE, wParam, lParam);
  if (m_hWnd == nullptr) return result;
  // The paste replaced the selection by this many characters from its start on.
  const int inserted = GetWindowTextLength() - (before - (end - start));
  if (inserted <= 0) return result;
  CString text;
  GetWindowText(text);
  const std::u16string_view piece(text.GetString() + start, static_cast<std::size_t>(inserted));
  if (piece.find(kQuote) == std::u16string_view::npos) return result;
  const std::u16string kept = withoutQuotes(piece);
  SetSel(start, start + inserted);
  ReplaceSel(kept.c_str(), TRUE);
  return result;
}

HBRUSH CEditHelper::CtlColor(CDC*, UINT) { return m_brush; }

void CEditHelper::done(bool accept, bool byKey) {
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(WM_EDITHELPER_DONE, accept ? 1 : 0, byKey ? 1 : 0);
  }
}

void CEditHelper::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (m_skip) {
    m_skip = FALSE;
    return;
  }
  if (key == VK_RETURN) {
    done(GetWindowTextLength() > 0, true);
  } else if (key == VK_ESCAPE) {
    done(false, true);
  }
  // The parent may have ended the edit and destroyed the field.
  if (m_hWnd != nullptr) CEdit::OnKeyUp(key, repeat, flags);
}

void CEditHelper::OnKillFocus(CWnd* next) {
  if (m_skip) {
    m_skip = FALSE;
    return;
  }
  done(GetWindowTextLength() > 0, false);
  if (m_hWnd != nullptr) CEdit::OnKillFocus(next);
}

BOOL CEditHelper::OnHelpInfo(HELPINFO* info) {
  // Set before the parent is told: help that takes the focus during SendMessage would otherwise
  // end the edit.
  m_skip = TRUE;
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_HELP, reinterpret_cast<WPARAM>(info), 0);
  SetFocus();
  return FALSE;
}
