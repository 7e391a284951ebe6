// The component as a window: the class exists once "SciLexer.dll" is loaded by name and goes
// with the last unload; SendMessage and the direct function answer alike; a direct pointer
// answers only on its own thread and only while its window lives.
#include <gtest/gtest.h>

#include <thread>

#include "platform/editor/editor_window.h"
#include "platform/editor/scintilla.h"
#include "platform/modules.h"
#include "support/control_host.h"

namespace {

HWND createEditor(HWND parent) {
  return CreateWindowExW(0, u"Scintilla", u"Editor", WS_CHILD | WS_VISIBLE, 0, 10, 100, 100, parent, nullptr, nullptr,
                         nullptr);
}

TEST(EditorWindow, TheClassExistsWhileTheModuleIsLoaded) {
  test::ControlHost host;
  EXPECT_EQ(createEditor(host.handle()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // Loaded by name from wherever the plug-in's folder is.
  const HMODULE first = LoadLibraryA("D:\\Ryl Plugin\\SciLexer.dll");
  ASSERT_NE(first, nullptr);
  const HMODULE second = LoadLibraryW(u"scilexer.DLL");
  EXPECT_EQ(second, first);
  const HWND editor = createEditor(host.handle());
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(GetProcAddress(first, "Scintilla_DirectFunction"), nullptr);
  EXPECT_TRUE(FreeLibrary(second));
  DestroyWindow(editor);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(createEditor(host.handle()), nullptr);
  // A window still open when the module goes keeps the class and goes on working.
  const HMODULE again = LoadLibraryA("SciLexer.dll");
  const HWND kept = createEditor(host.handle());
  EXPECT_TRUE(FreeLibrary(again));
  SendMessageW(kept, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("still here"));
  EXPECT_EQ(SendMessageW(kept, SCI_GETTEXTLENGTH, 0, 0), 10);
}

// A test can take the module away to see a caller cope with a missing library, and give it back.
TEST(EditorWindow, AModuleTakenAwayIsMissingUntilItIsGivenBack) {
  ASSERT_TRUE(platform::unregisterReplacementModule("SciLexer.dll"));
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("C:\\Ryl\\SciLexer.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  platform::registerReplacementModule(platform::editor::editorReplacementModule());
  const HMODULE module = LoadLibraryA("C:\\Ryl\\SciLexer.dll");
  EXPECT_NE(module, nullptr);
  FreeLibrary(module);
}

class EditorWindowLoaded : public ::testing::Test {
 protected:
  void SetUp() override {
    m_module = LoadLibraryA("SciLexer.dll");
    ASSERT_NE(m_module, nullptr);
    editor = createEditor(host.handle());
    ASSERT_NE(editor, nullptr);
  }
  void TearDown() override { FreeLibrary(m_module); }

  test::ControlHost host;
  HWND editor = nullptr;

 private:
  HMODULE m_module = nullptr;
};

TEST_F(EditorWindowLoaded, SendMessageAndTheDirectFunctionAnswerAlike) {
  const auto function = reinterpret_cast<SciFnDirect>(SendMessageW(editor, SCI_GETDIRECTFUNCTION, 0, 0));
  const auto pointer = static_cast<sptr_t>(SendMessageW(editor, SCI_GETDIRECTPOINTER, 0, 0));
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(reinterpret_cast<FARPROC>(function), GetProcAddress(GetModuleHandleA("SciLexer.dll"), "Scintilla_DirectFunction"));
  SendMessageW(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("through the window"));
  EXPECT_EQ(function(pointer, SCI_GETTEXTLENGTH, 0, 0), 18);
  function(pointer, SCI_APPENDTEXT, 4, reinterpret_cast<sptr_t>(" too"));
  EXPECT_EQ(SendMessageW(editor, SCI_GETTEXTLENGTH, 0, 0), 22);
  EXPECT_EQ(function(pointer, SCI_GETDIRECTPOINTER, 0, 0), pointer);
  // A second pane has its own pointer and text.
  const HWND other = createEditor(host.handle());
  const auto otherPointer = static_cast<sptr_t>(SendMessageW(other, SCI_GETDIRECTPOINTER, 0, 0));
  EXPECT_NE(otherPointer, pointer);
  EXPECT_EQ(function(otherPointer, SCI_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(EditorWindowLoaded, APointerAnswersOnlyOnItsOwnThreadWhileItsWindowLives) {
  const auto function = reinterpret_cast<SciFnDirect>(SendMessageW(editor, SCI_GETDIRECTFUNCTION, 0, 0));
  const auto pointer = static_cast<sptr_t>(SendMessageW(editor, SCI_GETDIRECTPOINTER, 0, 0));
  function(pointer, SCI_SETTEXT, 0, reinterpret_cast<sptr_t>("abc"));
  sptr_t fromOtherThread = -1;
  std::thread([&] { fromOtherThread = function(pointer, SCI_GETTEXTLENGTH, 0, 0); }).join();
  EXPECT_EQ(fromOtherThread, 0);
  EXPECT_EQ(function(pointer, SCI_GETTEXTLENGTH, 0, 0), 3);
  DestroyWindow(editor);
  EXPECT_EQ(function(pointer, SCI_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(function(0, SCI_GETTEXTLENGTH, 0, 0), 0);
}

}  // namespace
