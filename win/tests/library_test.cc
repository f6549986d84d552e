/*
 * Loads test libraries from OV_TEST_LIB_DIR through LoadLibraryA, which is given Windows-style
 * ".dll" names, and resolves their entries with GetProcAddress. The tests check lookup by ordinal
 * and by name, the module file name reported, that lookups stay within the loaded library, that a
 * bare name is found, and that load and free counts decide when a handle stops working.
 */
#include <gtest/gtest.h>
#include <ovwin.h>

#include <string>

namespace {

// The test library as the module would name it: a Windows path ending in ".dll".
std::string DllName(const char* stem) {
  // LoadLibraryA takes ANSI text, so the UTF-8 path is converted to the session's code page.
  return OvUtf8ToAnsi(std::string(OV_TEST_LIB_DIR) + "/" + stem + ".dll");
}

TEST(LibraryTest, BindsByOrdinalAndByName) {
  HMODULE module = LoadLibraryA(DllName("ovwin_ordinals").c_str());
  ASSERT_NE(module, nullptr) << OvLastLibraryError();
  // MAKEINTRESOURCEA turns the small integer into a pointer, which asks for an ordinal rather than
  // a name.
  FARPROC seven = GetProcAddress(module, MAKEINTRESOURCEA(7));
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(reinterpret_cast<int (*)()>(seven)(), 42);
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(8)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  FARPROC by_name = GetProcAddress(module, "ByName");
  ASSERT_NE(by_name, nullptr);
  EXPECT_EQ(reinterpret_cast<int (*)()>(by_name)(), 5);
  EXPECT_EQ(GetProcAddress(module, "Missing"), nullptr);

  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(module, path, sizeof(path));
  // The reported file name is the real shared object, not the ".dll" name that was passed in.
  EXPECT_NE(std::string(path, length).find("libovwin_ordinals.so"), std::string::npos);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(LibraryTest, EntriesOfDependenciesDoNotCount) {
  HMODULE module = LoadLibraryA(DllName("ovwin_dependent").c_str());
  ASSERT_NE(module, nullptr) << OvLastLibraryError();
  // Only the library's own entries are searched, so names and ordinals of the libraries it links
  // against resolve to null.
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(7)), nullptr);
  EXPECT_EQ(GetProcAddress(module, "ByName"), nullptr);
  EXPECT_NE(GetProcAddress(module, "UsesOrdinals"), nullptr);
  FreeLibrary(module);
}

TEST(LibraryTest, BareNameFindsTheStagedLibraries) {
  HMODULE module = LoadLibraryA("ovwin.dll");  // libovwin.so beside the loading code
  ASSERT_NE(module, nullptr) << OvLastLibraryError();
  EXPECT_NE(GetProcAddress(module, "GetACP"), nullptr);
  FreeLibrary(module);
}

TEST(LibraryTest, MissingLibraryAndFreedHandle) {
  EXPECT_EQ(LoadLibraryA(DllName("no_such_library").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(OvLastLibraryError().empty());

  HMODULE module = LoadLibraryA(DllName("ovwin_ordinals").c_str());
  ASSERT_NE(module, nullptr);
  // Loading the same library again returns the same handle and adds a reference, so the free on
  // the next line leaves it loaded.
  HMODULE second = LoadLibraryA(DllName("ovwin_ordinals").c_str());
  EXPECT_EQ(second, module);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_NE(GetProcAddress(module, "ByName"), nullptr);  // still one reference
  EXPECT_TRUE(FreeLibrary(module));
  // After the last free the handle is dead: lookups return null and another free fails.
  EXPECT_EQ(GetProcAddress(module, "ByName"), nullptr);
  EXPECT_FALSE(FreeLibrary(module));
}

}  // namespace
