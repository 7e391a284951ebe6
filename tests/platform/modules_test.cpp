// Libraries by name: replacement modules, dlopen, references; threads; file search.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/codepage.h"
#include "platform/file_search.h"
#include "platform/kernel.h"
#include "platform/modules.h"
#include "platform/threads.h"

namespace {

int selfCalibrate(int x) { return x * 2; }

// Follows one replacement module from registration through two references to its unloading, with
// counters in the two callbacks to show when it is really loaded and unloaded.
TEST(Modules, ReplacementsAreFoundByFileNameWithoutRegardToCaseOrFolder) {
  int loads = 0;
  int unloads = 0;
  platform::ReplacementModule module;
  module.fileName = "SelfCalibrationLib.dll";
  module.symbols = {{"doSelfCalibration", reinterpret_cast<void*>(&selfCalibrate)}};
  // The result decides whether the load succeeds; the comma operator counts the call first.
  module.onLoad = [&] { return ++loads, true; };
  module.onUnload = [&] { ++unloads; };
  platform::registerReplacementModule(module);

  // The two calls differ in folder, separator and case, and just the file name is the same.
  const HMODULE a = LoadLibraryW(u"C:\\Program Files\\Ryl\\SelfCalibrationLib.dll");
  const HMODULE b = LoadLibraryA("/opt/ryl/selfcalibrationlib.DLL");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);  // one module, two references
  EXPECT_EQ(loads, 1);
  // The symbol table holds untyped pointers, so the cast must repeat the exact signature of
  // selfCalibrate.
  auto entry = reinterpret_cast<int (*)(int)>(GetProcAddress(a, "doSelfCalibration"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(21), 42);
  EXPECT_EQ(GetProcAddress(a, "DoSelfCalibration"), nullptr);  // symbol names keep their case
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // Win32 passes an ordinal as a small number in place of the name pointer. It must be recognised
  // as such and not read as a string at address 1.
  EXPECT_EQ(GetProcAddress(a, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(1))), nullptr);
  // Looking up a handle adds no reference, so the two FreeLibrary calls below are enough to unload
  // the module.
  EXPECT_EQ(GetModuleHandleA("SELFCALIBRATIONLIB.DLL"), a);
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_EQ(unloads, 0);
  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_EQ(unloads, 1);
  EXPECT_FALSE(FreeLibrary(a));  // the handle is dead
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetProcAddress(a, "doSelfCalibration"), nullptr);
  // The callbacks refer to this test's local counters, so the module must not stay registered
  // after the test returns.
  EXPECT_TRUE(platform::unregisterReplacementModule("selfcalibrationlib.dll"));
}

TEST(Modules, MissingAndRefusingLibrariesFailToLoad) {
  // Clears the thread's last error, so that the code checked next comes from this load.
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("C:\\nowhere\\NoSuchLibrary.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  platform::ReplacementModule broken;
  broken.fileName = "UXTHEME.DLL";
  // A module that refuses to load looks to the caller just like one that does not exist: no handle
  // and ERROR_MOD_NOT_FOUND.
  broken.onLoad = [] { return false; };
  platform::registerReplacementModule(broken);
  EXPECT_EQ(LoadLibraryA("uxtheme.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  platform::unregisterReplacementModule("UXTHEME.DLL");
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST(Modules, OtherNamesOpenRealSharedLibraries) {
  // No replacement has this name, so it goes to the system's loader. It is the name of the C math
  // library on Linux with glibc.
  const HMODULE math = LoadLibraryA("libm.so.6");
  ASSERT_NE(math, nullptr);
  auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(math, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_TRUE(FreeLibrary(math));
}

TEST(Modules, ProcessModulesStayLoaded) {
  const HINSTANCE self = platform::registerProcessModule("plugin_test.dll", nullptr);
  ASSERT_NE(self, nullptr);
  // Registering the name again, in another case, gives back the existing handle.
  EXPECT_EQ(platform::registerProcessModule("PLUGIN_TEST.DLL", nullptr), self);
  // Succeeds without unloading anything; the module is still found by name afterwards.
  EXPECT_TRUE(FreeLibrary(self));
  EXPECT_EQ(GetModuleHandleW(u"plugin_test.dll"), self);
}

// Several threads run this on the same counter, hence the atomic.
void countUp(void* argument) {
  auto* counter = static_cast<std::atomic<int>*>(argument);
  counter->fetch_add(1);
}

TEST(Threads, BeginThreadRunsTheFunctionWithItsArgument) {
  std::atomic<int> counter{0};
  for (int i = 0; i < 3; ++i) EXPECT_NE(_beginthread(countUp, 0, &counter), static_cast<std::uintptr_t>(-1));
  // A thread from _beginthread closes its own handle, so there is nothing to join and the test
  // polls, for 5000 sleeps of 1 ms at most. The wait also keeps the local counter alive while the
  // threads use it.
  for (int spin = 0; spin < 5000 && counter.load() < 3; ++spin) Sleep(1);
  EXPECT_EQ(counter.load(), 3);
  EXPECT_EQ(_beginthread(nullptr, 0, nullptr), static_cast<std::uintptr_t>(-1));
}

class FileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    m_folder = std::filesystem::temp_directory_path() / ("ryl_find_" + std::to_string(::getpid()));
    // A folder whose name fits the pattern, to show that searches return folders too.
    std::filesystem::create_directories(m_folder / "sub.xml");
    // Each file contains its own name, so its size is the length of that name. c.xmlx is there to
    // show that a pattern has to match up to the end.
    for (const char* name : {"b.xml", "A.XML", "c.xmlx", "a.txt", "zz.xml"}) std::ofstream(m_folder / name) << name;
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::filesystem::path m_folder;
};

TEST_F(FileSearch, MatchesComeInByteOrderWithoutRegardToCase) {
  WIN32_FIND_DATAA data;
  const std::string pattern = m_folder.string() + "\\*.xml";  // a backslash separates as well
  const HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // FindFirstFileA has already delivered the first match, which would be lost if the list started
  // in the loop.
  std::vector<std::string> names{data.cFileName};
  while (FindNextFileA(search, &data)) names.emplace_back(data.cFileName);
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  // Upper case sorts before lower case in byte order, so "A.XML" comes first although matching
  // ignores case.
  EXPECT_EQ(names, (std::vector<std::string>{"A.XML", "b.xml", "sub.xml", "zz.xml"}));
  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindClose(search));
  EXPECT_FALSE(FindNextFileA(search, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileSearch, WideNamesSizesAndAttributes) {
  WIN32_FIND_DATAW data;
  // The question mark stands for exactly one character, which leaves out zz.xml and sub.xml.
  const std::u16string pattern = platform::utf8ToUtf16(m_folder.string()) + u"/?.xml";
  const HANDLE search = FindFirstFileW(pattern.c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), u"A.XML");
  EXPECT_EQ(data.nFileSizeLow, 5u);
  ASSERT_TRUE(FindNextFileW(search, &data));
  EXPECT_EQ(std::u16string(data.cFileName), u"b.xml");
  EXPECT_FALSE(FindNextFileW(search, &data));
  FindClose(search);
  const std::string dirs = m_folder.string() + "/sub*";
  WIN32_FIND_DATAA dir;
  const HANDLE d = FindFirstFileA(dirs.c_str(), &dir);
  ASSERT_NE(d, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(dir.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(d);
}

TEST_F(FileSearch, NoMatchAndNoFolderFail) {
  WIN32_FIND_DATAA data;
  // The folder exists but nothing in it fits, which is a different error from the missing folder
  // below.
  EXPECT_EQ(FindFirstFileA((m_folder.string() + "/*.ico").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileA((m_folder.string() + "/missing/*.xml").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
}

}  // namespace
