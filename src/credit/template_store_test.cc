// The template store against the staged finance library: saving, listing, renaming, deleting and
// filling from templates; files that are refused and left as they are; a save the disk lets down.
#include "credit/template_store.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ov_exception.h"
#include "credit/credit_test_env.h"
#include "credit/lc_file.h"
#include "finance/finance.h"

namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes; a missing file gives an empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// An application carrying a reference, dates and amounts beside the terms, so tests can see which
// keys a template keeps and which it drops.
Record Application(const std::string& beneficiary) {
  return {{"YURREF", "KVR-1"},  {"EPRDAT", "20990630"}, {"BNFNAM", beneficiary},
          {"BNFACC", "123"},    {"TRSAMT", "1000.00"},  {"MGLAMT", "100.00"},
          {"GDS", "钢材 两批"}, {"SEA", "A"},           {"LADINGORIGINAL", "3"},
          {"CTTNAM", "张经理"}};
}

class TemplateStoreTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name = "templates.etpl") {
    return env_.host().PathInRoot(name);
  }
  // Each call makes a new store over the global finance library. A store reads the file on every
  // call, so two stores over one file see the same templates.
  TemplateStore Store(const std::string& name = "templates.etpl") {
    return TemplateStore(*g_Finance, Path(name));
  }
  std::vector<std::string> Names(const TemplateStore& store) {
    std::vector<std::string> names;
    for (const TemplateEntry& entry : store.List()) names.push_back(entry.name);
    return names;
  }
  // The code a call raised ("" when it raised nothing).
  template <typename Call>
  std::string Refusal(Call call) {
    try {
      call();
    } catch (const EOvException& e) {
      // Assumes every message begins with its seven-character code, as in "OVCD408  ;path".
      return e.Message().substr(0, 7);
    }
    return "";
  }

  CreditTestEnv env_;
};

// The order changes after each step. The template saved on 20240107 lists before the one from
// 20240105, until the latter is used on 20240110 and moves ahead. Replacing one keeps the count at
// two.
TEST_F(TemplateStoreTest, TemplatesAreSavedListedRenamedUsedAndDeleted) {
  TemplateStore store = Store();
  EXPECT_TRUE(store.List().empty()) << "no file, no templates";
  store.Save("杭州丝绸", Application("杭州远航纺织有限公司"), "20240105");
  // The surrounding blanks are trimmed, as is the trailing blank given to Contains below.
  store.Save(" 北京电子 ", Application("北京华信电子科技有限公司"), "20240107");
  EXPECT_EQ(Names(store), (std::vector<std::string>{"北京电子", "杭州丝绸"}));
  EXPECT_TRUE(store.Contains("杭州丝绸 "));

  std::vector<TemplateEntry> entries = store.List();
  EXPECT_EQ(entries[1].beneficiary, "杭州远航纺织有限公司");
  EXPECT_EQ(entries[1].last_use, "20240105");

  Record terms = store.Use("杭州丝绸", "20240110");
  EXPECT_EQ(Field(terms, "BNFNAM"), "杭州远航纺织有限公司");
  EXPECT_EQ(Field(terms, "GDS"), "钢材 两批");
  EXPECT_EQ(Field(terms, "LADINGORIGINAL"), "3");
  // Fields bound to one application and the template's own keys must not come back as terms.
  for (const char* key : {"YURREF", "EPRDAT", "TRSAMT", "MGLAMT", "TPLNAM", "TPLUSE"}) {
    EXPECT_EQ(terms.count(key), 0u) << key;
  }
  EXPECT_EQ(Names(store), (std::vector<std::string>{"杭州丝绸", "北京电子"})) << "last used first";

  // Saving under a name replaces that template.
  store.Save("北京电子", Application("北京新华信有限公司"), "20240111");
  EXPECT_EQ(store.List().size(), 2u);
  EXPECT_EQ(Field(store.Use("北京电子", "20240111"), "BNFNAM"), "北京新华信有限公司");

  // Renaming onto another template's name is refused before anything is written.
  EXPECT_EQ(Refusal([&] { store.Rename("北京电子", "杭州丝绸"); }), "OVCD405");
  store.Rename("北京电子", "北京华信");
  EXPECT_EQ(Names(store), (std::vector<std::string>{"北京华信", "杭州丝绸"}));
  EXPECT_EQ(Refusal([&] { store.Delete("北京电子"); }), "OVCD406");
  EXPECT_EQ(Refusal([&] { store.Use("北京电子", "20240111"); }), "OVCD406");
  store.Delete("北京华信");
  EXPECT_EQ(Names(store), (std::vector<std::string>{"杭州丝绸"}));
  // A fresh store reads the same file.
  EXPECT_EQ(Names(Store()), (std::vector<std::string>{"杭州丝绸"}));
}

// Every case is tried through both Save and Rename, and the file's bytes must not change. 41 bytes
// is one over the limit; 40 is accepted at the end.
TEST_F(TemplateStoreTest, ANameThatCannotNameATemplateIsRefused) {
  const struct {
    const char* name;
    std::string given;
    const char* code;
  } kCases[] = {
      {"empty", "", "OVCD403"},
      {"blanks", "   ", "OVCD403"},
      {"too long", std::string(41, 'x'), "OVCD404"},
      {"separator", "甲 ;乙", "OVCD404"},
      {"line break", "甲\r\n乙", "OVCD404"},
      {"tab", "甲\t乙", "OVCD404"},
  };
  TemplateStore store = Store();
  store.Save("甲", Application("甲公司"), "20240105");
  const std::string before = Bytes(Path());
  for (const auto& c : kCases) {
    EXPECT_EQ(Refusal([&] { store.Save(c.given, Application("乙公司"), "20240105"); }), c.code)
        << c.name;
    EXPECT_EQ(Refusal([&] { store.Rename("甲", c.given); }), c.code) << c.name;
  }
  EXPECT_EQ(Bytes(Path()), before);
  EXPECT_EQ(std::string(40, 'x').size(), kMaxTemplateNameBytes);
  store.Save(std::string(40, 'x'), Application("乙公司"), "20240105");
}

// Each refused file is tried through List, Save and Delete. All three read first, so they raise
// the same code, and the message names the path.
TEST_F(TemplateStoreTest, AFileThatCannotBeReadIsRefusedNamingItAndNeverWrittenOver) {
  // An L/C file, a beneficiary book under a template file's name, a file too large, a file of
  // the wrong extension, text.
  WriteLcFile(Path("drafts.elc"), {{{"YURREF", "D1"}, {"TRSAMT", "1.00"}}});
  // An L/C file copied under the template extension is refused by its kind, not its name, with
  // OVCD401.
  fs::copy_file(Path("drafts.elc"), Path("lc-file.etpl"));
  // One byte over the 8 MiB limit raises OVCD402 before the library reads the file.
  PutBytes(Path("large.etpl"), std::string(kMaxTemplateFileBytes + 1, 'x'));
  PutBytes(Path("text.etpl"), "TPLNAM=甲 ;BNFNAM=乙\r\n");
  const struct {
    const char* file;
    const char* code;
  } kCases[] = {
      {"lc-file.etpl", "OVCD401"},
      {"drafts.elc", "OVCD401"},
      {"large.etpl", "OVCD402"},
      {"text.etpl", "OVCD400"},
  };
  for (const auto& c : kCases) {
    TemplateStore store = Store(c.file);
    const std::string before = Bytes(Path(c.file));
    try {
      store.List();
      ADD_FAILURE() << c.file << " listed";
    } catch (const EOvException& e) {
      EXPECT_EQ(e.Message().substr(0, 7), c.code) << c.file;
      EXPECT_NE(e.Message().find(Path(c.file)), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Refusal([&] { store.Save("甲", Application("甲公司"), "20240105"); }), c.code)
        << c.file;
    EXPECT_EQ(Refusal([&] { store.Delete("甲"); }), c.code) << c.file;
    EXPECT_EQ(Bytes(Path(c.file)), before) << c.file << " changed";
  }
}

// Cuts the saved file at every length below its own, zero bytes included. At every 64th length a
// Save must also fail and leave the cut file as it was.
TEST_F(TemplateStoreTest, EveryTruncationAndFlippedByteIsRefused) {
  TemplateStore store = Store();
  store.Save("甲", {{"BNFNAM", "乙"}}, "20240105");
  const std::string whole = Bytes(Path());
  for (size_t size = 0; size < whole.size(); ++size) {
    PutBytes(Path(), whole.substr(0, size));
    EXPECT_NE(Refusal([&] { store.List(); }), "") << "cut at " << size;
    if (size % 64 == 0) {
      EXPECT_NE(Refusal([&] { store.Save("乙", {}, "20240105"); }), "") << "cut at " << size;
      EXPECT_EQ(Bytes(Path()), whole.substr(0, size)) << "cut at " << size;
    }
  }
  // Every byte of the library's header, then a sample of the sealed body: each is authenticated.
  const size_t header = whole.find("\r\n\r\n") + 4;
  for (size_t i = 0; i < whole.size(); i += i < header ? 1 : 7) {
    std::string flipped = whole;
    // XOR with 0x01 changes only the lowest bit of one byte.
    flipped[i] = static_cast<char>(flipped[i] ^ 0x01);
    PutBytes(Path(), flipped);
    EXPECT_NE(Refusal([&] { store.List(); }), "") << "byte " << i;
  }
  // With the original bytes back the templates read again, so no refusal left state in the store.
  PutBytes(Path(), whole);
  EXPECT_EQ(Names(store), (std::vector<std::string>{"甲"}));
}

// Each fault is set on the folder only inside the inner block. Save and Delete must raise OVCD408
// with the exact path. Afterwards the bytes, the list and the single directory entry must be as
// before.
TEST_F(TemplateStoreTest, AFailedSaveKeepsTheTemplatesAndSaysWhichFile) {
  TemplateStore store = Store("store/templates.etpl");
  fs::create_directories(Path("store"));
  store.Save("甲", Application("甲公司"), "20240105");
  const OvFileFault faults[] = {OvFileFault::kDiskFull, OvFileFault::kRenameFails,
                                OvFileFault::kReadOnlyFolder};
  for (OvFileFault fault : faults) {
    SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)));
    const std::string before = Bytes(Path("store/templates.etpl"));
    {
      OvScopedFileFault scoped(fault, Path("store"));
      try {
        store.Save("乙", Application("乙公司"), "20240106");
        ADD_FAILURE() << "saved";
      } catch (const EOvException& e) {
        EXPECT_EQ(e.Message(), "OVCD408  ;" + Path("store/templates.etpl"));
      }
      EXPECT_EQ(Refusal([&] { store.Delete("甲"); }), "OVCD408");
    }
    EXPECT_EQ(Bytes(Path("store/templates.etpl")), before);
    EXPECT_EQ(Names(store), (std::vector<std::string>{"甲"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("store")), fs::directory_iterator()), 1)
        << "no temporary file is left";
  }
  // Filling from a template still works while its use cannot be recorded.
  OvScopedFileFault scoped(OvFileFault::kDiskFull, Path("store"));
  // 20240201 differs from the stored use day, so Use tries to write, fails under the fault, and
  // must still return the terms.
  EXPECT_EQ(Field(store.Use("甲", "20240201"), "BNFNAM"), "甲公司");
}

// Each template holds 3 MiB of goods text, so two fit under the 8 MiB limit and the third pushes
// the body over. The loop also counts the refused attempt, so saved ends at 3 while two templates
// read back.
TEST_F(TemplateStoreTest, ASaveThatWouldOutgrowTheFileIsRefused) {
  TemplateStore store = Store();
  Record large = Application("甲公司");
  large["GDS"] = std::string(3u << 20, 'g');
  std::string code;
  int saved = 0;
  for (; saved < 20 && code.empty(); ++saved) {
    code = Refusal([&] { store.Save("模板" + std::to_string(saved), large, "20240105"); });
  }
  EXPECT_EQ(code, "OVCD407");
  EXPECT_EQ(saved, 3);
  EXPECT_EQ(store.List().size(), static_cast<size_t>(saved - 1)) << "every saved one reads back";
}

}  // namespace
