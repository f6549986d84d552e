/*
 * Checks TProperties' line rules, its lookups and its round trip through a file. The
 * LoadFromStream cases start from a container already holding OLD=1, to show that every load
 * clears it first, then compare the ToString text. PropertiesFileTest gives each file test a fresh
 * temporary directory. An ANSI path with backslashes must reach the UTF-8 file name. Saves made
 * under each OvScopedFileFault must fail and leave the old file as it was.
 */
#include "message/properties.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A fresh directory per test, removed afterwards.
class PropertiesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/ov_properties_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Only props.ini and the directory itself are removed; a test that makes another file removes
    // it itself.
    std::remove(PathOf("props.ini").c_str());
    std::remove(dir_.c_str());
  }
  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir_;
};

TEST(PropertiesTest, LoadFromStreamRules) {
  const struct {
    const char* name;
    std::string text;
    bool ok;
    std::string written;
  } cases[] = {
      {"line without equals fails", "A=1\r\nB\r\n", false, ""},
      {"stray CR fails", "A=1\rB=2\n", false, ""},
      {"last line ends in a bare CR", "A=1\r\nB=2\r", true, "A=1\r\nB=2\r\n"},
      {"only one CR belongs to the break", "A=1\r\r\n", false, ""},
      {"first occurrence wins", "A=1\nA=2\n", true, "A=1\r\n"},
      {"comments and empty lines", "#c\r\n\r\nB= 2 \r\nA=x=y", true, "A=x=y\r\nB= 2 \r\n"},
      {"empty key allowed", "=v\n", true, "=v\r\n"},
      {"empty text", "", true, ""},
  };
  for (const auto& c : cases) {
    TProperties properties;
    // Every case, including the failing ones, must drop this earlier entry.
    properties.AddProperty("OLD", "1");
    EXPECT_EQ(properties.LoadFromStream(c.text.data(), static_cast<int>(c.text.size())), c.ok)
        << c.name;
    // After a failed load the map is empty, so the written text is "".
    EXPECT_EQ(properties.ToString(), c.written) << c.name;
  }
}

TEST(PropertiesTest, LengthMinusOneReadsToTheTerminatingZero) {
  TProperties properties;
  // With -1 the reader reads up to the terminating zero, and the last line needs no newline.
  EXPECT_TRUE(properties.LoadFromStream("A=1\nB=2", -1));
  EXPECT_EQ(properties.GetSize(), 2);
  EXPECT_EQ(properties.GetProperty("B"), "2");
}

TEST(PropertiesTest, EntriesByKeyAndPosition) {
  TProperties properties;
  EXPECT_TRUE(properties.IsEmpty());
  EXPECT_TRUE(properties.AddProperty("B", "2"));
  EXPECT_TRUE(properties.AddProperty("A", "1"));
  EXPECT_FALSE(properties.AddProperty("A", "9"));
  EXPECT_FALSE(properties.ModifyProperty("C", "3"));
  EXPECT_TRUE(properties.ModifyProperty("B", "22"));
  // Key order puts A at 0 and B at 1, whatever the insertion order.
  EXPECT_EQ(properties.IndexOf("B"), 1);
  EXPECT_EQ(properties.IndexOf("C"), -1);
  EXPECT_EQ(properties.GetKey(0), "A");
  EXPECT_EQ(properties.GetProperty(1), "22");
  EXPECT_EQ(properties.GetProperty(2), "");
  EXPECT_EQ(properties.GetKey("22"), "B");
  // operator[] inserts C because it is missing.
  properties["C"] = "3";
  EXPECT_TRUE(properties.ContainsKey("C"));
  EXPECT_TRUE(properties.RemoveProperty("A"));
  EXPECT_FALSE(properties.RemoveProperty("A"));
  EXPECT_EQ(properties.ToString(), "B=22\r\nC=3\r\n");
  properties.Clear();
  EXPECT_TRUE(properties.IsEmpty());
}

TEST_F(PropertiesFileTest, SaveThenLoad) {
  TProperties saved;
  saved.AddProperty("PATH", "C:\\日志");
  saved.AddProperty("SIZE", "1024");
  ASSERT_TRUE(saved.Save(PathOf("props.ini"), "settings"));
  // The comment line comes first, then the entries in key order, each ending in CRLF; non-ASCII
  // bytes pass through unchanged.
  EXPECT_EQ(ReadFile("props.ini"), "#settings\r\nPATH=C:\\日志\r\nSIZE=1024\r\n");

  TProperties loaded;
  ASSERT_TRUE(loaded.Load(PathOf("props.ini"), false));
  EXPECT_EQ(loaded.ToString(), saved.ToString());
}

// Paths are ANSI (GBK) with Windows separators; the file lands under its UTF-8 name.
TEST_F(PropertiesFileTest, AnsiPathsReachTheUtf8FileName) {
  TProperties saved;
  saved.AddProperty("A", "1");
  // The ANSI path uses a backslash separator and a non-ASCII file name.
  ASSERT_TRUE(saved.Save(dir_ + "\\属性.ini", ""));
  const std::string native = PathOf(u8"属性.ini");
  // The file must exist under its UTF-8 name in the directory.
  std::ifstream in(native, std::ios::binary);
  EXPECT_TRUE(in.good()) << "no file named " << native;
  TProperties loaded;
  EXPECT_TRUE(loaded.Load(dir_ + "\\属性.ini", false));
  EXPECT_EQ(loaded.GetProperty("A"), "1");
  std::remove(native.c_str());
}

TEST_F(PropertiesFileTest, FailedSaveKeepsTheOldFile) {
  TProperties saved;
  saved.AddProperty("A", "1");
  ASSERT_TRUE(saved.Save(PathOf("props.ini"), ""));
  saved.AddProperty("B", "2");
  // The directory part of the path, to which each fault is scoped.
  const std::string folder = PathOf("props.ini").substr(0, PathOf("props.ini").rfind('/'));
  for (OvFileFault fault :
       {OvFileFault::kDiskFull, OvFileFault::kRenameFails, OvFileFault::kReadOnlyFolder}) {
    OvScopedFileFault scoped(fault, folder);
    EXPECT_FALSE(saved.Save(PathOf("props.ini"), "")) << static_cast<int>(fault);
  }
  // None of the failed saves changed the first file.
  EXPECT_EQ(ReadFile("props.ini"), "A=1\r\n");
}

TEST_F(PropertiesFileTest, MissingFileFailsUnlessCreated) {
  TProperties properties;
  properties.AddProperty("A", "1");
  EXPECT_FALSE(properties.Load(PathOf("props.ini"), false));
  EXPECT_TRUE(properties.IsEmpty());
  // With create the file is opened with "a+b", which makes an empty file that loads successfully.
  EXPECT_TRUE(properties.Load(PathOf("props.ini"), true));
  EXPECT_EQ(ReadFile("props.ini"), "");
  // A path under a missing directory cannot be written.
  EXPECT_FALSE(properties.Save(PathOf("no/such/dir"), ""));
}

}  // namespace
