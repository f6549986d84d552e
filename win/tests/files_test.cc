/*
 * Tests the layer's file functions against an empty directory that TempRootTest makes the platform
 * root for each test. Paths handed to the *A functions come from AnsiPath in the session's code
 * page. WriteFile and ReadFile skip the layer and use std streams on OvNativePath, so file
 * contents are seeded and checked independently of the code under test. The tests cover copy, move
 * and delete on existing and missing targets, folder and temporary paths mapped under the root,
 * and the share and creation rules of CreateFileA.
 */
#include <gtest/gtest.h>
#include <ovwin.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "temp_root.h"

namespace {

class FilesTest : public TempRootTest {
 protected:
  // The temporary ofstream is flushed and closed at the end of the statement, so the bytes are on
  // disk before the next call. Binary mode keeps bytes as given.
  void WriteFile(const std::string& ansi_path, const std::string& content) {
    std::ofstream(OvNativePath(ansi_path), std::ios::binary) << content;
  }
  // Returns the whole file as raw bytes. A file that cannot be opened gives an empty string,
  // because inserting from a buffer that yields nothing leaves text empty.
  std::string ReadFile(const std::string& ansi_path) {
    std::ifstream in(OvNativePath(ansi_path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(FilesTest, CopyAndMoveRespectExistingTargets) {
  // A name whose GBK form carries a 0x5C trail byte ("乗").
  std::string from = AnsiPath(u8"乗.lc");
  std::string to = AnsiPath("copy.lc");
  WriteFile(from, "draft");
  WriteFile(to, "old");
  // With the fail-if-exists flag set, an existing target is refused and left unchanged, as the
  // read on the next lines checks.
  EXPECT_FALSE(CopyFileA(from.c_str(), to.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadFile(to), "old");
  EXPECT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE));
  EXPECT_EQ(ReadFile(to), "draft");

  // MoveFileA never overwrites, and it reports ERROR_ALREADY_EXISTS where the refused copy above
  // gave ERROR_FILE_EXISTS.
  EXPECT_FALSE(MoveFileA(from.c_str(), to.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  std::string moved = AnsiPath("moved.lc");
  EXPECT_TRUE(MoveFileA(from.c_str(), moved.c_str()));
  EXPECT_EQ(GetFileAttributesA(from.c_str()), INVALID_FILE_ATTRIBUTES);
  // The moved file reports exactly FILE_ATTRIBUTE_NORMAL, with no other attribute bits set.
  EXPECT_EQ(GetFileAttributesA(moved.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileA(moved.c_str()));
  EXPECT_FALSE(DeleteFileA(moved.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FilesTest, FoldersAndTemporaryNamesLiveUnderTheRoot) {
  char path[MAX_PATH];
  // The TRUE argument asks for the folder to be created, so the directory check below expects it
  // to exist already under root_/AppData.
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, TRUE));
  EXPECT_EQ(OvNativePath(path), root_ + "/AppData");
  EXPECT_EQ(GetFileAttributesA(path), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

  // The *A functions take Windows separators, so the subfolder is joined with a backslash.
  std::string sub = std::string(path) + "\\KVR";
  EXPECT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  char temp[MAX_PATH];
  // The return value is the length without the terminating zero, so temp[length - 1] is the last
  // character, a trailing backslash.
  DWORD length = GetTempPathA(sizeof(temp), temp);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(temp[length - 1], '\\');
  EXPECT_EQ(OvNativePath(temp), root_ + "/Temp/");
  EXPECT_GT(GetTempPathA(3, temp), 3u);  // too small: the size needed

  char first[MAX_PATH], second[MAX_PATH];
  // With a unique value of 0, each call picks a fresh name and creates the file. The two names
  // therefore differ, and the first one already exists as a normal file.
  ASSERT_NE(GetTempFileNameA(temp, "ovc", 0, first), 0u);
  ASSERT_NE(GetTempFileNameA(temp, "ovc", 0, second), 0u);
  EXPECT_STRNE(first, second);
  EXPECT_EQ(GetFileAttributesA(first), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
}

// A file open for writing is held until its handle is closed: no delete, from this process or
// another, takes it meanwhile. A handle open for reading holds nothing.
TEST_F(FilesTest, AFileOpenForWritingCannotBeDeletedUntilClosed) {
  std::string path = AnsiPath("saving.tmp");
  HANDLE writing = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(writing, INVALID_HANDLE_VALUE);
  // Share mode 0 on a write handle blocks deletion while the handle stays open.
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child exits with 1 only if its delete succeeded, so an exit status of 0 means the lock
  // also holds across processes.
  if (child == 0) _exit(DeleteFileA(path.c_str()) ? 1 : 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "another process cannot delete it either";
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(CloseHandle(writing));

  // This handle also has share mode 0, yet the delete below succeeds: only write handles hold a
  // file.
  HANDLE reading = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reading, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  EXPECT_TRUE(CloseHandle(reading));
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FilesTest, NewFilesAreExclusiveAndPrivate) {
  std::string path = AnsiPath("new.bin");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // Three bytes with a NUL in the middle: the write and the size count bytes, not C-string length.
  ASSERT_TRUE(::WriteFile(file, "a\0b", 3, &written, nullptr));
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(GetFileSize(file, nullptr), 3u);
  EXPECT_TRUE(CloseHandle(file));
  struct stat info;
  ASSERT_EQ(stat(OvNativePath(path).c_str(), &info), 0);
  // New files get owner read and write only; the group and other bits stay clear.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // An existing name, and a symbolic link planted in a name's place, are never opened as new.
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  std::string planted = AnsiPath("planted.bin");
  // The link points at a name that does not exist. CREATE_NEW must fail instead of following it,
  // and the check below confirms elsewhere.bin was not created through it.
  ASSERT_EQ(symlink((root_ + "/elsewhere.bin").c_str(), OvNativePath(planted).c_str()), 0);
  EXPECT_EQ(CreateFileA(planted.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileAttributesA(AnsiPath("elsewhere.bin").c_str()), INVALID_FILE_ATTRIBUTES);

  file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[8] = {};
  DWORD read = 0;
  // The buffer holds 8 bytes, but read comes back as 3, the file's real length.
  ASSERT_TRUE(::ReadFile(file, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), std::string("a\0b", 3));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(CreateFileA(AnsiPath("missing").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                        nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
