// The host command binding: typed context reads and writes, section reads, failures.
#include "hostlink/sys_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/ov_exception.h"
#include "host_env.h"

namespace {

using ::testing::HasSubstr;

// Each test gets its own host_ member, built before the test body and destroyed after it, as gtest
// does for every fixture member.
class SysCommandTest : public ::testing::Test {
 protected:
  HostEnv host_;
};

// Values are stored through host_ and read back through the matching SysCommand ordinal, one per
// value type. The list keeps its empty middle item, so the split at " ;" yields three items, not
// two. A keyed text whose field is absent ("ID") reads as "" rather than raising.
TEST_F(SysCommandTest, ReadsBackEveryValueType) {
  host_.SetBool("SYS:BASE:SIMULATETAB", true);
  host_.SetInt("SYS:BASE:ALIGN", -7);
  host_.SetReal("SYS:BASE:DPI", 1.25);
  // Non-ASCII text must come back byte for byte through the host.
  host_.SetText("SYS:CORP:RELNBR", "中文关系号");
  host_.SetHandle("SYS:BASEDLL:PRINT", 0x1234);
  host_.SetList("SYS:CORP:PROPCORPS", {"A01", "", "B02"});
  host_.SetKeyedText("SYS:BASE:LOGCFG", "MAXSIZE", "1024");

  EXPECT_TRUE(SysCommand::ReadBool("SYS:BASE:SIMULATETAB"));
  EXPECT_EQ(SysCommand::ReadInt("SYS:BASE:ALIGN"), -7);
  EXPECT_DOUBLE_EQ(SysCommand::ReadReal("SYS:BASE:DPI"), 1.25);
  EXPECT_EQ(SysCommand::ReadText("SYS:CORP:RELNBR"), "中文关系号");
  EXPECT_TRUE(SysCommand::HasText("SYS:CORP:RELNBR"));
  // HasText answers false for a missing key, whereas ReadText on a missing key raises (see the
  // first failure case below).
  EXPECT_FALSE(SysCommand::HasText("SYS:CORP:NOSUCHKEY"));
  EXPECT_EQ(SysCommand::ReadHandle("SYS:BASEDLL:PRINT"), 0x1234);
  EXPECT_EQ(SysCommand::ReadList("SYS:CORP:PROPCORPS"),
            (std::vector<std::string>{"A01", "", "B02"}));
  EXPECT_EQ(SysCommand::ReadKeyedText("SYS:BASE:LOGCFG", "MAXSIZE"), "1024");
  EXPECT_EQ(SysCommand::ReadKeyedText("SYS:BASE:LOGCFG", "ID"), "");
}

// Writes made through SysCommand must be visible to the next read, since nothing is cached on
// either side. The record list text, including its trailing CR LF, comes back unchanged.
TEST_F(SysCommandTest, ModuleWritesAreSeenByLaterReads) {
  SysCommand::WriteBool("SYS:LOCALINFO:BENEFLMT", true);
  SysCommand::WriteInt("SYS:BASE:MAINTHREADID", 42);
  SysCommand::WriteText("SYS:USER:CERT", "cert");
  SysCommand::WriteList("SYS:CORP:PROPCORPS", {"X", "Y"});
  SysCommand::WriteRecordList("SYS:USER:VPAUTY", "BUSCOD=N1 ;OPRSTP=BUSOPR ;\r\n");
  EXPECT_TRUE(SysCommand::ReadBool("SYS:LOCALINFO:BENEFLMT"));
  EXPECT_EQ(SysCommand::ReadInt("SYS:BASE:MAINTHREADID"), 42);
  EXPECT_EQ(SysCommand::ReadText("SYS:USER:CERT"), "cert");
  EXPECT_EQ(SysCommand::ReadList("SYS:CORP:PROPCORPS"), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(SysCommand::ReadRecordList("SYS:USER:VPAUTY"), "BUSCOD=N1 ;OPRSTP=BUSOPR ;\r\n");
}

// Each case is a captureless lambda, so it converts to a plain function pointer. A case passes
// only when EOvException is raised and its message contains the expected fragment of the host's
// text.
TEST_F(SysCommandTest, HostFailureRaisesTheHostText) {
  host_.SetText("SYS:USER:LOGINNAME", "tester");
  struct Case {
    const char* name;
    void (*read)();
    const char* expected;
  } cases[] = {
      {"missing key", [] { SysCommand::ReadText("SYS:USER:NOSUCH"); }, "SYS:USER:NOSUCH"},
      {"text read as integer", [] { SysCommand::ReadInt("SYS:USER:LOGINNAME"); }, "not a"},
      {"text read as handle", [] { SysCommand::ReadHandle("SYS:USER:LOGINNAME"); }, "not a"},
      {"missing table", [] { SysCommand::TableValue("SYS:PROP:NONE", "S", "K"); }, "SYS:PROP"},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      // Reached only when the read returned normally; the loop still goes on to the next case.
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const EOvException& e) {
      EXPECT_THAT(e.Message(), HasSubstr(c.expected)) << c.name;
    }
  }
}

// The table text is bracketed sections of CR LF lines. TableValue maps a name to its value within
// one section and TableKey maps a value back to its name. CityLookup accepts either a code or a
// city name and returns the name. A missing section or entry yields "" rather than raising.
TEST_F(SysCommandTest, SectionReadsOfTables) {
  host_.SetTable("CITY",
                 "[110000]\r\n110100=北京市\r\n[320000]\r\n320100=南京市\r\n"
                 "320200=无锡市\r\n");
  EXPECT_EQ(SysCommand::ReadTableSection("SYS:PROP:CITY", "320000"),
            "320100=南京市\r\n320200=无锡市\r\n");
  EXPECT_EQ(SysCommand::ReadTableSection("SYS:PROP:CITY", "999999"), "");
  EXPECT_EQ(SysCommand::TableValue("SYS:PROP:CITY", "320000", "320200"), "无锡市");
  EXPECT_EQ(SysCommand::TableValue("SYS:PROP:CITY", "320000", "320300"), "");
  EXPECT_EQ(SysCommand::TableKey("SYS:PROP:CITY", "320000", "南京市"), "320100");
  EXPECT_EQ(SysCommand::TableKey("SYS:PROP:CITY", "110000", "南京市"), "");
  EXPECT_EQ(SysCommand::CityLookup("SYS:PROP:CITY", "320000", "320100"), "南京市");
  EXPECT_EQ(SysCommand::CityLookup("SYS:PROP:CITY", "320000", "南京市"), "南京市");
  EXPECT_EQ(SysCommand::CityLookup("SYS:PROP:CITY", "320000", "上海市"), "");
  // A table written anew is read anew, however often the one before was read.
  host_.SetTable("CITY", "[320000]\r\n320200=无锡\r\n");
  EXPECT_EQ(SysCommand::TableValue("SYS:PROP:CITY", "320000", "320200"), "无锡");
  EXPECT_EQ(SysCommand::TableKey("SYS:PROP:CITY", "320000", "南京市"), "");
}

// The expected section text lists CCYNAM before CCYNBR in each record, the reverse of how the
// fields were stored, so the comparison depends on that reordering.
TEST_F(SysCommandTest, SectionReadsOfRecordSets) {
  host_.SetRecordSet("LC",
                     "[CURRENCY]\r\nCCYNBR=10 ;CCYNAM=人民币 ;\r\n"
                     "CCYNBR=32 ;CCYNAM=美元 ;\r\n[OTHER]\r\nK=V ;\r\n");
  EXPECT_EQ(SysCommand::ReadRecordSetSection("SYS:PROP:LC", "CURRENCY"),
            "CCYNAM=人民币 ;CCYNBR=10 ;\r\nCCYNAM=美元 ;CCYNBR=32 ;\r\n");
  EXPECT_EQ(SysCommand::ReadRecordSetSection("SYS:PROP:LC", "NONE"), "");
  EXPECT_THAT(SysCommand::ReadRecordSet("SYS:PROP:LC"), HasSubstr("[OTHER]"));
}

// A library lacking ordinal 204 must be refused with OVFR039 and leave nothing bound. Unbind runs
// first so the attempt starts from no binding.
TEST_F(SysCommandTest, LibraryWithoutARequiredOrdinalIsRefused) {
  HMODULE incomplete = host_.LoadLibrary(HostEnv::TestLibrary("OvCmdMissing204.so"));
  SysCommand::Unbind();
  try {
    SysCommand::Bind(incomplete);
    ADD_FAILURE() << "bound a library without ordinal 204";
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), "OVFR039");
  }
  EXPECT_FALSE(SysCommand::IsBound());
  // Rebinds the regular command library so that tests run later in the process still find a
  // binding.
  SysCommand::Bind(host_.CommandLibrary());
}

}  // namespace
