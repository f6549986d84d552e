/*
 * Drives the registry functions under HKEY_LOCAL_MACHINE, with the registry kept in the file named
 * by OvRegistryFile inside the per-test root. Values are written through one handle and read back
 * through freshly opened keys. Reload resets the in-memory state through OvSetPlatformRoot, so
 * reads after it must come from the file. The tests cover persistence of text, number and binary
 * values, case-insensitive key and value names, missing keys and values, size queries, rights held
 * by a handle, and reading past damaged lines.
 */
#include <gtest/gtest.h>
#include <ovwin.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_root.h"

namespace {

constexpr char kAppKey[] = "SOFTWARE\\KVR\\Orvane\\Application";

class RegistryTest : public TempRootTest {
 protected:
  // Uses EXPECT rather than ASSERT because the function returns a value. On failure it still
  // returns, handing back nullptr.
  HKEY CreateKey(const char* path, DWORD sam = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, sam, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  void WriteText(HKEY key, const char* name, const std::string& text) {
    // The size includes the terminating zero, which is why ReadText finds it in the data.
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  }
  void WriteNumber(HKEY key, const char* name, DWORD number) {
    // REG_DWORD data is passed as the 4 bytes of the number.
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
  }
  // Reads a text value of kAppKey through a freshly opened key; "<status N>" on failure.
  std::string ReadText(const char* name) {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppKey, 0, KEY_READ, &key);
    if (status != ERROR_SUCCESS) return "<status " + std::to_string(status) + ">";
    char buffer[256];
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    // size goes in as the buffer capacity and comes back as the byte count stored, terminator
    // included. A value longer than 256 bytes fails and comes back as a status string.
    status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return "<status " + std::to_string(status) + ">";
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(buffer[size - 1], '\0');
    // Drops the terminator: for "yes", size is 4 and the string returned is 3 bytes long.
    return std::string(buffer, size - 1);
  }
  // Forgets everything held in memory, as a new process would.
  void Reload() { OvSetPlatformRoot(root_); }
};

TEST_F(RegistryTest, ValuesSurviveReloadFromFile) {
  HKEY key = CreateKey(kAppKey);
  // A quote, a backslash and a newline each need escaping in the text file, and they must read
  // back unchanged.
  WriteText(key, "GlobalKey", "k\"ey\\with\nquirks");
  WriteText(key, "Language", "简体中文");
  WriteNumber(key, "Count", 10);
  const BYTE blob[] = {0, 1, 0xFE};
  ASSERT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof(blob)), ERROR_SUCCESS);
  RegCloseKey(key);

  Reload();
  EXPECT_EQ(ReadText("GlobalKey"), "k\"ey\\with\nquirks");
  EXPECT_EQ(ReadText("Language"), "简体中文");
  HKEY again = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppKey, 0, KEY_READ, &again), ERROR_SUCCESS);
  DWORD number = 0, size = 4, type = 0;
  EXPECT_EQ(
      RegQueryValueExA(again, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
      ERROR_SUCCESS);
  EXPECT_EQ(number, 10u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  BYTE read[8];
  size = sizeof(read);
  EXPECT_EQ(RegQueryValueExA(again, "Blob", nullptr, &type, read, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof(blob));
  EXPECT_EQ(memcmp(read, blob, sizeof(blob)), 0);
  RegCloseKey(again);

  // The file is readable text in UTF-8.
  std::ifstream in(OvRegistryFile());
  std::stringstream text;
  text << in.rdbuf();
  // The file holds the value in UTF-8 form, whatever code page the *A call used.
  EXPECT_NE(text.str().find(u8"\"Language\"=\"简体中文\""), std::string::npos) << text.str();
  // A DWORD is written as eight hex digits, so 10 appears as 0000000a.
  EXPECT_NE(text.str().find("\"Count\"=dword:0000000a"), std::string::npos) << text.str();
}

TEST_F(RegistryTest, NamesIgnoreCase) {
  HKEY key = CreateKey(kAppKey);
  WriteText(key, "GlobalKey", "one");
  // Value names ignore case, so this write replaces "GlobalKey" instead of adding a second value.
  WriteText(key, "GLOBALKEY", "two");  // the same value
  RegCloseKey(key);
  HKEY lower = nullptr;
  ASSERT_EQ(
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\kvr\\ORVANE\\application", 0, KEY_READ, &lower),
      ERROR_SUCCESS);
  RegCloseKey(lower);
  EXPECT_EQ(ReadText("globalkey"), "two");
}

TEST_F(RegistryTest, MissingKeysAndValuesAndSmallBuffers) {
  HKEY key = nullptr;
  // A failed open leaves the handle null, and ERROR_FILE_NOT_FOUND (2) is also what ReadText
  // reports below as "<status 2>".
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  key = CreateKey(kAppKey);
  WriteText(key, "Name", "abcdef");
  EXPECT_EQ(ReadText("Other"), "<status 2>");

  DWORD size = 0;
  // A null data pointer only asks for the size: 6 characters plus the terminator gives 7.
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 7u);  // with the terminating zero
  BYTE small[3];
  size = sizeof(small);
  // A 3-byte buffer is too small, so the call returns ERROR_MORE_DATA and sets size to the 7 bytes
  // needed.
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(RegDeleteValueA(key, "name"), ERROR_SUCCESS);
  EXPECT_EQ(ReadText("Name"), "<status 2>");
  RegCloseKey(key);
  // Closing the same handle a second time is rejected.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);  // closed handles stay invalid
}

TEST_F(RegistryTest, ReadOnlyKeyRefusesWrites) {
  RegCloseKey(CreateKey(kAppKey));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD one = 1;
  // Access rights belong to the handle: the key was created with full access, but this KEY_READ
  // handle still refuses writes.
  EXPECT_EQ(RegSetValueExA(key, "X", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

TEST_F(RegistryTest, DamagedLinesAreKeptAsideAndTheRestIsRead) {
  {
    // The stream closes when the inner scope ends, so the file is complete before Reload reads it.
    // "dword:12" has two hex digits instead of the eight written by the layer.
    std::ofstream out(OvRegistryFile());
    out << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR\\Orvane\\Application]\n"
        << "\"Good\"=\"yes\"\n"
        << "\"Broken\"=dword:12\n";
  }
  Reload();
  EXPECT_EQ(ReadText("Good"), "yes");
  // The unreadable line is copied to a ".bad" file beside the registry file, while the good line
  // is still loaded.
  std::ifstream kept(OvRegistryFile() + ".bad");
  std::stringstream text;
  text << kept.rdbuf();
  EXPECT_NE(text.str().find("\"Broken\"=dword:12"), std::string::npos);
}

}  // namespace
