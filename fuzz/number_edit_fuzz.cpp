// Random bounds, limits, decimals and the empty-allowed flag of a number edit, in a locale with
// a decimal point or a decimal comma, then random typed characters, keys, pastes, selections
// and focus moves. Nothing may crash, and whenever the field holds a text its valid flag says
// whether that text is a number in the field's own grammar within the range (an emptied field
// keeps the flag it had).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzByteReader.h"
#include "common/controls/EditIP.h"
#include "platform/clipboard.h"
#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/kernel.h"
#include "platform/mfc/afxwin.h"
#include "support/mfc_keyboard_hook.h"
#include "support/project_fonts.h"

namespace {

CWinApp g_application(u"Number edit fuzz");

// Characters that a number field meets, and the odd other one.
char16_t character(FuzzByteReader& r) {
  static const char16_t kAlphabet[] = u"0123456789.,- +eEaZ%";
  const std::uint8_t pick = r.next();
  if (pick < 224) return kAlphabet[pick % (sizeof kAlphabet / sizeof kAlphabet[0] - 1)];
  return static_cast<char16_t>(r.next() << 8 | r.next());
}

std::u16string text(FuzzByteReader& r, std::size_t longest) {
  std::size_t length = r.next();
  if (length == 255) length = 500;  // now and then a very long one
  length = std::min(length, longest);
  std::u16string out;
  for (std::size_t i = 0; i < length; ++i) out.push_back(character(r));
  return out;
}

// A limit: empty, or a short number text.
CString limit(FuzzByteReader& r) {
  static const char16_t kDigits[] = u"0123456789.-";
  const std::size_t length = r.next() % 9;
  std::u16string out;
  for (std::size_t i = 0; i < length; ++i) out.push_back(kDigits[r.next() % 12]);
  return CString(std::u16string_view(out));
}

// What the range check of the shown text answers: a number of the field's grammar within the
// limits, or, for an empty field, whether empty is allowed.
bool expectedValid(const CEditIP& field) {
  const CString shown = field.getText();
  double value = 0.0;
  return shown.IsEmpty() ? field.IsInRange(shown) : field.readNumber(value) && field.IsInRange(shown);
}

void check(const CEditIP& field) {
  if (!field.getText().IsEmpty() && field.isValid() != expectedValid(field)) std::abort();
}

constexpr UINT kKeys[] = {VK_BACK, VK_DELETE, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_RETURN, VK_TAB, VK_INSERT};

void step(FuzzByteReader& r, platform::InputScript& input, CEditIP& field, CWnd& other) {
  switch (r.next() % 7) {
    case 0: input.type(std::u16string(1, character(r))); break;
    case 1: input.key(kKeys[r.next() % (sizeof kKeys / sizeof kKeys[0])], (r.next() & 1) != 0, false); break;
    case 2:
      platform::setClipboardText(text(r, 600));
      field.SendMessage(WM_PASTE);
      break;
    case 3: field.SetSel(static_cast<int>(r.next() % 40) - 2, static_cast<int>(r.next() % 40) - 2); break;
    case 4:
      other.SetFocus();
      field.SetFocus();
      break;
    case 5: input.click(field.m_hWnd, POINT{static_cast<LONG>(r.next() % 100), 5}); break;
    default:
      if (field.validate() != expectedValid(field)) std::abort();
      break;
  }
  platform::pumpMessages();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::VirtualClock clock;
  static test::MfcKeyboardHook* hook = new test::MfcKeyboardHook;
  (void)hook;
  platform::setClock(&clock);
  FuzzByteReader r{data, size};
  platform::setUserLocale((r.next() & 1) != 0 ? "de_DE.UTF-8" : "en_US.UTF-8");
  {
    CWnd page;
    page.CreateEx(0, nullptr, u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 300, 80, nullptr, nullptr);
    ::SetActiveWindow(page.m_hWnd);
    CEditIP field;
    CWnd other;
    const HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 120, 22,
                                      page.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(100)), nullptr, nullptr);
    field.SubclassWindow(edit);
    other.SubclassWindow(CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 150, 10, 120, 22, page.m_hWnd,
                                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(101)), nullptr, nullptr));
    field.setLowerBound(limit(r));
    field.setUpperBound(limit(r));
    field.setMinimum(limit(r));
    field.setMaximum(limit(r));
    field.setDecimals(static_cast<int>(r.next() % 5) - 1);
    field.setEmptyAllowed((r.next() & 1) != 0);
    field.SetFocus();
    platform::pumpMessages();
    platform::InputScript input([](std::uint64_t ms) { clock.advanceMilliseconds(ms); });
    for (int steps = 0; r.more() && steps < 200; ++steps) {
      step(r, input, field, other);
      check(field);
    }
    page.DestroyWindow();
  }
  platform::resetThreadWindowState();
  platform::setUserLocale(nullptr);
  platform::setClock(nullptr);
  return 0;
}
