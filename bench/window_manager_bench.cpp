// The window layer's message paths and dialog creation.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/dialog.h"
#include "platform/window.h"

namespace {

// Answers WM_USER with wParam + 1, so the caller can tell that the message reached this procedure
// and came back.
LRESULT answeringProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) return static_cast<LRESULT>(wp + 1);
  return DefWindowProcW(w, m, wp, lp);
}

// Reports itself as a push button that is not the default one when asked for its dialog code.
LRESULT controlProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_GETDLGCODE) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  return DefWindowProcW(w, m, wp, lp);
}

// TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager; FALSE leaves every other
// message to the default handling.
INT_PTR dialogProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

void registerClasses() {
  // A class name can be registered only once, while several benchmarks call this, so the static
  // initialiser does it on the first call alone. The second registration reuses the structure with
  // another procedure and name.
  static const bool done = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = answeringProcedure;
    wc.lpszClassName = u"BenchWindow";
    RegisterClassExW(&wc);
    wc.lpfnWndProc = controlProcedure;
    wc.lpszClassName = u"BenchControl";
    RegisterClassExW(&wc);
    return true;
  }();
  (void)done;
}

HWND makeWindow() {
  registerClasses();
  return CreateWindowExW(0, u"BenchWindow", u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

void BM_SendMessageRoundTrip(benchmark::State& state) {
  const HWND w = makeWindow();
  WPARAM v = 0;
  for (auto _ : state) {
    // Each answer is the next wParam, giving 1, 2, 3 and so on, which makes every call depend on
    // the one before.
    v = static_cast<WPARAM>(SendMessageW(w, WM_USER, v, 0));
    benchmark::DoNotOptimize(v);
  }
  DestroyWindow(w);
}
BENCHMARK(BM_SendMessageRoundTrip);

void BM_PostMessageAndDispatch(benchmark::State& state) {
  const HWND w = makeWindow();
  MSG msg;
  for (auto _ : state) {
    // One message is posted and one removed per iteration, so the queue does not grow. Dispatching
    // the posted message returns 2, its wParam plus one.
    PostMessageW(w, WM_USER, 1, 0);
    PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    benchmark::DoNotOptimize(DispatchMessageW(&msg));
  }
  DestroyWindow(w);
}
BENCHMARK(BM_PostMessageAndDispatch);

std::string templateOf40Controls() {
  std::string text = "DIALOGEX 1, 0, 0, 212, 296\nSTYLE DS_SETFONT | WS_POPUP | WS_CAPTION\nFONT 8, \"Tahoma\"\nBEGIN\n";
  // Identifiers run from 100 to 139 and tops from 7 to 280 in steps of 7; with a height of 6 the
  // controls do not overlap, and the last ends at 286 within the dialog's 296.
  for (int i = 0; i < 40; ++i) {
    text += "  CONTROL \"Field " + std::to_string(i) + "\", " + std::to_string(100 + i) +
            ", \"BenchControl\", WS_TABSTOP, 7, " + std::to_string(7 + 7 * i) + ", 100, 6\n";
  }
  return text + "END\n";
}

void BM_DialogOf40ControlsCreateDestroy(benchmark::State& state) {
  registerClasses();
  platform::DialogTemplate t;
  // The item count is checked too, since a template that lost controls would make creation look
  // faster than it is.
  if (!platform::parseDialogTemplate(templateOf40Controls(), t) || t.items.size() != 40) {
    state.SkipWithError("template");
    return;
  }
  for (auto _ : state) {
    const HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, dialogProcedure, 0);
    benchmark::DoNotOptimize(dialog);
    // Destroyed within the timed loop, or the dialogs and their 40 controls would pile up from one
    // iteration to the next.
    DestroyWindow(dialog);
  }
}
BENCHMARK(BM_DialogOf40ControlsCreateDestroy);

void BM_DialogTemplateParse40(benchmark::State& state) {
  const std::string text = templateOf40Controls();
  for (auto _ : state) {
    // A new template each time, so every parse starts empty; its construction and destruction are
    // part of the time.
    platform::DialogTemplate t;
    benchmark::DoNotOptimize(platform::parseDialogTemplate(text, t));
  }
}
BENCHMARK(BM_DialogTemplateParse40);

}  // namespace
