// The editor component as the rule-script editor uses it (the "evl" lexer with its keywords,
// word wrap, marks in the style bits, SCN_MODIFIED to a parent that listens): typing one
// character into a 16 KiB script (restyling and notifications included), styling 16 KiB from
// scratch, setting 1 MiB of text, painting a 600 x 400 view.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "platform/editor/scintilla.h"
#include "platform/gdi/gdi.h"
#include "platform/modules.h"
#include "platform/window.h"
#include "support/project_fonts.h"
#include "task_script_16k.h"

namespace {

constexpr char kKeywords[] =
    "Activity Appeared Car Counter CrossedLine DebounceTime Direction Distance EnteredField Event Field FlowDetector "
    "FollowedRoute FootPoint HasClass InsideField IsLoitering LeftField Line Loitering MaxGap MinPercentage "
    "ObjectSet ObjectSize ObjectState ObjectsInField OnSet Person Point Resolution Route SimpleState Text Velocity "
    "and before external false or select true where within";

int g_notifications = 0;

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    ++g_notifications;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class Pane {
 public:
  Pane(int width, int height) {
    (void)test::kProjectFonts;
    m_module = LoadLibraryA("SciLexer.dll");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = hostProcedure;
    wc.lpszClassName = u"EditorBenchHost";
    RegisterClassExW(&wc);
    m_host = CreateWindowExW(0, u"EditorBenchHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, width + 20, height + 20, nullptr,
                             nullptr, nullptr, nullptr);
    editor = CreateWindowExW(0, u"Scintilla", u"Editor", WS_CHILD | WS_VISIBLE, 0, 0, width, height, m_host, nullptr,
                             nullptr, nullptr);
    m_function = reinterpret_cast<SciFnDirect>(SendMessageW(editor, SCI_GETDIRECTFUNCTION, 0, 0));
    m_pointer = static_cast<sptr_t>(SendMessageW(editor, SCI_GETDIRECTPOINTER, 0, 0));
    send(SCI_SETHSCROLLBAR, 0);
    send(SCI_SETWRAPMODE, SC_WRAP_WORD);
    send(SCI_SETLEXERLANGUAGE, 0, reinterpret_cast<sptr_t>("evl"));
    send(SCI_SETSTYLEBITS, static_cast<uptr_t>(send(SCI_GETSTYLEBITSNEEDED)));
    send(SCI_SETKEYWORDS, 0, reinterpret_cast<sptr_t>(kKeywords));
    for (uptr_t style = 0; style < 128; ++style) {
      send(SCI_STYLESETFONT, style, reinterpret_cast<sptr_t>("Verdana"));
      send(SCI_STYLESETSIZE, style, 9);
      send(SCI_STYLESETFORE, style, style == 5 ? 0x6A3B00 : (style == 2 || style == 15 ? 0x008000 : 0));
    }
    send(SCI_SETMODEVENTMASK, 0xC03);
    send(SCI_SETCODEPAGE, SC_CP_UTF8);
    send(SCI_SETMARGINWIDTHN, 0, 25);
    send(SCI_SETMARGINWIDTHN, 1, 0);
    send(SCI_SETPROPERTY, reinterpret_cast<uptr_t>("fold"), reinterpret_cast<sptr_t>("1"));
    SetFocus(editor);
  }
  ~Pane() {
    DestroyWindow(m_host);
    FreeLibrary(m_module);
  }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  sptr_t send(UINT message, uptr_t wParam = 0, sptr_t lParam = 0) { return m_function(m_pointer, message, wParam, lParam); }
  void setText(const std::string& text) { send(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(text.c_str())); }

  HWND editor = nullptr;

 private:
  HMODULE m_module = nullptr;
  HWND m_host = nullptr;
  SciFnDirect m_function = nullptr;
  sptr_t m_pointer = 0;
};

// One typed character in the middle of the script: insertion, undo record, restyling of its
// line, two SCN_MODIFIED and an SCN_CHARADDED to the parent, the caret kept in view.
void typeIntoScript(benchmark::State& state, const std::string& script) {
  Pane pane(600, 400);
  pane.setText(script);
  const auto middle = static_cast<uptr_t>(script.find("Line #4"));
  int typed = 0;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    if (typed++ % 1000 == 0) {
      state.PauseTiming();
      pane.setText(script);
      pane.send(SCI_EMPTYUNDOBUFFER);
      pane.send(SCI_GOTOPOS, middle);
      SendMessageW(pane.editor, WM_CHAR, 'x', 0);
      state.ResumeTiming();
    }
    const std::uint64_t before = ryl_bench::heapAllocations();
    SendMessageW(pane.editor, WM_CHAR, 'x', 0);
    allocations += ryl_bench::heapAllocations() - before;
  }
  state.counters["allocs/char"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(g_notifications);
}

std::string oneMiB() {
  std::string big;
  while (big.size() < (1u << 20)) big += ryl_bench::script16k();
  big.resize(1u << 20);
  return big;
}

void BM_TypeOneCharacterInto16KiBScript(benchmark::State& state) { typeIntoScript(state, ryl_bench::script16k()); }
BENCHMARK(BM_TypeOneCharacterInto16KiBScript)->Unit(benchmark::kMicrosecond);

// The same in a text of 1 MiB, typing in its first script.
void BM_TypeOneCharacterInto1MiBText(benchmark::State& state) { typeIntoScript(state, oneMiB()); }
BENCHMARK(BM_TypeOneCharacterInto1MiBText)->Unit(benchmark::kMicrosecond);

void BM_Style16KiBFromScratch(benchmark::State& state) {
  Pane pane(600, 400);
  pane.setText(ryl_bench::script16k());
  for (auto _ : state) {
    pane.send(SCI_COLOURISE, 0, -1);
    benchmark::DoNotOptimize(pane.send(SCI_GETSTYLEAT, 100));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 16384);
}
BENCHMARK(BM_Style16KiBFromScratch)->Unit(benchmark::kMicrosecond);

// Replacing the whole text by 1 MiB: the old text's deletion and the new one's insertion with
// their notifications and undo step, the line index, and styling of the whole text.
void BM_SetText1MiB(benchmark::State& state) {
  Pane pane(600, 400);
  const std::string big = oneMiB();
  std::string other = big;
  other[0] = '/';
  int round = 0;
  for (auto _ : state) {
    pane.setText(round++ % 2 == 0 ? big : other);
    state.PauseTiming();
    pane.send(SCI_EMPTYUNDOBUFFER);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_SetText1MiB)->Unit(benchmark::kMillisecond);

// The whole view of 600 x 400 pixels painted into a memory context: margins, text in its styles,
// a mark and the selection.
void BM_Paint600x400View(benchmark::State& state) {
  Pane pane(600, 400);
  const std::string script = ryl_bench::script16k();
  pane.setText(script);
  pane.send(SCI_STARTSTYLING, script.find("Field #1"), 0xE0);
  pane.send(SCI_SETSTYLING, 40, INDIC1_MASK);
  pane.send(SCI_SETSEL, 200, 260);
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 600, 400);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  for (auto _ : state) SendMessageW(pane.editor, WM_PAINT, reinterpret_cast<WPARAM>(memory), 0);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_Paint600x400View)->Unit(benchmark::kMicrosecond);

}  // namespace
