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

// The ANSI code page set by the host for one test; the default comes back afterwards.
class HostCodePage {
 public:
  explicit HostCodePage(UINT code_page) { OvSetAnsiCodePage(code_page); }
  ~HostCodePage() { OvSetAnsiCodePage(0); }
};

// One text in each code page the user's language can give: the ANSI conversions follow the code
// page in force, the explicit ones the code page named, and a text outside the code page fails.
TEST(TextTest, ConversionFollowsTheCodePageInForce) {
  struct Case {
    const char* name;
    UINT code_page;
    std::string utf8;
    std::string ansi;  // the bytes in that code page; empty: the text has no form there
  };
  const Case cases[] = {
      {"GBK caption", 936, u8"信用证开证申请业务审批",
       "\xD0\xC5\xD3\xC3\xD6\xA4\xBF\xAA\xD6\xA4\xC9\xEA\xC7\xEB\xD2\xB5\xCE\xF1\xC9\xF3\xC5\xFA"},
      {"Big5 caption", 950, u8"信用證開證申請業務審批",
       "\xAB\x48\xA5\xCE\xC3\xD2\xB6\x7D\xC3\xD2\xA5\xD3\xBD\xD0\xB7\x7E\xB0\xC8\xBC\x66\xA7\xE5"},
      {"Big5 trail byte 0x5C", 950, u8"功能", "\xA5\x5C\xAF\xE0"},
      {"English caption", 437, "Approve L/C Applications", "Approve L/C Applications"},
      {"simplified only, in Big5", 950, u8"审批", ""},
      {"Chinese in the English code page", 437, u8"审批", ""},
  };
  for (const Case& c : cases) {
    HostCodePage code_page(c.code_page);
    EXPECT_EQ(GetACP(), c.code_page) << c.name;
    std::string out;
    if (c.ansi.empty()) {
      EXPECT_FALSE(OvTryUtf8ToAnsi(c.utf8, &out)) << c.name;
      EXPECT_FALSE(OvTryUtf8ToCodePage(c.code_page, c.utf8, &out)) << c.name;
      continue;
    }
    EXPECT_EQ(OvUtf8ToAnsi(c.utf8), c.ansi) << c.name;
    EXPECT_EQ(OvAnsiToUtf8(c.ansi), c.utf8) << c.name;
    ASSERT_TRUE(OvTryUtf8ToCodePage(c.code_page, c.utf8, &out)) << c.name;
    EXPECT_EQ(out, c.ansi) << c.name;
    ASSERT_TRUE(OvTryCodePageToUtf8(c.code_page, c.ansi, &out)) << c.name;
    EXPECT_EQ(out, c.utf8) << c.name;
  }
}

TEST(TextTest, NamedCodePageIgnoresTheCodePageInForce) {
  HostCodePage big5(950);
  std::string gbk;
  ASSERT_TRUE(OvTryUtf8ToCodePage(936, u8"审批", &gbk));
  EXPECT_EQ(gbk, "\xC9\xF3\xC5\xFA");
  std::string utf8;
  ASSERT_TRUE(OvTryCodePageToUtf8(936, gbk, &utf8));
  EXPECT_EQ(utf8, u8"审批");
  EXPECT_EQ(OvAnsiToUtf8("\xBC\x66\xA7\xE5"), u8"審批");  // the ANSI side is still Big5
}

TEST(TextTest, HostCodePageWinsOverEnvironment) {
  CodePage english("437");
  EXPECT_EQ(GetACP(), 437u);
  {
    HostCodePage big5(950);
    EXPECT_EQ(GetACP(), 950u);
  }
  EXPECT_EQ(GetACP(), 437u);
}

// Paths are in the session's code page: an English session (437) names the client's Chinese
// files in GBK, as it shows texts, so they open and save there as in a Simplified Chinese one.
TEST(TextTest, PathsFollowTheSessionsCodePage) {
  struct Case {
    UINT code_page;
    std::string path;  // "\Data\示例受益人.bef" in the session's code page
  };
  const std::string gbk = "\\Data\\\xCA\xBE\xC0\xFD\xCA\xDC\xD2\xE6\xC8\xCB.bef";
  const std::string big5 = "\\Data\\\xA5\xDC\xA8\xD2\xA8\xFC\xAFq\xA4H.bef";
  const Case cases[] = {{936, gbk}, {437, gbk}, {950, big5}};
  for (const Case& c : cases) {
    HostCodePage code_page(c.code_page);
    EXPECT_EQ(OvNativePath(c.path), u8"/Data/示例受益人.bef") << c.code_page;
    std::string native;
    ASSERT_TRUE(OvTryNativePath(c.path, &native)) << c.code_page;
    EXPECT_EQ(native, u8"/Data/示例受益人.bef") << c.code_page;
    EXPECT_EQ(OvPathFromUtf8(u8"\\Data\\示例受益人.bef"), c.path) << c.code_page;
    EXPECT_EQ(OvPathToUtf8(c.path), u8"\\Data\\示例受益人.bef") << c.code_page;
  }
  // A name the session's code page cannot write is refused by the strict forms.
  HostCodePage traditional(950);
  std::string out = "kept";
  EXPECT_FALSE(OvTryPathFromUtf8(u8"审批.lc", &out));
  EXPECT_EQ(out, "kept");
  EXPECT_EQ(OvPathFromUtf8(u8"审批.lc"), "?\xA7\xE5.lc");  // "批" is in Big5
}

TEST(TextTest, Big5CodePageFromEnvironment) {
  CodePage big5("950");
  EXPECT_EQ(GetACP(), 950u);
  // "功" is 0xA5 0x5C in Big5.
  EXPECT_EQ(OvNativePath("x\\\xA5\x5C\\y"), u8"x/功/y");
}

}  // namespace
