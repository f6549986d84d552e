// Tests of the resource service: message keys, conversions, lookups against the staged databases.
#include <ovwin.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/ov_exception.h"
#include "host_env.h"
#include "resources/charset_convert.h"
#include "resources/data_text.h"
#include "resources/localize.h"
#include "resources/message_format.h"
#include "resources/resource_service.h"
#include "resources/sqlite_api.h"

namespace fs = std::filesystem;

namespace {

// A variable that is unset or set to an empty string counts as absent, so the compiled-in default
// applies.
std::string EnvOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

std::string StageDir() { return EnvOr("OV_STAGE_DIR", OV_TEST_STAGE_DIR); }
std::string SourceDir() { return EnvOr("OV_SOURCE_DIR", OV_TEST_SOURCE_DIR); }
// The staged installation's resource folder, which holds the real tables and the databases each
// test copies.
fs::path StagedSysData() { return fs::path(StageDir()) / "AppData/KVR/Orvane/SysData"; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Big5 bytes of the traditional forms, written out since the test's literals are GBK.
const char kBig5DomesticLc[] = "\xb0\xea\xa4\xba\xab\x48\xa5\xce\xc3\xd2";        // 國內信用證
const char kBig5NumberMissing[] = "\xbd\x73\xb8\xb9\xa4\xa3\xaf\xe0\xac\xb0\xaa\xc5";  // 編號不能為空

// ---------------------------------------------------------------------------------------------
// Message keys.

struct KeyCase {
  const char* name;
  std::string text;
  bool is_key;
};

// Only the length and the eighth byte decide. "OVCD0031" has a digit as its eighth byte, so it is
// no key. The Chinese texts are 6 and 8 GBK bytes: the first is too short and the second has no
// blank eighth byte.
TEST(MessageKeyTest, ShapeDecidesBetweenCodeAndText) {
  const KeyCase cases[] = {
      {"seven characters", "OVCD003", true},
      {"code, blanks and separator", "OVMF112  ;", true},
      {"code with parameter", "OVMF112  ;C:\\a.txt", true},
      {"six characters", "OVCD00", false},
      {"eight characters, no blank", "OVCD0031", false},
      {"three Chinese characters", "请输入", false},
      {"four Chinese characters", "查询条件", false},
      {"empty", "", false},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(c.is_key, IsMessageKey(c.text)) << c.name;
}

struct FormatCase {
  const char* name;
  std::string key;
  std::string text;
  std::string expected;
};

// Each case splits its key and fills the text. In "parameter text not substituted again",
// parameter 0 is "%1" and is copied without being read as a placeholder. In the last case the
// eleventh parameter has no single-digit placeholder, so it is appended as "(10)".
TEST(MessageKeyTest, ParametersFillPlaceholdersOrAreAppended) {
  const FormatCase cases[] = {
      {"no parameters", "OVCD009", "编号不能为空", "编号不能为空"},
      {"padding is not a parameter", "OVMF112  ;C:\\a.txt", "文件为空：%0", "文件为空：C:\\a.txt"},
      {"two numbered parameters", "OVCD093  ;1 ;10", "第%0至%1笔", "第1至10笔"},
      {"parameters out of order", "OVCD093  ;1 ;10", "%1-%0", "10-1"},
      {"placeholder used twice", "OVCD093  ;7", "%0/%0", "7/7"},
      {"parameter without placeholder", "OVPY073  ;ok", "提交结果", "提交结果(ok)"},
      {"empty parameter dropped", "OVMF112  ;", "文件为空", "文件为空"},
      {"placeholder without parameter kept", "OVMF112", "文件为空：%0", "文件为空：%0"},
      {"parameter text not substituted again", "OVCD093  ;%1 ;x", "%0|%1", "%1|x"},
      {"text padding kept", "SDK0002 Get address failed!", "失败", "失败(Get address failed!)"},
      {"eleventh parameter appended", "OVCD093  ;0 ;1 ;2 ;3 ;4 ;5 ;6 ;7 ;8 ;9 ;10",
       "%0%1%2%3%4%5%6%7%8%9", "0123456789(10)"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(c.expected, FormatMessageText(c.text, SplitMessageKey(c.key))) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Conversion with small tables: only the cells a case needs are filled.

std::string GbTableWith(unsigned char lead, unsigned char trail, const std::string& pair) {
  std::string table(kGbToBig5TableSize, '\0');
  // Cell index in the table layout: rows of 190 trails per lead byte starting at 0x81, with trails
  // from 0x40 and 0x7F skipped. For lead 0xB9 and trail 0xFA the index is (56 * 190 + 185) * 2 =
  // 21650.
  size_t at = ((lead - 0x81) * 190 + (trail < 0x80 ? trail - 0x40 : trail - 0x41)) * 2;
  table.replace(at, 2, pair);
  return table;
}

struct ConvertCase {
  const char* name;
  std::string text;
  std::string expected;
};

TEST(ConversionTest, GbToBig5ByteRules) {
  // Every other cell stays zero, so every other pair in the cases has no counterpart and is
  // copied.
  const std::string table = GbTableWith(0xB9, 0xFA, "\xb0\xea");  // 国 -> 國
  // In the trail-below-0x40 case the lone lead byte is copied and conversion resumes at the next
  // byte, so the later pair still converts.
  const ConvertCase cases[] = {
      {"mapped pair replaced", "\xb9\xfa", "\xb0\xea"},
      {"ASCII around a pair", "a\xb9\xfaz", "a\xb0\xeaz"},
      {"unmapped (zero) cell copied", "\xb9\xfb", "\xb9\xfb"},
      {"lead byte at the end copied", "ab\xb9", "ab\xb9"},
      {"trail 0x7F is no pair", "\xb9\x7f", "\xb9\x7f"},
      {"trail below 0x40 is no pair", "\xb9\x31\xb9\xfa", "\xb9\x31\xb0\xea"},
      {"0xFF is no lead byte", "\xff\xb9\xfa", "\xff\xb0\xea"},
      {"empty", "", ""},
  };
  for (const ConvertCase& c : cases) EXPECT_EQ(c.expected, ConvertGbToBig5(c.text, table)) << c.name;
}

// An empty table and a ten-byte table both end before the cells these pairs need, so the text
// comes back unchanged.
TEST(ConversionTest, ShortOrMissingTableCopiesText) {
  EXPECT_EQ("\xb9\xfa", ConvertGbToBig5("\xb9\xfa", ""));
  EXPECT_EQ("\xb0\xea", ConvertBig5ToGb("\xb0\xea", std::string(10, '\x41')));
}

TEST(ConversionTest, Big5ToGbByteRules) {
  std::string table(kBig5ToGbTableSize, '\0');
  // Big5 cells have 157 trails per lead byte starting at 0xA1. Low trails 0x40..0x7E sit at 0..62
  // and high trails 0xA1..0xFE at 63..156, hence the trail minus 0x62. For 0xB0 0xEA the index is
  // (15 * 157 + 136) * 2 = 4982.
  table.replace(((0xB0 - 0xA1) * 157 + (0xEA - 0x62)) * 2, 2, "\xb9\xfa");  // 國 -> 国
  table.replace(((0xA4 - 0xA1) * 157 + (0x40 - 0x40)) * 2, 2, "\xd2\xbb");  // 一 (low trail)
  const ConvertCase cases[] = {
      {"high trail", "\xb0\xea", "\xb9\xfa"},
      {"low trail", "\xa4\x40", "\xd2\xbb"},
      {"lead byte at the end copied", "x\xb0", "x\xb0"},
      {"trail 0x80 is no pair", "\xb0\x80", "\xb0\x80"},
      {"lead above 0xF9 copied", "\xfa\xa1", "\xfa\xa1"},
  };
  for (const ConvertCase& c : cases) EXPECT_EQ(c.expected, ConvertBig5ToGb(c.text, table)) << c.name;
}

// Checks the staged files against the expected table sizes. It then checks that each phrase
// survives a GB to Big5 to GB round trip, which needs matching cells in both tables.
TEST(StagedTablesTest, HaveTheirSizesAndConvertCommonText) {
  std::string gb_to_big5 = ReadFile(StagedSysData() / "GBToBig5.dat");
  std::string big5_to_gb = ReadFile(StagedSysData() / "Big5ToGB.dat");
  ASSERT_EQ(kGbToBig5TableSize, gb_to_big5.size());
  ASSERT_EQ(kBig5ToGbTableSize, big5_to_gb.size());
  EXPECT_EQ(kBig5DomesticLc, ConvertGbToBig5("国内信用证", gb_to_big5));
  EXPECT_EQ(kBig5NumberMissing, ConvertGbToBig5("编号不能为空", gb_to_big5));
  const std::string phrases[] = {"国内信用证", "请输入收款人开户行，金额：１２３", "撤消信用证申请业务"};
  for (const std::string& text : phrases) {
    EXPECT_EQ(text, ConvertBig5ToGb(ConvertGbToBig5(text, gb_to_big5), big5_to_gb)) << text;
  }
}

// ---------------------------------------------------------------------------------------------
// The service against a fresh installation per test.

class ResourceServiceTest : public ::testing::Test {
 protected:
  // Resets first so that nothing kept by an earlier test leaks into this one: character set,
  // connections, tables, engine or cached texts.
  void SetUp() override {
    ResetResourceService();
    host_ = std::make_unique<HostEnv>();
    root_ = host_->Root();
    // The engine comes from the staged installation's Bin\sqlite3.dll.
    host_->SetText("SYS:LOCALFILE:ROOTDIR", OvUtf8ToAnsi(StageDir()) + "\\");
  }

  // Resets before the host environment is released, so the cached connections to the test's files
  // are closed while it still exists.
  void TearDown() override {
    ResetResourceService();
    host_.reset();
  }

  fs::path SysData() const { return root_ / "AppData/KVR/Orvane/SysData"; }

  // Copies every staged file, the conversion tables included; tests that need a missing database
  // remove one afterwards.
  void InstallDatabases() {
    fs::create_directories(SysData());
    for (const auto& entry : fs::directory_iterator(StagedSysData())) {
      fs::copy_file(entry.path(), SysData() / entry.path().filename());
    }
  }

  void SetLanguage(const std::string& name) { host_->SetLanguage(name); }

  // Returns the message of an EOvException, or "" when the call succeeds; any other exception type
  // escapes to the test.
  std::string FailureOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const EOvException& e) {
      return e.Message();
    }
    return "";
  }

  std::unique_ptr<HostEnv> host_;
  fs::path root_;
};

TEST_F(ResourceServiceTest, SimplifiedChineseByDefault) {
  InstallDatabases();
  EXPECT_EQ(936, GetCurrentCharset());
  // "OVXX999  ;p" finds no text in any character set, so the code itself is formatted as the text:
  // "OVXX999" plus "(p)". It has no "CODE: " prefix because that path returns before the prefix is
  // added.
  const FormatCase cases[] = {
      {"code of seven characters", "OVCD009", "", "OVCD009: 编号不能为空"},
      {"code with blanks and separator", "OVMF112  ;", "", "OVMF112: 文件为空："},
      {"code with a parameter", "OVMF112  ;C:\\a.txt", "", "OVMF112: 文件为空：C:\\a.txt"},
      {"parameter without placeholder", "OVCD009  ;x", "", "OVCD009: 编号不能为空(x)"},
      {"six-character text is translated, not looked up", "请输入", "", "请输入"},
      {"unknown code shows the code", "OVXX999  ;p", "", "OVXX999(p)"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(c.expected, Localize(c.key)) << c.name;
  EXPECT_EQ("编号不能为空", Localize("OVCD009", 0, true));
}

// The content of one control's property among a form's strings; "" when it has none.
std::string ContentOf(const std::vector<ControlString>& strings, const std::string& control,
                      const std::string& property) {
  for (const ControlString& s : strings) {
    if (s.control == control && s.property == property) return s.content;
  }
  return "";
}

TEST_F(ResourceServiceTest, TraditionalChineseServedByConversion) {
  InstallDatabases();
  // The language name is looked up in the languagenames table of resource.db at the start, and the
  // test expects 950 for it.
  SetLanguage("繁體中文");
  EXPECT_EQ(950, GetCurrentCharset());
  EXPECT_EQ(std::string("OVCD009: ") + kBig5NumberMissing, Localize("OVCD009"));
  EXPECT_EQ(kBig5NumberMissing, TranslateMessage("OVCD009", 950, false));
  EXPECT_EQ(kBig5DomesticLc, Localize("国内信用证"));
  EXPECT_EQ(GbToBig5("CSLC001 申请不存在：") + "LC01", Localize("CSLC001 申请不存在：LC01"));
  // A message with parameters falls back as well; the parameter, already Big5, is left as it is.
  EXPECT_EQ(GbToBig5("OVMF112: 文件为空：x"), Localize("OVMF112  ;x"));
  EXPECT_EQ(GbToBig5("OVMF112: 文件为空：") + kBig5DomesticLc,
            Localize(std::string("OVMF112  ;") + kBig5DomesticLc));
  EXPECT_EQ(GbToBig5("查询条件"),
            ContentOf(LoadControlStrings("TCreditAuthConditionFrm"), "CreditAuthConditionFrm",
                      "Caption"));
}

// Data crosses converted in a Traditional Chinese session only; an English session holds GBK.
TEST_F(ResourceServiceTest, DataTextIsConvertedForTraditionalChineseOnly) {
  InstallDatabases();
  for (const char* language : {"", "English"}) {
    SetLanguage(language);
    // The character set is resolved once per start, so each language change takes effect only
    // after a reset.
    ResetResourceService();
    EXPECT_FALSE(ConvertsDataText()) << language;
    EXPECT_EQ(GbkToUserText("国内信用证"), "国内信用证") << language;
    EXPECT_EQ(UserTextToGbk("国内信用证"), "国内信用证") << language;
  }
  SetLanguage("繁體中文");
  ResetResourceService();
  EXPECT_TRUE(ConvertsDataText());
  // Both conversions copy ASCII bytes, so the trailing reference survives each direction.
  EXPECT_EQ(GbkToUserText("国内信用证 KVR01"), std::string(kBig5DomesticLc) + " KVR01");
  EXPECT_EQ(UserTextToGbk(std::string(kBig5DomesticLc) + " KVR01"), "国内信用证 KVR01");
  // In a Big5 session the bank text is first turned back into GBK for the lookup; the test expects
  // the Big5 form of the same text back.
  EXPECT_EQ(TranslateBankText(GbToBig5("CSLC001 申请不存在：")), GbToBig5("CSLC001 申请不存在："));
  // Every character of an amount in capitals has a Big5 form; the traditional form of the
  // capital three (叄) has none, so Big5 writes it 參.
  std::string capitals;
  // Decodes the Big5 result as code page 950 so that it can be compared with a UTF-8 literal
  // instead of with Big5 bytes.
  ASSERT_TRUE(OvTryCodePageToUtf8(950, GbkToUserText("零壹贰叁肆伍陆柒捌玖拾佰仟万亿元角分整负"),
                                  &capitals));
  EXPECT_EQ(capitals, u8"零壹貳參肆伍陸柒捌玖拾佰仟萬億元角分整負");
}

TEST_F(ResourceServiceTest, EnglishFromTheDatabases) {
  InstallDatabases();
  SetLanguage("English");
  EXPECT_EQ(437, GetCurrentCharset());
  EXPECT_EQ("OVCD009: The number must not be empty.", Localize("OVCD009"));
  EXPECT_EQ("Query Conditions", Localize("查询条件"));
  // A text with no row and no known part comes back unchanged, since character set 437 converts
  // nothing.
  EXPECT_EQ("未收录的文字", Localize("未收录的文字"));
  // A known text with data after it: the text is translated, the data kept.
  const FormatCase cases[] = {
      {"text, then a path", "文件密钥不可用，无法打开：C:\\示例.elc", "",
       "The file key is not available; cannot open: C:\\示例.elc"},
      {"bank code, text, then a value", "CSLC001 申请不存在：LC01", "",
       "CSLC001 The application does not exist: LC01"},
      {"bank code and text", "CSLC002 该申请已不在待审批状态", "",
       "CSLC002 The application no longer waits for approval"},
      {"text, then a reference", "业务参考号重复：已有等待审批的申请KVR01", "",
       "Duplicate business reference: an application waiting for approval already has it: KVR01"},
      {"no known part", "未收录：x", "", "未收录：x"},
  };
  // In "bank code, text, then a value", CodePrefixLength finds "CSLC001 " (8 bytes). The part up
  // to the full-width colon is translated, and "LC01" after the colon is kept.
  for (const FormatCase& c : cases) EXPECT_EQ(c.expected, Localize(c.key)) << c.name;
  EXPECT_EQ("Approve L/C Applications",
            ContentOf(LoadControlStrings("TCreditAuthFrm"), "CreditAuthFrm", "Caption"));
}

TEST_F(ResourceServiceTest, UnknownLanguageNameKeepsSimplifiedChinese) {
  InstallDatabases();
  SetLanguage("Klingon");
  // No languagenames row matches, so ResolveCharset keeps 936 instead of failing.
  EXPECT_EQ(936, GetCurrentCharset());
}

TEST_F(ResourceServiceTest, SystemEngineWhenTheHostHasNone) {
  InstallDatabases();
  // The host root now names the test's own root instead of the staged installation, and lookups
  // are expected to work all the same.
  host_->SetText("SYS:LOCALFILE:ROOTDIR", OvUtf8ToAnsi(root_.string()) + "\\");
  EXPECT_EQ("OVCD009: 编号不能为空", Localize("OVCD009"));
}

TEST_F(ResourceServiceTest, BaseTextNeedsNoDatabase) {
  // Character set 936 returns before EnsureResourceService, and an empty text returns even
  // earlier, so neither call needs installed databases.
  EXPECT_EQ("查询条件", TranslateText("查询条件", 936));
  EXPECT_EQ("", TranslateText("", 437));
}

TEST_F(ResourceServiceTest, MissingDatabasesFailAndRetryLater) {
  // No resource folder exists yet, so the start fails with the no-folder text.
  EXPECT_EQ("找不到数据库", FailureOf([] { Localize("OVCD009"); }));
  // The failed start left no folder recorded, so GetCurrentCharset replaces the error with its own
  // text.
  EXPECT_EQ("Get current charset failed.", FailureOf([] { GetCurrentCharset(); }));
  InstallDatabases();
  fs::remove(SysData() / "resource.vcl");
  // Only one database is missing, so Initialise reports the open failure with the other text.
  EXPECT_EQ("路径有错", FailureOf([] { Localize("OVCD009"); }));
  EXPECT_FALSE(fs::exists(SysData() / "resource.vcl")) << "a failed open must not create the file";
  fs::copy_file(StagedSysData() / "resource.vcl", SysData() / "resource.vcl");
  // The failed start left the service uninitialised, so this call starts again and now succeeds.
  EXPECT_EQ("OVCD009: 编号不能为空", Localize("OVCD009"));
}

TEST_F(ResourceServiceTest, TextsAreReadAgainAfterAReset) {
  InstallDatabases();
  EXPECT_EQ("OVCD009: 编号不能为空", Localize("OVCD009"));
  EXPECT_EQ("Query Conditions", Localize("查询条件", 437));
  {
    // Other texts behind the same folder, as another installation would hold them.
    sqlite3* db = OvSqlite::Open((SysData() / "resource.cli").string());
    OvSqlite::Statement(db, "update msgstrings set content = '编号为空' where msgid = 'OVCD009'"
                            " and charset = 936").Step();
    OvSqlite::Statement(db, "update stringmap set content = 'Conditions' where charset = 437 and"
                            " stringid in (select stringid from stringmap where"
                            " content = '查询条件' and charset = 936)").Step();
    OvSqlite::Close(db);
  }
  // The reset calls ForgetLocalizedTexts; without it the texts kept from before the update would
  // be returned.
  ResetResourceService();
  EXPECT_EQ("OVCD009: 编号为空", Localize("OVCD009"));
  EXPECT_EQ("Conditions", Localize("查询条件", 437));
}

TEST_F(ResourceServiceTest, TransformParamsByInterfaceAndField) {
  InstallDatabases();
  // An empty field name adds no field condition, so every row of the interface is returned.
  EXPECT_GT(GetTransformParams("NTOPRLCA").size(), 1u);
  std::vector<TransformParam> rows = GetTransformParams("NTOPRLCA", "TRSAMT");
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ("TRSAMT", rows[0].filnam);
  EXPECT_EQ("16", rows[0].maxlen);
  EXPECT_EQ("0.00", rows[0].defval);
  EXPECT_TRUE(GetTransformParams("NOSUCHIF").empty());
}

TEST_F(ResourceServiceTest, ConnectionsArePerThread) {
  InstallDatabases();
  EnsureResourceService();
  // Connections are keyed by thread id, so the worker opens its own connection while this thread
  // keeps getting the same one.
  sqlite3* mine = ResourceConnection("resource.cli");
  sqlite3* other = nullptr;
  std::string text;
  std::thread worker([&] {
    other = ResourceConnection("resource.cli");
    text = Localize("OVCD009", 936, true);
  });
  worker.join();
  EXPECT_NE(nullptr, mine);
  EXPECT_NE(nullptr, other);
  EXPECT_NE(mine, other);
  EXPECT_EQ(mine, ResourceConnection("resource.cli"));
  EXPECT_EQ("编号不能为空", text);
}

// Every message code written in the module's sources has a text in both stored languages.
TEST_F(ResourceServiceTest, EveryModuleMessageCodeHasTexts) {
  InstallDatabases();
  // Captures the code after an opening quote, so only codes written as string literals count.
  const std::regex code("\"(OV[A-Z]{2}[0-9]{3}|STF[0-9]{4}|SDK[0-9]{4}|FSSC[0-9]{3}|SUC[0-9]{4})");
  std::set<std::string> codes;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(SourceDir()) / "src")) {
    std::string name = entry.path().filename().string();
    // Test files are skipped so that codes written only in tests are not required to have texts.
    if (!entry.is_regular_file() || name.find("_test.") != std::string::npos) continue;
    std::string text = ReadFile(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), code), end; it != end; ++it) {
      codes.insert((*it)[1]);
    }
  }
  for (const std::string& c : codes) {
    for (int charset : {936, 437}) {
      std::string shown = TranslateMessage(c, charset, false);
      // An unknown code comes back as the code itself, so a result equal to c means no text was
      // found for that character set.
      EXPECT_FALSE(shown.empty() || shown == c) << c << " has no text for " << charset;
    }
  }
}

}  // namespace
