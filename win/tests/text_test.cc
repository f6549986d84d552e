#include <gtest/gtest.h>
#include <ovwin.h>
#include <stdlib.h>

#include <string>

namespace {

// Sets OV_ACP for one test and restores the default afterwards.
class CodePage {
 public:
  explicit CodePage(const char* value) { setenv("OV_ACP", value, 1); }
  ~CodePage() { unsetenv("OV_ACP"); }
};

TEST(TextTest, DefaultCodePageIsGbkAndRoundTrips) {
  EXPECT_EQ(GetACP(), 936u);
  std::string gbk = "国内信用证";  // narrow literals are GBK in this test
  EXPECT_EQ(OvAnsiToUtf8(gbk), u8"国内信用证");
  EXPECT_EQ(OvUtf8ToAnsi(u8"国内信用证"), gbk);
}

TEST(TextTest, StrictConversionRefusesBrokenBytes) {
  std::string out = "untouched";
  EXPECT_FALSE(OvTryAnsiToUtf8("ab\x81", &out));  // lead byte without its trail byte
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(OvAnsiToUtf8("ab\x81"), u8"ab\uFFFD");
  EXPECT_FALSE(OvTryUtf8ToAnsi(u8"\u00e9\u263a", &out));  // no such characters in GBK
  EXPECT_EQ(OvUtf8ToAnsi(u8"x\u263a"), "x?");
}

TEST(TextTest, NativePathKeepsTrailBytesAndDropsDrive) {
  struct Case {
    const char* name;
    std::string ansi;
    std::string native;
  };
  const Case cases[] = {
      // "乗" is 0x81 0x5C in GBK: its trail byte is a backslash.
      {"trail byte 0x5C", "C:\\data\\\x81\x5C\\a.lc", u8"/data/乗/a.lc"},
      {"trail byte at the end", "dir\\\x81\x5C", u8"dir/乗"},
      {"drive-relative", "d:file.txt", "file.txt"},
      {"mixed separators", "/root/x\\y/z", "/root/x/y/z"},
      {"plain POSIX", "/tmp/a", "/tmp/a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OvNativePath(c.ansi), c.native) << c.name;
  }
}

TEST(TextTest, Big5CodePageFromEnvironment) {
  CodePage big5("950");
  EXPECT_EQ(GetACP(), 950u);
  // "功" is 0xA5 0x5C in Big5.
  EXPECT_EQ(OvNativePath("x\\\xA5\x5C\\y"), u8"x/功/y");
}

}  // namespace
