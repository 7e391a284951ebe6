// An editor pane as the rule-script editor makes one: "SciLexer.dll" loaded by name, a
// "Scintilla" child of a host window, every message through the direct function. The host
// records the pane's notifications (copies of their SCNotification records, in order) and can
// answer them with a listener of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/editor/scintilla.h"
#include "platform/modules.h"
#include "support/control_host.h"
#include "support/hex_text.h"

namespace test {

// The rule editor's keyword set 0.
inline constexpr char kRuleKeywords[] =
    "Activity Appeared AspectRatio Barycenter BestFace Bike BoundingBox Car Certainty ColorHistogram Counter "
    "CounterFlow Covering CrossedLine CrowdDensityEstimator CrowdDensityField DebounceTime DetectedFlow "
    "DetectedMotion Direction Disappered Disappeared Distance EnteredField EstimatedCrowdDensity Event Face "
    "FaceWidth Field FlowDetector FollowedRoute FootPoint GlobalChange HadClass HadFace HasObjectSize "
    "HasAspectRatio HasClass HasColor HasDirection HasFace HasVelocity Head HSV Idled ImageTooBlurry InsideField "
    "Intersection IsLoitering IsSame KeepMax LeftField Line Loitering Max MaxFaceWidth MaxGap Merged Min "
    "MinPercentage Mode MotionDetector NoClass ObjectResolution ObjectSet ObjectSize ObjectState ObjectsInField "
    "ObjectsOnScreen OnChange OnClear OnSet Outlier PTZ Person Placed Point Radius Resolution RGB "
    "RefImageCheckFailed Removed SetRelation SignalLoss SignalTooBright SignalTooDark SignalTooNoisy Similarity "
    "SimilarToColor SimpleState Size SmoothingTime Split Started Stopped Taken Text Time TimeInterval TopLeft "
    "Truck Route Velocity Wraparound and before external false or select true where within";

struct EditorEvent {
  UINT code = 0;  // SCN_MODIFIED or SCN_CHARADDED
  int type = 0;
  Sci_Position position = 0;
  Sci_Position length = 0;
  Sci_Position linesAdded = 0;
  bool hasText = false;
  std::string text;
  int ch = 0;

  // "mod <type hex> <position> <length> <lines> <text hex or ->" or "char <code point>".
  std::string describe() const;
};

class EditorFixture : public ::testing::Test {
 protected:
  static constexpr int kEditorId = 0;  // the pane has no id, as the rule editor creates it

  void SetUp() override {
    platform::clearClipboard();
    m_module = LoadLibraryA("C:\\Program Files\\Ryl\\SciLexer.dll");
    ASSERT_NE(m_module, nullptr);
    host.handler = [this](UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
      if (message != WM_NOTIFY) return std::nullopt;
      const auto* scn = reinterpret_cast<const SCNotification*>(lParam);
      if (scn->nmhdr.hwndFrom != editor) return std::nullopt;
      EditorEvent e;
      e.code = scn->nmhdr.code;
      e.type = scn->modificationType;
      e.position = scn->position;
      e.length = scn->length;
      e.linesAdded = scn->linesAdded;
      e.hasText = scn->text != nullptr;
      if (scn->text != nullptr) e.text.assign(scn->text, static_cast<std::size_t>(scn->length));
      e.ch = scn->ch;
      events.push_back(e);
      if (listener) listener(*scn);
      return 0;
    };
    recreate();
  }
  // A new pane in place of the old one (UTF-8, no notifications recorded yet).
  void recreate() {
    if (editor != nullptr && IsWindow(editor)) DestroyWindow(editor);
    events.clear();
    editor = CreateWindowExW(0, u"Scintilla", u"Editor", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 10,
                             m_width, m_height, host.handle(), nullptr, nullptr, nullptr);
    ASSERT_NE(editor, nullptr);
    m_function = reinterpret_cast<SciFnDirect>(SendMessageW(editor, SCI_GETDIRECTFUNCTION, 0, 0));
    m_pointer = static_cast<sptr_t>(SendMessageW(editor, SCI_GETDIRECTPOINTER, 0, 0));
    ASSERT_NE(m_function, nullptr);
    send(SCI_SETCODEPAGE, SC_CP_UTF8);
  }
  void TearDown() override {
    if (IsWindow(editor)) DestroyWindow(editor);
    if (m_module != nullptr) FreeLibrary(m_module);
  }

  sptr_t send(UINT message, uptr_t wParam = 0, sptr_t lParam = 0) { return m_function(m_pointer, message, wParam, lParam); }
  sptr_t sendText(UINT message, uptr_t wParam, const std::string& text) {
    return send(message, wParam, reinterpret_cast<sptr_t>(text.c_str()));
  }
  void setText(const std::string& text) { sendText(SCI_SETTEXT, 0, text); }
  std::string text() {
    const auto length = static_cast<std::size_t>(send(SCI_GETTEXTLENGTH));
    std::string out(length + 1, '\0');
    send(SCI_GETTEXT, length + 1, reinterpret_cast<sptr_t>(out.data()));
    out.resize(length);
    return out;
  }
  std::vector<int> styles() {
    std::vector<int> out;
    for (sptr_t p = 0; p < send(SCI_GETTEXTLENGTH); ++p) out.push_back(static_cast<int>(send(SCI_GETSTYLEAT, static_cast<uptr_t>(p))));
    return out;
  }
  std::vector<std::string> described() const {
    std::vector<std::string> out;
    for (const EditorEvent& e : events) out.push_back(e.describe());
    return out;
  }
  // The set-up of the rule-script editor's "Editor" pane: no horizontal scroll bar, word wrap,
  // the "evl" lexer with its keywords, Verdana 9 in every style with the code colours, marks
  // in style bits 5 to 7 (indicator 0 a red underline, 1 an orange squiggle), no popup menu,
  // a 25-pixel line-number margin and folding.
  void setUpLikeTheRuleEditor(const char* keywords) {
    send(SCI_SETHSCROLLBAR, 0);
    send(SCI_SETWRAPMODE, SC_WRAP_WORD);
    sendText(SCI_SETLEXERLANGUAGE, 0, "evl");
    send(SCI_SETSTYLEBITS, static_cast<uptr_t>(send(SCI_GETSTYLEBITSNEEDED)));
    sendText(SCI_SETKEYWORDS, 0, keywords);
    for (uptr_t style = 0; style < 128; ++style) {
      sendText(SCI_STYLESETFONT, style, "Verdana");
      send(SCI_STYLESETSIZE, style, 9);
      send(SCI_STYLESETFORE, style, static_cast<sptr_t>(codeColour(static_cast<int>(style))));
    }
    send(SCI_SETMODEVENTMASK, 0xC03);
    send(SCI_STARTSTYLING, 0, 0xE0);
    send(SCI_INDICSETSTYLE, 0, INDIC_PLAIN);
    send(SCI_INDICSETFORE, 0, 0x0000FF);
    send(SCI_INDICSETSTYLE, 1, INDIC_SQUIGGLE);
    send(SCI_INDICSETFORE, 1, 0x0096FF);
    send(SCI_SETCODEPAGE, SC_CP_UTF8);
    send(SCI_USEPOPUP, 0);
    send(SCI_SETMARGINWIDTHN, 0, 25);
    send(SCI_SETMARGINWIDTHN, 1, 0);
    send(SCI_SETPROPERTY, reinterpret_cast<uptr_t>("fold"), reinterpret_cast<sptr_t>("1"));
  }
  // Comments green, numbers purple, keywords dark blue, strings brown (COLORREF 0x00BBGGRR).
  static COLORREF codeColour(int style) {
    switch (style) {
      case 1: case 2: case 3: case 15: return 0x008000;
      case 4: return 0x763871;
      case 5: return 0x6A3B00;
      case 6: case 7: return 0x8B5F21;
      default: return 0;
    }
  }

  // Sizes the pane (before SetUp: the size it is created with).
  void resize(int width, int height) {
    m_width = width;
    m_height = height;
    if (editor != nullptr) SetWindowPos(editor, nullptr, 0, 10, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  ControlHost host{RECT{0, 0, 640, 480}};
  HWND editor = nullptr;
  std::vector<EditorEvent> events;
  std::function<void(const SCNotification&)> listener;

 private:
  HMODULE m_module = nullptr;
  SciFnDirect m_function = nullptr;
  sptr_t m_pointer = 0;
  int m_width = 400;
  int m_height = 300;
};

inline std::string EditorEvent::describe() const {
  if (code == SCN_CHARADDED) return "char " + std::to_string(ch);
  char type16[16];
  std::snprintf(type16, sizeof type16, "%x", static_cast<unsigned>(type));
  return "mod " + std::string(type16) + " " + std::to_string(position) + " " + std::to_string(length) + " " +
         std::to_string(linesAdded) + " " + (hasText ? hexOf(text) : "-");
}

}  // namespace test
