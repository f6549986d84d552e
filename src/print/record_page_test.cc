// Record pages: body choice, placeholders, blocks, character sets, templates and page files.
#include "print/record_page.h"

#include <gtest/gtest.h>
#include <ovwin.h>
#include <sys/stat.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "base/ov_exception.h"
#include "credit/credit_text_env.h"
#include "crypto/ov_crypt.h"
#include "print/display_keys.h"
#include "print/page_file.h"

namespace {

namespace fs = std::filesystem;

// Reader for pages that must not read a template: any read throws and fails the test.
std::string NoTemplate(const std::string& name) { throw EOvException("no template " + name); }

std::string ReadNative(const std::string& ansi_path) {
  // Reads the page through its native path with bytes unchanged, so the code-page checks see the
  // file as written.
  std::ifstream in(OvNativePath(ansi_path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RecordPageTest, DefaultTableHasTwoPairsPerRow) {
  struct Case {
    const char* name;
    Record record;
    const char* expected;
  } cases[] = {
      {"empty", {}, "<table></table>"},
      {"odd last pair closes its row",
       {{"A", "1"}, {"B", "2"}, {"C", "<x>"}},
       "<table><tr><td><b>A:</b><u>1</u></td><td><b>B:</b><u>2</u></td></tr>"
       "<tr><td><b>C:</b><u>&lt;x&gt;</u></td></tr></table>"},
  };
  // The empty record gives an empty table. Three pairs show the odd last pair closing its own row
  // and a value being escaped.
  for (const Case& c : cases) EXPECT_EQ(DefaultRecordTable(c.record), c.expected) << c.name;
}

TEST(RecordPageTest, PlaceholdersAndBlocks) {
  // The record mixes an HTML value, an empty value, a markup key, a plain reference and a flag,
  // which drive every placeholder case below.
  const Record record = {{"NAME", "<script>alert(1)</script>"},
                         {"EMPTY", ""},
                         {"C_BIL", "a<br>b"},
                         {"REF", "LC01"},
                         {"FLAG", "Y"}};
  struct Case {
    const char* name;
    const char* body;
    const char* expected;
  } cases[] = {
      {"label before the bar", "<@名称|REF>", "LC01"},
      {"no bar names the key", "<@REF>!", "LC01!"},
      {"value escaped", "<@x|NAME>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"markup key as built", "<@x|C_BIL>", "a<br>b"},
      {"empty value drops the break", "1<@x|EMPTY><br>2", "12"},
      {"empty value drops the closed break", "1<@x|MISSING><BR/>2", "12"},
      {"value keeps its break", "1<@x|REF><br>2", "1LC01<br>2"},
      {"break not directly after stays", "1<@x|EMPTY> <br>2", "1 <br>2"},
      {"block kept when its key has a value", "[<%IF:FLAG%>on <@x|REF><%VP:END%>]", "[on LC01]"},
      {"block dropped when its key is empty", "[<%IF:EMPTY%>on<%VP:END%>]", "[]"},
      {"other block dropped", "[<%VP:BEGIN%>code<%VP:END%>]", "[]"},
      {"unterminated block is text", "a<%b", "a<%b"},
      {"unterminated placeholder is text", "a<@b", "a<@b"},
  };
  // Each case prints its name on failure. MISSING is not in the record and behaves like an empty
  // field.
  for (const Case& c : cases) EXPECT_EQ(FillPlaceholders(c.body, record), c.expected) << c.name;
}

TEST(RecordPageTest, PageCarriesTheMetaOfItsCodePage) {
  struct Case {
    unsigned code_page;
    const char* charset;
  } cases[] = {{936, "gb2312"}, {950, "big5"}, {437, "UTF-8"}, {1252, "UTF-8"}};
  for (const Case& c : cases) {
    // The record has no template keys, so NoTemplate is never called.
    const std::string page = BuildRecordPage({{"A", "1"}}, NoTemplate, "T", c.code_page);
    const std::string meta = std::string("<html><head><meta http-equiv=\"Content-Type\" ") +
                             "content=\"text/html; charset=" + c.charset + "\" /><title>T</title>";
    EXPECT_EQ(page.rfind(meta, 0), 0u) << c.code_page << ": " << page;
  }
}

TEST(RecordPageTest, RecordWithoutTemplateIsADefaultTableWithTheDefaultStyle) {
  const Record record = {{"YURREF", "R1"}, {"BNFNAM", "B"}};
  // Without templates, styles or CSS keys, the page is the default table with the default style in
  // a gb2312 page.
  EXPECT_EQ(BuildRecordPage(record, NoTemplate, "Title", 936),
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" "
            "/><title>Title</title><style type=\"text/css\">TR{font-size:13}\tTD{width:300}"
            "</style></head><body leftmargin=\"30\">" +
                DefaultRecordTable(record) + "</body></html>");
}

TEST(RecordPageTest, TemplateHeadIsTakenApart) {
  // The template's own meta and title are dropped, even though the title holds a placeholder. Its
  // style comes before the _css style, and the caller's title stands.
  const Record record = {{"_format",
                          "<html><head><meta http-equiv=\"Content-Type\" content=\"x\">"
                          "<title>申请 <@x|REF></title><style>p{}</style></head>"
                          "<body><p><@x|REF></p></body></html>"},
                         {"_css", "td{}"},
                         {"REF", "R9"}};
  EXPECT_EQ(BuildRecordPage(record, NoTemplate, "Default", 950),
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\" "
            "/><title>Default</title><style>p{}</style><style type=\"text/css\">td{}</style>"
            "</head><body leftmargin=\"30\"><p>R9</p></body></html>");
}

TEST(RecordPageTest, TemplateFileWinsOverInlineTemplate) {
  // Both template keys are set: the file is read and filled, and the inline text is ignored.
  const Record record = {{"_formatfile", "t.html"}, {"_format", "inline"}, {"REF", "R1"}};
  auto reader = [](const std::string& name) { return "file " + name + " <@x|REF>"; };
  EXPECT_NE(BuildRecordPage(record, reader, "T", 936).find("file t.html R1"), std::string::npos);
}

class PageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loads the crypt library from the staged binaries and publishes it in g_OvCrypt. TearDown
    // clears the global before crypt_ is destroyed.
    crypt_ = std::make_unique<TOvCrypt>(
        env_.host().LoadLibrary(HostEnv::StageBin() + "/OvCrypt.so"), "OvCredit");
    g_OvCrypt = crypt_.get();
  }
  void TearDown() override { g_OvCrypt = nullptr; }

  // An ANSI path to the root's pages folder, ending in a backslash like the folder argument given
  // to WriteTempPage here.
  std::string TempDir() { return OvUtf8ToAnsi(env_.host().PathInRoot("pages")) + "\\"; }

  CreditTextEnv env_;
  std::unique_ptr<TOvCrypt> crypt_;
};

TEST_F(PageFileTest, TwoPagesOfOneMillisecondGetTwoPrivateFiles) {
  // The folder is created first, since a missing folder raises OVMF055.
  fs::create_directories(env_.host().PathInRoot("pages"));
  // A clock that stands still: every page of this test has the same time stamp.
  SYSTEMTIME start{};
  start.wYear = 2024;
  start.wMonth = 3;
  start.wDay = 1;
  start.wMilliseconds = 7;
  // Installs the manual clock, so every page name is stamped from it. The clock is removed at the
  // end so later tests use the real clock.
  OvManualClock clock(start);
  OvSetClock(&clock);
  std::set<std::string> paths;
  for (int i = 0; i < 20; ++i) {
    const std::string page = "page " + std::to_string(i);
    const std::string path = WriteTempPage(TempDir(), page);
    // insert answers false in .second for a repeated path, so each of the twenty paths must be new
    // although all share one stamp.
    EXPECT_TRUE(paths.insert(path).second) << path;
    EXPECT_EQ(ReadNative(path), page);
    struct stat info {};
    ASSERT_EQ(stat(OvNativePath(path).c_str(), &info), 0);
    // Only the owner's read and write bits may be set on each page.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    // The name holds the fixed stamp, 17 digits from year to milliseconds, followed by an
    // underscore.
    EXPECT_NE(path.find("20240301000000007_"), std::string::npos) << path;
  }
  OvSetClock(nullptr);
}

TEST_F(PageFileTest, AFailedPageWriteRaisesThePageCodeAndLeavesNoPart) {
  const std::string folder = OvNativePath(TempDir());
  std::filesystem::create_directories(folder);
  // Each fault, scoped to the folder, must raise OVMF055 and leave no .html file behind.
  for (OvFileFault fault : {OvFileFault::kDiskFull, OvFileFault::kReadOnlyFolder}) {
    SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)));
    OvScopedFileFault scoped(fault, folder);
    try {
      WriteTempPage(TempDir(), "a page");
      ADD_FAILURE() << "no error";
    } catch (const EOvException& e) {
      EXPECT_STREQ(e.what(), "OVMF055");
    }
    size_t pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      // Adding the bool counts the .html entries.
      pages += entry.path().extension() == ".html";
    }
    EXPECT_EQ(pages, 0u);
  }
}

TEST_F(PageFileTest, UnwritableDirectoryRaisesThePageCode) {
  try {
    // A subfolder that does not exist also gives OVMF055.
    WriteTempPage(TempDir() + "missing\\", "x");
    FAIL() << "no error";
  } catch (const EOvException& e) {
    EXPECT_STREQ(e.what(), "OVMF055");
  }
}

TEST_F(PageFileTest, MissingTemplateIsAReadErrorAndIsNotCreated) {
  // A missing template throws, and the read must not create the file under formats.
  EXPECT_THROW(ReadPageTemplate("NoSuchTemplate.html"), EOvException);
  EXPECT_FALSE(
      fs::exists(fs::path(HostEnv::StageBin()).parent_path() / "formats/NoSuchTemplate.html"));
}

TEST_F(PageFileTest, ApplicationPageFromTheStagedTemplate) {
  Record record = {{"YURREF", "REF-2024-001"}, {"BNFNAM", "<b>受益人</b>"},
                   {"TRSAMT", "1000.00"},      {"ISUMOD", "FT"},
                   {"INVOICE", "Y"},           {"GDS", "钢材"}};
  // PrepareAppRecord picks the template. The write runs in the default session, so the meta is
  // gb2312, and the escaped BNFNAM and a text from the template must appear.
  PrepareAppRecord(record);
  const std::string page = ReadNative(WriteRecordPage(record));
  EXPECT_EQ(page.rfind("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=gb2312\" /><title>国内信用证</title>",
                       0),
            0u);
  for (const char* part : {"REF-2024-001", "&lt;b&gt;受益人&lt;/b&gt;", "钢材",
                           "增值税发票，须注明信用证号码和合同号码"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  // No "<@" may remain, so every placeholder in the staged template is filled.
  EXPECT_EQ(page.find("<@"), std::string::npos) << "every placeholder is filled";
}

TEST_F(PageFileTest, TheUserLanguagePicksItsTemplates) {
  const struct {
    const char* language;
    const char* folder;
  } cases[] = {{"", "formats\\"}, {"繁體中文", "formats\\"}, {"English", "formats\\en\\"}};
  for (const auto& c : cases) {
    env_.UseLanguage(c.language);
    // Each of the three templates must be found in the language's folder and read without an
    // error.
    for (const char* name : {kAppTemplate, kBenfTemplate, "OvPromise.html"}) {
      const std::string path = PageTemplatePath(name);
      EXPECT_NE(path.find(std::string(c.folder) + name), std::string::npos) << path;
      EXPECT_NO_THROW(ReadPageTemplate(name)) << path;
    }
  }
}

TEST_F(PageFileTest, EnglishPagesHoldNoChineseOfTheirOwn) {
  env_.UseLanguage("English");
  // Every field in ASCII and every display key filled: a byte above ASCII can only come from
  // the template or the texts of the rendering.
  Record fields = {{"YURREF", "REF-1"},
                   {"REQNBR", "LC01"},
                   {"ISUMOD", "FT"},
                   {"EPRDAT", "20240401"},
                   {"PLCPST", "Shenzhen"},
                   {"APPNAM", "Alpha Ltd"},
                   {"TRSAMT", "1000"},
                   {"MGLAMT", "100"},
                   {"DRFTIM", "US"},
                   {"DFRTYP", "1"},
                   {"DRFDAY", "30"},
                   {"LTTSHP", "20240301"},
                   {"PRDPRS", "20240310"},
                   {"PRTSHP", "Y"},
                   {"TRNSHP", "N"},
                   {"INVOICE", "Y"},
                   {"SEA", "A"},
                   {"LADINGFEE", "Y"},
                   {"INSURANCE", "1"},
                   {"INSURAMT", "1100"},
                   {"ENCASEMENT", "2"},
                   {"ATDDAYS", "15"},
                   {"CARGOFLAG", "Y"},
                   {"UPDOWNFLOAT", "5"},
                   {"NTC", "none"},
                   {"AVLBNK", "ANY BANK"},
                   {"DRWBNK", "ISSUING BANK"},
                   {"TRNFRB", "N"},
                   {"CONFMT", "N"},
                   {"REQSTS", "AUT"},
                   {"C_REQSTS", "Waiting"},
                   {"C_OPRLGN", "demo(demo)"},
                   {"C_ATHFLG", "No"},
                   {"C_ACCNBR", "A-1"},
                   {"C_CCYNBR", "RMB"},
                   {"U_EPTDAT", "2024-03-01"},
                   {"C_STSFLG", "Waiting"},
                   {"IFSNBR", "IF1"},
                   {"CTTNAM", "Li"}};
  struct Page {
    const char* name;
    Record record;
  } pages[] = {{"application", fields}, {"L/C", fields}, {"letter", fields}};
  // The three pages share one set of fields. Each gets its own template from PrepareAppRecord,
  // from PrepareBenfRecord or from the OvPromise file.
  PrepareAppRecord(pages[0].record);
  PrepareBenfRecord(pages[1].record);
  pages[2].record["_formatfile"] = "OvPromise.html";
  pages[2].record["SEAM"] = "7. margin";
  for (const Page& page : pages) {
    // ReadPageTemplate reads the real templates, and code page 437 leaves the page without any
    // conversion.
    const std::string text = BuildRecordPage(page.record, ReadPageTemplate, "T", 437);
    // The first byte at 0x80 or above fails the page, showing up to 60 bytes before it, and the
    // scan of that page stops there.
    for (size_t i = 0; i < text.size(); ++i) {
      if (static_cast<unsigned char>(text[i]) >= 0x80) {
        ADD_FAILURE() << page.name
                      << " page holds a non-ASCII text: " << text.substr(i < 60 ? 0 : i - 60, 120);
        break;
      }
    }
  }
}

// A Traditional Chinese page is Big5 throughout: the GBK template converted, the record's Big5
// values as they are (not converted a second time).
TEST_F(PageFileTest, ATraditionalSessionsPageIsBig5Throughout) {
  const std::string big5_steel = "\xbf\xfb\xa7\xf7";  // "鋼材"
  env_.UseLanguage("繁體中文");
  // Code page 950 is set only around the write and reset to 0 before any check runs.
  OvSetAnsiCodePage(950);
  Record record = {{"YURREF", "REF-2024-003"}, {"GDS", big5_steel}};
  PrepareAppRecord(record);
  const std::string page = ReadNative(WriteRecordPage(record));
  OvSetAnsiCodePage(0);
  std::string utf8;
  // Converting the whole page from 950 succeeds only if every byte is Big5. The parts are then
  // found in the UTF-8 text, including the record's value, which was not converted twice.
  ASSERT_TRUE(OvTryCodePageToUtf8(950, page, &utf8)) << "every byte of the page is Big5";
  for (const char* part : {u8"鋼材", u8"致開證行", u8"charset=big5"}) {
    EXPECT_NE(utf8.find(part), std::string::npos) << part;
  }
}

TEST_F(PageFileTest, AnEnglishSessionsPageIsUtf8WithItsChineseData) {
  Record record = {{"YURREF", "REF-2024-002"}, {"GDS", "钢材"}};
  PrepareAppRecord(record);
  // 437 selects the UTF-8 page, so both the record's value and the template's text must appear in
  // UTF-8.
  OvSetAnsiCodePage(437);
  const std::string page = ReadNative(WriteRecordPage(record));
  OvSetAnsiCodePage(0);
  EXPECT_NE(page.find("charset=UTF-8"), std::string::npos);
  for (const char* part : {u8"钢材", u8"国内信用证开证申请书"}) {
    EXPECT_NE(page.find(part), std::string::npos) << "the page holds the text in UTF-8";
  }
}

}  // namespace
