// CWnd: the handle map, creation and subclassing, routing through WindowProc and the message
// map, and reflection of commands, notifications, colour requests and owner drawing to the
// controls' own objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/mfc/afxwin.h"
#include "support/control_host.h"

namespace {

// Checks how CWnd objects are tied to window handles and how messages travel between a control,
// its own object and its parent. Handlers in the small window classes below append a line to one
// shared list, and a test compares that list with the expected order. The list lasts for the whole
// process, so tests clear it before each step they judge. The fixture provides a parent window
// inside a host; its message map records the notifications that controls let through.
std::vector<std::string>& events() {
  static std::vector<std::string> list;
  return list;
}

// The events without the colour requests that painting makes on the way.
std::vector<std::string> eventsWithoutColours() {
  std::vector<std::string> out;
  for (const std::string& e : events()) {
    // The match is on part of the line, so it drops both the control's "CtlColor 1" and the
    // parent's "parent OnCtlColor brush". Tests that cause painting use this, since the number of
    // colour requests is not what they check.
    if (e.find("CtlColor") == std::string::npos) out.push_back(e);
  }
  return out;
}

// A plain window made through CWnd, with a map and a WindowProc that looks first.
class CProbeWnd : public CWnd {
 public:
  int created = 0;
  DWORD styleSeen = 0;

 protected:
  // The structure is passed by reference, so the added style goes into the window's creation and
  // shows up in OnCreate. Returning FALSE would cancel the creation.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
  }
  // Logs before forwarding, which puts its line ahead of the handler's. The base call must remain,
  // as it is what searches the message map.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 5) events().push_back("WindowProc");
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // Passes on the base result, because -1 from WM_CREATE would make the creation fail.
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    ++created;
    styleSeen = static_cast<DWORD>(cs->style);
    return CWnd::OnCreate(cs);
  }
  // The return value travels back through WindowProc and becomes the result of SendMessage.
  afx_msg LRESULT OnProbe(WPARAM wParam, LPARAM) {
    events().push_back("map " + std::to_string(wParam));
    return 42;
  }
  afx_msg void OnSize(UINT, int cx, int cy) { events().push_back("OnSize " + std::to_string(cx) + "x" + std::to_string(cy)); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_MESSAGE(WM_USER + 5, &CProbeWnd::OnProbe)
END_MESSAGE_MAP()

// A field that answers its own colour request and watches its text changes.
class CReflectingEdit : public CEdit {
 public:
  // The test that creates this brush also deletes it. While it is null the control gives no
  // answer, and the parent's default brush is used.
  HBRUSH brush = nullptr;
  BOOL claim = TRUE;  // what the reflected EN_UPDATE handler answers

 protected:
  // Runs while the parent handles the colour request. A non-null brush becomes the answer; null
  // leaves the choice to default handling.
  afx_msg HBRUSH CtlColor(CDC* dc, UINT kind) {
    events().push_back("CtlColor " + std::to_string(kind));
    dc->SetTextColor(RGB(200, 0, 0));
    return brush;
  }
  // TRUE ends the notification at the control, FALSE lets it go on to the parent's map.
  afx_msg BOOL OnUpdate() {
    events().push_back("reflected EN_UPDATE");
    return claim;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingEdit, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
  ON_CONTROL_REFLECT_EX(EN_UPDATE, &CReflectingEdit::OnUpdate)
END_MESSAGE_MAP()

class COwnerButton : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT item) override { events().push_back("DrawItem " + std::to_string(item->itemState)); }
};

class CSelfTab : public CTabCtrl {
 public:
  // TRUE keeps the selection change from the parent, FALSE passes it on.
  BOOL spare = FALSE;

 protected:
  afx_msg BOOL OnSelChange(NMHDR*, LRESULT* result) {
    events().push_back("reflected TCN_SELCHANGE");
    *result = 0;
    return spare;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfTab, CTabCtrl)
  ON_NOTIFY_REFLECT_EX(TCN_SELCHANGE, &CSelfTab::OnSelChange)
END_MESSAGE_MAP()

class CDrawnSlider : public CSliderCtrl {
 protected:
  // The answer to the first stage matters: without CDRF_NOTIFYITEMDRAW the slider would not report
  // its single parts, and only one line would be logged.
  afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result) {
    // The cast is valid for NM_CUSTOMDRAW, whose structure starts with the NMHDR.
    const auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    events().push_back("custom draw " + std::to_string(draw->dwDrawStage) + " " + std::to_string(draw->dwItemSpec));
    *result = draw->dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDrawnSlider, CSliderCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CDrawnSlider::OnCustomDraw)
END_MESSAGE_MAP()

// The parent of the controls: a window made through CWnd whose map sees what is not reflected.
class CParentWnd : public CWnd {
 protected:
  afx_msg void OnFieldUpdate() { events().push_back("parent EN_UPDATE"); }
  afx_msg void OnTabs(NMHDR*, LRESULT*) { events().push_back("parent TCN_SELCHANGE"); }
  // The base call is what offers the request to the control's own object, so the control's line
  // comes before the parent's.
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
    HBRUSH brush = CWnd::OnCtlColor(dc, control, kind);
    events().push_back(std::string("parent OnCtlColor ") + (brush != nullptr ? "brush" : "none"));
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};

// The ids 7 and 8 must match those the tests give the field and the tab control, or the parent
// would log nothing for them.
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
  ON_EN_UPDATE(7, &CParentWnd::OnFieldUpdate)
  ON_NOTIFY(TCN_SELCHANGE, 8, &CParentWnd::OnTabs)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// A window with a data exchange; the texts it writes there must not reach its change handler.
class CExchange : public CWnd {
 public:
  CEdit field;
  CEdit missing;
  int changes = 0;
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 999, missing);  // no such control: the exchange fails, the rest still runs
    DDX_Control(pDX, 11, field);
    // Needs the attachment made just above. The direction flag selects the text: UpdateData(FALSE)
    // writes "shown".
    field.SetWindowText(pDX->m_bSaveAndValidate ? u"saved" : u"shown");
  }

 protected:
  afx_msg void OnChange() { ++changes; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExchange, CWnd)
  ON_EN_CHANGE(11, &CExchange::OnChange)
END_MESSAGE_MAP()

class CWndTest : public ::testing::Test {
 protected:
  // Clears the list first, because lines from an earlier test would still be in it.
  void SetUp() override {
    events().clear();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300},
                                CWnd::FromHandle(host.handle()), 50));
  }
  // Declared before the parent and so destroyed after it, which keeps the host window in place
  // while the parent object goes.
  test::ControlHost host;
  CParentWnd parent;
};

TEST_F(CWndTest, AWindowMadeThroughCWndIsAttachedBeforeItsFirstMessage) {
  CProbeWnd probe;
  ASSERT_TRUE(probe.Create(nullptr, u"probe", WS_VISIBLE, RECT{10, 10, 110, 60}, &parent, 3));
  EXPECT_EQ(probe.created, 1);  // OnCreate ran: the object was attached before WM_CREATE
  EXPECT_TRUE(probe.styleSeen & WS_CLIPCHILDREN);  // PreCreateWindow's change
  EXPECT_EQ(CWnd::FromHandlePermanent(probe.m_hWnd), &probe);
  EXPECT_EQ(probe.GetDlgCtrlID(), 3);
  events().clear();
  EXPECT_EQ(probe.SendMessage(WM_USER + 5, 9), 42);
  EXPECT_EQ(events(), (std::vector<std::string>{"WindowProc", "map 9"}));  // WindowProc looks first
  events().clear();
  // The window was 100 by 50 (10 to 110, 10 to 60). The new size triggers a single OnSize, and
  // having no border its client area is the full 120 by 70.
  probe.MoveWindow(10, 10, 120, 70);
  EXPECT_EQ(events(), (std::vector<std::string>{"OnSize 120x70"}));
  // Destroying the window resets m_hWnd, so the handle is kept for the map lookup afterwards.
  const HWND window = probe.m_hWnd;
  probe.DestroyWindow();
  EXPECT_EQ(probe.m_hWnd, nullptr);  // detached at WM_NCDESTROY
  EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

TEST_F(CWndTest, FromHandleGivesTheAttachedObjectOrALastingTemporary) {
  // Made by the host rather than through a CWnd, so no permanent object belongs to it yet.
  const HWND plain = host.add(WC_STATIC, u"x", SS_LEFT, RECT{0, 0, 10, 10}, 9);
  CWnd* temporary = CWnd::FromHandle(plain);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  EXPECT_EQ(CWnd::FromHandle(plain), temporary);
  parent.SendMessage(WM_USER);  // handling messages does not take temporaries of live windows away
  EXPECT_EQ(CWnd::FromHandle(plain), temporary);
  CStatic label;
  EXPECT_TRUE(label.Attach(plain));
  EXPECT_FALSE(CStatic().Attach(plain));  // one object per window
  EXPECT_EQ(CWnd::FromHandle(plain), &label);
  // Detach gives the handle back and leaves the window alive, so the same window can be subclassed
  // next.
  EXPECT_EQ(label.Detach(), plain);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  // Attach only enters the object in the map; SubclassWindow also replaces the window procedure,
  // which the next check reads. UnsubclassWindow has to put the earlier procedure back.
  EXPECT_TRUE(label.SubclassWindow(plain));
  EXPECT_EQ(GetWindowLongPtrW(plain, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&AfxWndProc));
  EXPECT_EQ(label.UnsubclassWindow(), plain);
  EXPECT_NE(GetWindowLongPtrW(plain, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&AfxWndProc));
}

TEST_F(CWndTest, ControlsSeeTheirOwnNotificationsFirst) {
  CReflectingEdit field;
  ASSERT_TRUE(field.Create(ES_AUTOHSCROLL | WS_VISIBLE, RECT{10, 10, 110, 30}, &parent, 7));
  events().clear();
  field.SetWindowText(u"1");
  EXPECT_EQ(events(), (std::vector<std::string>{"reflected EN_UPDATE"}));  // claimed by the control
  field.brush = CreateSolidBrush(RGB(1, 2, 3));
  events().clear();
  const HBRUSH answer = platform::controlColorBrush(field.m_hWnd, field.GetDC()->m_hDC, WM_CTLCOLOREDIT);
  EXPECT_EQ(answer, field.brush);
  // The kind is the message's distance from WM_CTLCOLORMSGBOX: 1 for WM_CTLCOLOREDIT, and 6 for
  // WM_CTLCOLORSTATIC further down.
  EXPECT_EQ(events(), (std::vector<std::string>{"CtlColor 1", "parent OnCtlColor brush"}));
  DeleteObject(field.brush);
  // The handle was just deleted, so it is cleared to stop the control answering with it again.
  field.brush = nullptr;
  events().clear();
  platform::controlColorBrush(field.m_hWnd, field.GetDC()->m_hDC, WM_CTLCOLORSTATIC);
  EXPECT_EQ(events(), (std::vector<std::string>{"CtlColor 6", "parent OnCtlColor brush"}));  // the default brush
}

TEST_F(CWndTest, ReflectedNotificationsCanLetTheParentSeeThemToo) {
  CReflectingEdit field;
  field.Create(ES_AUTOHSCROLL | WS_VISIBLE, RECT{10, 10, 110, 30}, &parent, 7);
  field.claim = FALSE;  // ON_CONTROL_REFLECT_EX answering FALSE lets the parent see it too
  events().clear();
  field.SetWindowText(u"x");
  EXPECT_EQ(events(), (std::vector<std::string>{"reflected EN_UPDATE", "parent EN_UPDATE"}));
  CSelfTab tabs;
  ASSERT_TRUE(tabs.Create(WS_VISIBLE, RECT{10, 40, 300, 200}, &parent, 8));
  tabs.InsertItem(0, u"One");
  tabs.InsertItem(1, u"Two");
  RECT second{};
  tabs.GetItemRect(1, &second);
  events().clear();
  // Three pixels inside the second tab's rectangle, so the click changes the selection from the
  // first tab.
  host.input().click(tabs.m_hWnd, POINT{second.left + 3, second.top + 3});
  EXPECT_EQ(eventsWithoutColours(), (std::vector<std::string>{"reflected TCN_SELCHANGE", "parent TCN_SELCHANGE"}));
  tabs.spare = TRUE;
  events().clear();
  // Left moves the selection back to the first tab, a second real change, this time kept from the
  // parent by spare.
  host.input().key(VK_LEFT);
  EXPECT_EQ(eventsWithoutColours(), (std::vector<std::string>{"reflected TCN_SELCHANGE"}));
}

TEST_F(CWndTest, OwnerDrawingAndCustomDrawingReachTheControlObjects) {
  COwnerButton button;
  ASSERT_TRUE(button.Create(u"Draw", BS_OWNERDRAW | WS_VISIBLE, RECT{10, 10, 110, 30}, &parent, 9));
  CDrawnSlider slider;
  ASSERT_TRUE(slider.Create(WS_VISIBLE, RECT{10, 40, 210, 70}, &parent, 10));
  // Creation may have logged lines already, so only what the two updates draw is compared, button
  // first.
  events().clear();
  button.UpdateWindow();
  slider.UpdateWindow();
  // Stage 1 is CDDS_PREPAINT for the whole slider; 65537 is 0x10001, CDDS_ITEMPREPAINT. The parts
  // follow as ticks (1), channel (3) and thumb (2), so the thumb is drawn last.
  EXPECT_EQ(eventsWithoutColours(), (std::vector<std::string>{"DrawItem 0", "custom draw 1 0", "custom draw 65537 1",
                                                "custom draw 65537 3", "custom draw 65537 2"}));
}

TEST_F(CWndTest, UpdateDataHoldsBackTheControlsNotifications) {
  CExchange window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &parent, 12));
  // A raw window with id 11 and no object of its own, so finding it attached later proves that the
  // exchange did it.
  CreateWindowExW(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, window.m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(11)), nullptr, nullptr);
  // The result is FALSE because of the missing control 999, yet the checks below show that field
  // 11 was still attached and its text written without notifying.
  EXPECT_FALSE(window.UpdateData(FALSE));
  EXPECT_EQ(window.changes, 0);
  EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(window.m_hWnd, 11)), &window.field);
  window.field.SetWindowText(u"typed");
  EXPECT_EQ(window.changes, 1);  // outside the exchange notifications arrive again
}

}  // namespace
