// Pages printed with a browser's page setup: the header and footer codes as Chromium's templates,
// the page setup read from where the module writes it, and real prints through the one browser.
#include "html_pdf.h"

#include <gtest/gtest.h>
#include <ovwin.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_files.h"

namespace ovpdf {
namespace {

TEST(HtmlPdfTest, PageSetupCodesBecomeTheTemplatesParts) {
  struct Case {
    const char* codes;
    const char* left;
    const char* centre;
    const char* right;
  };
  const Case cases[] = {
      {"&p/&P", "<span class=\"pageNumber\"></span>/<span class=\"totalPages\"></span>", "", ""},
      {"&w&bPage &p", "<span class=\"title\"></span>", "",
       "Page <span class=\"pageNumber\"></span>"},
      {"a&bb&bc", "a", "b", "c"},
      {"<b>&&T&t", "&lt;b&gt;&amp;T", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    const std::string html = HeaderFooterTemplate(c.codes, 0.75, 0.5);
    const std::string expected = std::string("text-align:left\">") + c.left +
                                 "</span><span style=\"flex:1;text-align:"
                                 "center\">" +
                                 c.centre + "</span><span style=\"flex:1;text-align:right\">" +
                                 c.right + "</span>";
    EXPECT_NE(html.find(expected), std::string::npos) << c.codes << "\n" << html;
    EXPECT_NE(html.find("padding:0 0.50in 0 0.75in"), std::string::npos) << c.codes;
  }
}

class PageSetupTest : public ::testing::Test {
 protected:
  void SetUp() override { OvSetPlatformRoot(root_.path()); }
  void TearDown() override { OvSetPlatformRoot(""); }

  void Write(const char* name, const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\PageSetup", 0,
                        nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }

  TempDir root_{"pagesetup"};
};

TEST_F(PageSetupTest, ReadsWhatTheModuleWroteAndKeepsDefaultsForTheRest) {
  PageSetup none = BrowserPageSetup();
  EXPECT_EQ(none.header, "");
  EXPECT_EQ(none.footer, "");
  EXPECT_DOUBLE_EQ(none.margin_top, 0.75);

  Write("header", OvUtf8ToCodePage(936, u8"国内信用证"));
  Write("footer", "&p/&P");
  Write("margin_left", "0.500000");
  Write("margin_top", "wide");
  const PageSetup setup = BrowserPageSetup();
  EXPECT_EQ(setup.header, u8"国内信用证");
  EXPECT_EQ(setup.footer, "&p/&P");
  EXPECT_DOUBLE_EQ(setup.margin_left, 0.5);
  EXPECT_DOUBLE_EQ(setup.margin_top, 0.75) << "a margin that is no length keeps the default";
}

std::string PdfText(const std::string& pdf) {
  std::string text;
  FILE* pipe = popen(("pdftotext '" + pdf + "' -").c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

// The same browser prints one page after another, each with the module's header and a page
// footer instead of the browser's own date and file address.
TEST(HtmlPdfPrintTest, PrintsCarryTheHeaderAndPageFooterAndNoFileAddress) {
  TempDir dir("pdfprint");
  PageSetup setup;
  setup.header = u8"示范页眉";
  setup.footer = "&p/&P";
  std::string long_page = "<html><head><meta charset=\"UTF-8\"><title>T</title></head><body>";
  for (int i = 0; i < 120; ++i) long_page += "<p>line " + std::to_string(i) + "</p>";
  long_page += "</body></html>";
  for (int round = 0; round < 2; ++round) {
    std::string error;
    const std::string pdf = PageToPdf(long_page, dir.path(), "page", setup, &error);
    ASSERT_FALSE(pdf.empty()) << error;
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find(u8"示范页眉"), std::string::npos) << text;
    // Every page says its number and the count: "1/N" on the first, "N/N" on the last.
    const size_t first = text.find("1/");
    ASSERT_NE(first, std::string::npos) << text;
    const std::string count = std::to_string(std::atoi(text.c_str() + first + 2));
    EXPECT_GT(std::atoi(count.c_str()), 1) << text;
    EXPECT_NE(text.find(count + "/" + count), std::string::npos) << text;
    EXPECT_EQ(text.find("file:"), std::string::npos) << text;
  }
}

// A page after the first in the same folder is set into the browser's page rather than opened
// from its file: its text reads the same in every character set a page may name.
TEST(HtmlPdfPrintTest, PagesOneAfterAnotherKeepTheirCharacterSets) {
  TempDir dir("pdfprint");
  struct Case {
    const char* charset;
    UINT code_page;  // 0: the text as it is (UTF-8)
    const char* text;
  } cases[] = {
      {"gb2312", 936, u8"国内信用证开证申请"},
      {"big5", 950, u8"國內信用證開證申請"},
      {"UTF-8", 0, u8"示范银行 Sample Bank"},
      {"gb2312", 936, u8"受益人名称"},
  };
  for (const Case& c : cases) {
    const std::string text = c.code_page ? OvUtf8ToCodePage(c.code_page, c.text) : c.text;
    const std::string page = std::string("<html><head><meta http-equiv=\"Content-Type\" ") +
                             "content=\"text/html; charset=" + c.charset + "\"><title>" + text +
                             "</title></head><body><p>" + text + "</p></body></html>";
    PageSetup setup;
    setup.header = "&w";
    std::string error;
    const std::string pdf = PageToPdf(page, dir.path(), "page", setup, &error);
    ASSERT_FALSE(pdf.empty()) << c.charset << ": " << error;
    const std::string printed = PdfText(pdf);
    const size_t first = printed.find(c.text);
    ASSERT_NE(first, std::string::npos) << c.charset << "\n" << printed;
    EXPECT_NE(printed.find(c.text, first + 1), std::string::npos)
        << c.charset << ": the title in the header\n"
        << printed;
  }
}

TEST(HtmlPdfPrintTest, APageThatCannotBeOpenedIsAnErrorNotAPdf) {
  TempDir dir("pdfprint");
  std::string error;
  EXPECT_FALSE(
      HtmlToPdf(dir.PathOf("missing.html"), dir.PathOf("missing.pdf"), PageSetup(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace ovpdf
