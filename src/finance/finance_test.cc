/*
 * Tests TFinance against the finance library loaded from the staging directory, driven through a
 * HostEnv that sets the user, language, context texts and root directory. The FinanceTest fixture
 * builds one TFinance per test, bound with no spreadsheet library, and each test saves records or
 * store text through it, then compares what comes back: records, header fields, raw bytes on disk,
 * or the message of a refusal. RaisedBy turns an EOvException into its message so refusals compare
 * as text. CertificateFileTest adds the cryptography library and sets g_OvCrypt so
 * certificate-keyed ("021") files can be written and read, and writes files through library
 * ordinals directly to check TFinance on files it did not write.
 */
#include "finance/finance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ovwin.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/ov_exception.h"
#include "crypto/ov_crypt.h"
#include "finance/cert_file_key.h"
#include "host_env.h"
#include "resources/resource_service.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

class FinanceTest : public ::testing::Test {
 protected:
  // The user set here is the OPERATOR the save tests expect in headers; `excel` is null, so the
  // spreadsheet entries are bound from the finance library itself under the constructor's rule.
  void SetUp() override {
    host_.SetUser("lcuser");
    library_ = host_.LoadLibrary(HostEnv::StageBin() + "/Finance.so");
    finance_ = std::make_unique<TFinance>(library_, nullptr, "OvCredit");
    // FileAt paths live in this directory; a path in a directory that does not exist is what makes
    // the library's save fail in PathThatIsNoBusinessFileIsNotSaved.
    fs::create_directories(host_.PathInRoot("files"));
  }

  std::string FileAt(const std::string& name) { return host_.PathInRoot("files/" + name); }
  // Writes a REG_SZ value under HKEY_LOCAL_MACHINE; the size counts the terminating NUL. ASSERT_EQ
  // in a void function only returns from it, so a failed create stops the write but not the
  // calling test.
  static void SetRegistry(const std::string& sub_key, const std::string& name,
                          const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, sub_key.c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }
  // The message of the exception `action` raises, or "" when it raises none.
  template <typename Action>
  static std::string RaisedBy(Action action) {
    try {
      action();
    } catch (const EOvException& e) {
      return e.Message();
    }
    return "";
  }

  HostEnv host_;
  HMODULE library_ = nullptr;
  std::unique_ptr<TFinance> finance_;
};

// Only the text after the last "." counts, in any ASCII case: "a.b.ORD" is ORDERSTATUS, while
// "x.LC.txt" ends in "txt" and is no kind. "credit.einf" is no kind either, although SaveFile
// stores files of that name.
TEST_F(FinanceTest, KindComesFromTheExtension) {
  const struct {
    const char* path;
    const char* kind;
    bool encrypted;
  } kCases[] = {
      {"x.ELC", "CREDIT", true},          {"x.LC", "CREDIT", false},
      {"dir\\y.elc", "CREDIT", true},     {"b.EBEF", "BENEF", true},
      {"b.bef", "BENEF", false},          {"r.OREM", "OVERSEAS REMIT", false},
      {"r.EORE", "OVERSEAS REMIT", true}, {"a.b.ORD", "ORDERSTATUS", false},
      {"s.XLS", "XLS", false},            {"book.xlsx", "XLS", false},
      {"credit.einf", "", false},
      {"no_extension", "", false},        {"x.LC.txt", "", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(TFinance::FileKind(c.path), c.kind) << c.path;
    EXPECT_EQ(TFinance::IsEncryptedKind(c.path), c.encrypted) << c.path;
  }
}

// The same three records go through an encrypted and a plain CREDIT file; "CRTACC=1" is found in
// the raw bytes only for the plain one. TOTAL is the record count, 3, and MAKEDATE has the eight
// digits the next test reads as a date.
TEST_F(FinanceTest, EncryptedAndPlainFilesOfOneKindLoadTheSameRecords) {
  TFinance::Records records = {{{"CRTNAM", "甲公司"}, {"CRTACC", "1"}},
                               {{"CRTNAM", "B"}, {"CRTACC", "2"}},
                               {{"CRTNAM", "C"}, {"CRTACC", "3"}}};
  for (const char* name : {"x.ELC", "x.LC"}) {
    SCOPED_TRACE(name);
    std::string path = FileAt(name);
    finance_->SaveToFile(path, records, "1.0");
    bool plain_on_disk = ReadFileBytes(path).find("CRTACC=1") != std::string::npos;
    EXPECT_EQ(plain_on_disk, std::string(name) == "x.LC");
    TFinance::Record header;
    EXPECT_EQ(finance_->LoadFromFile(path, &header), records);
    EXPECT_EQ(header["TOTAL"], "3");
    EXPECT_EQ(header["SYSCODE"], "000000000000");
    EXPECT_EQ(header["TYPE"], "CREDIT");
    EXPECT_EQ(header["VERSION"], "1.0");
    EXPECT_EQ(header["OPERATOR"], "lcuser");
    EXPECT_EQ(header["MAKEDATE"].size(), 8u);
  }
}

// Business files hold GBK whatever the user's language: a Traditional Chinese session writes its
// Big5 records (and the operator's name from the host's GBK context) as GBK, reads them back in
// Big5, and hands the host's record check GBK.
TEST_F(FinanceTest, TraditionalChineseSessionKeepsFilesInGbk) {
  const std::string big5_company = "\xa5\xd2\xa4\xbd\xa5\x71";  // "甲公司" in Big5
  host_.InstallResources();
  host_.SetLanguage("繁體中文");
  host_.SetUser("张三");
  ResetResourceService();
  const TFinance::Records records = {{{"CRTNAM", big5_company}, {"CRTACC", "1"}}};
  for (const char* name : {"t.LC", "t.ELC"}) {
    SCOPED_TRACE(name);
    finance_->SaveToFile(FileAt(name), records, "1.0");
    TFinance::Record header;
    EXPECT_EQ(finance_->LoadFromFile(FileAt(name), &header), records);
    EXPECT_EQ(header["OPERATOR"], "\xb1\x69\xa4\x54");  // "張三"
  }
  EXPECT_NE(ReadFileBytes(FileAt("t.LC")).find("CRTNAM=甲公司\r\n"), std::string::npos);
  std::vector<std::string> errors;
  EXPECT_TRUE(finance_->CheckRecords(
      "RECV",
      {{{"CRTSQN", "1"},
        {"CRTNAM", big5_company},
        {"CRTACC", "1"},
        {"CRTBNK", "\xa5\xdc\xbd\x64\xbb\xc8\xa6\xe6"},
        {"CRTPVC", "\xa5\x5f\xa8\xca\xa5\xab"}}},  // "示範銀行", "北京市" in Big5
      &errors));
  ResetResourceService();
}

// The header's date is the bank's: the local clock moved by the server time difference, across
// a day boundary either way.
TEST_F(FinanceTest, MakeDateIsTheBanksDate) {
  const struct {
    const char* difference;
    const char* date;
  } kCases[] = {{"0", "20240131"}, {"3600", "20240201"}, {"-86400", "20240130"}};
  // The clock stands at 2024-01-31 23:30. A difference of 3600 seconds moves it to 00:30 on
  // 2024-02-01, and -86400 moves it back one day to 2024-01-30, so each case crosses a day
  // boundary differently.
  OvManualClock clock(SYSTEMTIME{2024, 1, 0, 31, 23, 30, 0, 0});
  OvSetClock(&clock);
  // The destructor puts the real clock back when the test body leaves, so later tests do not run
  // on the fixed time.
  struct RestoreClock {
    ~RestoreClock() { OvSetClock(nullptr); }
  } restore;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.difference);
    host_.SetText("SYS:BASE:SERVERTIMEDIFFERENT", c.difference);
    // Each iteration overwrites the same file, so the header read back is always the one written
    // under that case's difference.
    const std::string path = FileAt("dated.LC");
    finance_->SaveToFile(path, {{{"CRTNAM", "甲"}}}, "1.0");
    TFinance::Record header;
    finance_->LoadFromFile(path, &header);
    EXPECT_EQ(header["MAKEDATE"], c.date);
  }
}

TEST_F(FinanceTest, LineBreaksInValuesSurviveSaveAndLoad) {
  // A CR LF pair and a lone LF sit in one value; both must come back as they were, not merged into
  // one kind of break.
  TFinance::Records records = {{{"REMARK", "line one\r\nline two\nthree"}, {"N", "1"}}};
  finance_->SaveToFile(FileAt("b.EBEF"), records, "1");
  EXPECT_EQ(finance_->LoadFromFile(FileAt("b.EBEF")), records);
}

TEST_F(FinanceTest, BodyTextHasHeaderLineThenRecordsInKeyOrder) {
  // The header keys come out in key order (SYSCODE before TOTAL) whatever order they were given
  // in, and so do the record's (A before B); the CR LF inside "x\r\ny" becomes the escape token.
  EXPECT_EQ(TFinance::BuildBodyText({{"TOTAL", "1"}, {"SYSCODE", "000000000000"}},
                                    {{{"B", "2"}, {"A", "x\r\ny"}}}),
            "#SYSCODE=000000000000 ;TOTAL=1\r\nA=x<+Rx7Ytsc/>y ;B=2\r\n");
  // With an order, its fields come first in that order (a missing one is left out), then the
  // rest in key order; values are escaped alike.
  EXPECT_EQ(
      TFinance::BuildBodyText({{"TOTAL", "2"}},
                              {{{"C", "3"}, {"A", "x\r\ny"}, {"B", "2"}, {"D", "4"}}, {{"A", "1"}}},
                              {"C", "A", "Z"}),
      "#TOTAL=2\r\nC=3 ;A=x<+Rx7Ytsc/>y ;B=2 ;D=4\r\nA=1\r\n");
}

TEST_F(FinanceTest, BodyTextRefusesFieldsALineCannotCarryAndWritesNothing) {
  const struct {
    const char* separator;
    TFinance::Record header;
    TFinance::Record record;
    const char* key;
  } cases[] = {
      {"field separator in a value", {}, {{"CRTNAM", "甲公司 ;CRTACC=1"}}, "CRTNAM"},
      {"field separator in a header value", {{"OPERATOR", "a ;TOTAL=9"}}, {{"N", "1"}}, "OPERATOR"},
      {"CR LF token in a value", {}, {{"REMARK", "a<+Rx7Ytsc/>b"}}, "REMARK"},
      {"LF token in a value", {}, {{"REMARK", "a<+Nx7Ytsc/>b"}}, "REMARK"},
      {"header mark leading a key", {}, {{"#A", "1"}}, "#A"},
      {"comment mark leading a key", {}, {{";A", "1"}}, ";A"},
      {"\"=\" in a key", {}, {{"A=B", "1"}}, "A=B"},
  };
  // For each case, BuildBodyText raises OVMF150 naming the offending key, and SaveToFile raises
  // the same before the library is called. r.EBEF is checked on every pass and must never appear.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("business file body, ") + c.separator);
    EXPECT_EQ(RaisedBy([&] { TFinance::BuildBodyText(c.header, {c.record}); }),
              std::string("OVMF150  ;") + c.key);
    EXPECT_EQ(RaisedBy([&] { finance_->SaveToFile(FileAt("r.EBEF"), {c.record}, "1", c.header); }),
              std::string("OVMF150  ;") + c.key);
    EXPECT_FALSE(fs::exists(FileAt("r.EBEF")));
  }
}

// The field separator is " ;", so values holding ";" in other arrangements must pass: ";" without
// a space before it, a full-width semicolon, a trailing blank, an empty value, and a text that
// differs from the escape token by one space.
TEST_F(FinanceTest, ValuesWithoutSeparatorsComeBackUnchanged) {
  TFinance::Records records = {{{"A", "x;y"}, {"B", "x; y"}, {"C", "blank at the end "}},
                               {{"A", "a=b"}, {"B", "<+Rx7Yt sc/>"}, {"C", "中文；地址"}},
                               {{"A", ""}, {"B", ";"}, {"C", "x;"}}};
  finance_->SaveToFile(FileAt("v.BEF"), records, "1");
  EXPECT_EQ(finance_->LoadFromFile(FileAt("v.BEF")), records);
}

// A two-record encrypted file is saved and its bytes kept; a plain file of the same kind supplies
// the first damaged form.
TEST_F(FinanceTest, DamagedEncryptedFileIsRefusedAndLeftAsItIs) {
  std::string path = FileAt("d.ELC");
  finance_->SaveToFile(path, {{{"A", "1"}}, {{"A", "2"}}}, "1");
  const std::string whole = ReadFileBytes(path);
  finance_->SaveToFile(FileAt("d.LC"), {{{"A", "9"}}}, "1");
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"plain file in its place", ReadFileBytes(FileAt("d.LC"))},
      {"truncated", whole.substr(0, whole.size() - 5)},
      {"tampered", whole.substr(0, whole.size() - 20) + "X" + whole.substr(whole.size() - 19)},
      {"cut in header", whole.substr(0, 20)},
  };
  // Each damaged form is written over the encrypted path: the plain file, the whole file less its
  // last 5 bytes, the byte 20 from the end replaced by "X", or only the first 20 bytes. Loading
  // must raise a message naming the path and leave the bytes untouched.
  for (const auto& c : kCases) {
    WriteFileBytes(path, c.bytes);
    std::string message = RaisedBy([&] { finance_->LoadFromFile(path); });
    EXPECT_NE(message.find(path), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.name;
  }
}

// The general file key ends with the FILEKEYSUFFIX text, so after the suffix changes, the file
// written under the old key no longer opens. Saving it again under the new key makes it readable.
TEST_F(FinanceTest, ChangedKeySuffixSettingRefusesOldFiles) {
  std::string path = FileAt("k.ELC");
  finance_->SaveToFile(path, {{{"A", "1"}}}, "1");
  host_.SetText("SYS:SECURITY:FILEKEYSUFFIX", "another!");
  EXPECT_NE(RaisedBy([&] { finance_->LoadFromFile(path); }), "");
  finance_->SaveToFile(path, {{{"A", "2"}}}, "1");
  EXPECT_EQ(finance_->LoadFromFile(path), (TFinance::Records{{{"A", "2"}}}));
}

// "x.txt" has no business kind, so SaveToFile refuses with OVFR012 and nothing is written.
TEST_F(FinanceTest, PathThatIsNoBusinessFileIsNotSaved) {
  EXPECT_EQ(RaisedBy([&] { finance_->SaveToFile(FileAt("x.txt"), {}, "1"); }), "OVFR012");
  EXPECT_FALSE(fs::exists(FileAt("x.txt")));
  // The refusal carries the reason the library gave.
  EXPECT_THAT(RaisedBy([&] { finance_->SaveToFile(FileAt("none/x.LC"), {}, "1"); }),
              ::testing::MatchesRegex("OVMF016  ;.+"));
}

// SaveFile defaults to the general key; the missing "CRTSQN" in the raw bytes shows the store was
// not written as plain text.
TEST_F(FinanceTest, LocalInfoRoundTripsUnderTheGeneralKey) {
  std::string path = FileAt("credit.einf");
  finance_->SaveFile(path, "[BENEFINFO]\r\nCRTSQN=1 ;\r\n");
  EXPECT_EQ(finance_->LoadLocalInfo(path), "[BENEFINFO]\r\nCRTSQN=1 ;\r\n");
  EXPECT_EQ(ReadFileBytes(path).find("CRTSQN"), std::string::npos);
}

// In order: no handle gives OVMF116; a library without the finance ordinals gives OVMF117; a
// FinVersion of "3.0" gives OVMF108; "2.0" binds without raising.
TEST_F(FinanceTest, BindingFailuresNameTheirCause) {
  EXPECT_EQ(RaisedBy([] { TFinance(nullptr, nullptr, "OvCredit"); }), "OVMF116");
  // The command library answers ordinals, but not the finance library's.
  EXPECT_EQ(RaisedBy([&] { TFinance(host_.CommandLibrary(), nullptr, "OvCredit"); }), "OVMF117");
  SetRegistry("SOFTWARE\\KVR\\OvCredit\\Business", "FinVersion", "3.0");
  EXPECT_EQ(RaisedBy([&] { TFinance(library_, nullptr, "OvCredit"); }), "OVMF108");
  SetRegistry("SOFTWARE\\KVR\\OvCredit\\Business", "FinVersion", "2.0");
  EXPECT_EQ(RaisedBy([&] { TFinance(library_, nullptr, "OvCredit"); }), "");
}

// The good record passes. Appending one that has only CRTSQN makes the check fail, and `errors`
// then holds one text per record: empty for the good one, not empty for the bad one.
TEST_F(FinanceTest, RecordCheckReportsEachBadRecord) {
  std::vector<std::string> errors;
  TFinance::Records good = {{{"CRTSQN", "1"},
                             {"CRTNAM", "A"},
                             {"CRTACC", "1"},
                             {"CRTBNK", "示范银行"},
                             {"CRTPVC", "北京市"}}};
  EXPECT_TRUE(finance_->CheckRecords("RECV", good, &errors));
  TFinance::Records bad = good;
  bad.push_back({{"CRTSQN", "2"}});
  EXPECT_FALSE(finance_->CheckRecords("RECV", bad, &errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "");
  EXPECT_NE(errors[1], "");
}

// Certificate-keyed files (library version "021"): each file's key is sealed in its header for
// the certificate, and only the certificate's private key opens it again.
class CertificateFileTest : public FinanceTest {
 protected:
  // GlobalKey is set so the general key has a value, and a TOvCrypt is built and placed in
  // g_OvCrypt. TearDown clears g_OvCrypt because crypt_ is destroyed with the fixture.
  void SetUp() override {
    FinanceTest::SetUp();
    // A logged-in user: the cryptography library has a certificate in use.
    SetRegistry("SOFTWARE\\KVR\\OvCredit\\Application", "GlobalKey", "OvCreditExampleKey");
    crypt_library_ = host_.LoadLibrary(HostEnv::StageBin() + "/OvCrypt.so");
    crypt_ = std::make_unique<TOvCrypt>(crypt_library_, "OvCredit");
    g_OvCrypt = crypt_.get();
  }
  void TearDown() override { g_OvCrypt = nullptr; }

  // Writes `body` as the host client writes a "021" file: a fresh key sealed for the
  // certificate with the cryptography library, the file through the finance library.
  void WriteAsTheHost(const std::string& path, const std::string& kind, const std::string& body) {
    using SealFn = int (*)(const unsigned char*, int, char**, int*, char*);
    using SaveFn = int (*)(const char*, const char*, const char*, const char*, int, const char*,
                           const char*, char*, char*);
    const std::string key = "host-written-file-key";
    char* sealed = nullptr;
    int sealed_length = 0;
    char error[256] = {0};
    auto seal = reinterpret_cast<SealFn>(GetProcAddress(crypt_library_, MAKEINTRESOURCEA(3)));
    ASSERT_EQ(seal(reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()),
                   &sealed, &sealed_length, error),
              0)
        << error;
    std::string hex;
    // Each sealed byte becomes two hex digits, e.g. byte 0x0A becomes "0A", so the hex text is
    // twice sealed_length characters long.
    for (int i = 0; i < sealed_length; ++i) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(sealed[i]));
      hex += digits;
    }
    // The sealed buffer came from the cryptography library and is handed back to its ordinal 4
    // only after the hex copy is made.
    reinterpret_cast<void (*)(void*)>(GetProcAddress(crypt_library_, MAKEINTRESOURCEA(4)))(sealed);
    const std::string fields = "#CERTKEY=" + hex + "\r\n";
    char result[4] = {0};
    auto save = reinterpret_cast<SaveFn>(GetProcAddress(library_, MAKEINTRESOURCEA(14)));
    ASSERT_EQ(save(path.c_str(), kind.c_str(), "021", body.data(), static_cast<int>(body.size()),
                   key.c_str(), fields.c_str(), result, error),
              0)
        << error;
  }

  // Reads one header field through finance ordinal 13; a failed read answers "", so a missing
  // field and an unreadable file look the same here.
  std::string HeaderField(const std::string& path, const std::string& field) {
    using FieldFn = int (*)(const char*, const char*, char*, int, char*);
    char value[2048] = {0};
    char error[256] = {0};
    auto read = reinterpret_cast<FieldFn>(GetProcAddress(library_, MAKEINTRESOURCEA(13)));
    return read(path.c_str(), field.c_str(), value, sizeof value, error) == 0 ? value : "";
  }

  HMODULE crypt_library_ = nullptr;
  std::unique_ptr<TOvCrypt> crypt_;
};

// Neither file was written by TFinance: LoadLocalInfo and LoadFromFile must get each file's key
// from its CERTKEY field with the certificate's private key.
TEST_F(CertificateFileTest, FilesTheHostWroteOpenWithTheCertificatesPrivateKey) {
  const std::string store = FileAt("credit.einf");
  WriteAsTheHost(store, "LOCALINFO", "[BENEFINFO]\r\nCRTSQN=7 ;\r\n");
  EXPECT_EQ(finance_->LoadLocalInfo(store), "[BENEFINFO]\r\nCRTSQN=7 ;\r\n");

  const std::string book = FileAt("book.EBEF");
  WriteAsTheHost(book, "BENEF", "#TOTAL=1\r\nCRTNAM=甲公司 ;CRTACC=9\r\n");
  TFinance::Records records = finance_->LoadFromFile(book);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["CRTNAM"], "甲公司");
}

TEST_F(CertificateFileTest, ModuleWritesCertificateKeyedFilesAndReadsThemBack) {
  const TFinance::Records records = {{{"CRTNAM", "B"}, {"CRTACC", "2"}}};
  const struct {
    const char* name;
    std::function<void(const std::string&)> save;
    std::function<std::string(const std::string&)> load;
    const char* expected;
  } kCases[] = {
      {"credit.einf",
       [&](const std::string& path) {
         finance_->SaveFile(path, "[LOCALINFO]\r\nX=1 ;\r\n", TFinance::FileKeying::kCertificate);
       },
       [&](const std::string& path) { return finance_->LoadLocalInfo(path); },
       "[LOCALINFO]\r\nX=1 ;\r\n"},
      {"x.ELC",
       [&](const std::string& path) {
         finance_->SaveToFile(path, records, "1.0", {}, TFinance::FileKeying::kCertificate);
       },
       [&](const std::string& path) { return finance_->LoadFromFile(path).at(0).at("CRTACC"); },
       "2"},
  };
  // For each case: the file is saved certificate-keyed, its header shows "#VER" "021" and a
  // non-empty certificate key field, and it loads back. Its raw bytes contain neither the plain
  // field name nor the general key.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = FileAt(c.name);
    c.save(path);
    EXPECT_EQ(HeaderField(path, "#VER"), "021");
    EXPECT_FALSE(HeaderField(path, kCertKeyField).empty());
    EXPECT_EQ(c.load(path), c.expected);
    // Not the general key: a certificate-keyed file does not open as a "020" file would.
    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.find("CRTACC"), std::string::npos);
    EXPECT_EQ(bytes.find(finance_->GeneralFileKey()), std::string::npos);
  }
}

// Without the private key (no certificate in use) the file is not opened, and stays as it was.
TEST_F(CertificateFileTest, FileIsRefusedWhenThePrivateKeyCannotOpenItsKey) {
  // The store is saved while the certificate is in use; emptying GlobalKey and calling
  // LoginThreadInit then sets up the test's case of no certificate in use.
  const std::string path = FileAt("credit.einf");
  finance_->SaveFile(path, "[LOCALINFO]\r\n", TFinance::FileKeying::kCertificate);
  const std::string before = ReadFileBytes(path);
  SetRegistry("SOFTWARE\\KVR\\OvCredit\\Application", "GlobalKey", "");
  crypt_->LoginThreadInit();
  // The private key cannot open the file's key, so GetKey answers "", the load raises with the
  // path, and the bytes stay as they were.
  EXPECT_EQ(finance_->GetKey(path), "");
  EXPECT_THAT(RaisedBy([&] { finance_->LoadLocalInfo(path); }), ::testing::HasSubstr(path));
  EXPECT_EQ(ReadFileBytes(path), before);
  // Nor can a new certificate-keyed file be written without a certificate.
  EXPECT_THAT(RaisedBy([&] {
                finance_->SaveFile(FileAt("new.einf"), "", TFinance::FileKeying::kCertificate);
              }),
              ::testing::MatchesRegex("OVMF016  ;.+"));
}

}  // namespace
