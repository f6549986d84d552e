/*
 * Runs TSysProperty against a HostEnv that serves whatever tables each test sets with SetTable and
 * SetRecordSet. SysPropertyTest loads small hand-made tables for edge cases. ShippedTablesTest
 * loads the shipped parameter files, converted to GBK as the host holds them, and also switches
 * the user's language through the resource service. Each test gets a fresh HostEnv and
 * TSysProperty. Because lookups are never cached, a table replaced mid-test takes effect at the
 * very next call.
 */
#include "refdata/sys_property.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <sstream>

#include "base/ov_exception.h"
#include "host_env.h"
#include "resources/resource_service.h"

namespace {

class SysPropertyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These tables cover a hexadecimal limit, a non-numeric attachment count, filter entries with
    // one, two and no colon, and no NCRTNFLG section at all.
    host_.SetTable("SYSPARAM",
                   "[OTHER]\r\nMAX_PACKAGE_PAYOPR=0x10\r\nMAX_PACKAGE_PAYAUTH=50\r\n"
                   "[ATTACH]\r\nN05010=5\r\nBAD=abc\r\n"
                   "[FILETRANSFER]\r\nPDF=PDF文件:*.pdf\r\nDOC=Word:*.doc:extra\r\nTXT=plain\r\n"
                   "[CURRENCYICON]\r\n10=￥\r\n"
                   "[PBPVCCOD]\r\n11=北京市\r\n44=广东省\r\n");
    host_.SetTable("NEWHOSTPARAM",
                   "[SYCCYNBR]\r\n10=人民币\r\n21=港币\r\n"
                   "[NCREQSTA]\r\nAUT=等待审批\r\nFIN=完成\r\n"
                   "[NCBBKNBR]\r\n75=深圳\r\n"
                   "[SYPVCLST]\r\n440000=广东省\r\n");
    host_.SetTable("CITY", "[44]\r\n4401=广州市\r\n4403=深圳市\r\n[11]\r\n1101=北京市\r\n");
    host_.SetTable("NEWCITY", "[440000]\r\n440100=广州市\r\n");
    // Two records in this order; RecordSetSections expects index 1 to be HKD.
    host_.SetRecordSet("LC",
                       "[CURRENCY]\r\nCCYDGTCOD=CNY ;CCYENG=Renminbi ;CCYNAM=人民币 ;CCYNBR=10 ;\r\n"
                       "CCYDGTCOD=HKD ;CCYENG=Hong Kong Dollar ;CCYNAM=港币 ;CCYNBR=21 ;\r\n");
  }

  HostEnv host_;
  TSysProperty property_{"OvCredit"};
};

TEST_F(SysPropertyTest, CodeAndNameLookups) {
  // Each actual value is computed while the array is built, so every lookup runs before the first
  // check, and the name labels a failing row. The unknown currency row expects "10", the fallback
  // of GetC_CcyNbr.
  const struct {
    const char* name;
    std::string actual;
    const char* expected;
  } kCases[] = {
      {"known state", property_.GetC_ReqSts("AUT"), "等待审批"},
      {"unknown state", property_.GetC_ReqSts("XXX"), ""},
      {"known currency", property_.GetC_CcyNbr("21"), "港币"},
      {"unknown currency", property_.GetC_CcyNbr("99"), "10"},
      {"currency by name", property_.GetCcyNbr("人民币"), "10"},
      {"unknown branch name", property_.GetBbkNbr("上海"), ""},
      {"missing section", property_.GetC_RtnFlg("Y"), ""},
      {"icon", property_.GetCcyIco("10"), "￥"},
      {"old province code", property_.GetApvCod("广东省", false), "44"},
      {"new province code", property_.GetApvCod("广东省", true), "440000"},
      {"city code", property_.GetCtyCod("广东省", "深圳市", false), "4403"},
      {"new city code", property_.GetCtyCod("广东省", "广州市", true), "440100"},
      {"city of unknown province", property_.GetCtyCod("火星", "深圳市", false), ""},
      {"city name", property_.GetCityName("4401"), "广州市"},
      {"new city name", property_.GetNewCityName("440000", "440100"), "广州市"},
      {"letter code", property_.CcyNbrToCod("21"), "HKD"},
      {"number of letter code", property_.CcyCodToNbr("CNY"), "10"},
      {"English name", property_.GetCcyName("21"), "Hong Kong Dollar"},
      {"Chinese name", property_.GetCcyChineseName("10"), "人民币"},
      {"unknown currency record", property_.GetCcyName("99"), ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST_F(SysPropertyTest, NumericParameters) {
  // "0x10" is read as hexadecimal, giving 16.
  EXPECT_EQ(property_.GetMaxPackageOpr(), 16);
  EXPECT_EQ(property_.GetMaxPackageAuth(), 50);
  EXPECT_EQ(property_.GetAttachMaxNum("N05010"), 5);
  // A non-numeric entry and a missing key both read as 0.
  EXPECT_EQ(property_.GetAttachMaxNum("BAD"), 0);
  EXPECT_EQ(property_.GetAttachMaxNum("NONE"), 0);
  // The new SYSPARAM has no OTHER section, so the next read answers 0.
  host_.SetTable("SYSPARAM", "[ATTACH]\r\nN05010=5\r\n");
  EXPECT_EQ(property_.GetMaxPackageOpr(), 0) << "a replaced table is seen at the next lookup";
}

TEST_F(SysPropertyTest, FileDialogFilter) {
  // The one-colon entry yields everything after the colon and the two-colon entry only its middle
  // part. An entry with no colon, or no entry at all, yields "".
  EXPECT_EQ(property_.GetFilter("PDF"), "*.pdf");
  EXPECT_EQ(property_.GetFilter("DOC"), "*.doc");
  EXPECT_EQ(property_.GetFilter("TXT"), "");
  EXPECT_EQ(property_.GetFilter("NONE"), "");
}

TEST_F(SysPropertyTest, ProvinceAndCityLists) {
  // Whole maps are compared, so both the codes and the converted names must match.
  EXPECT_EQ(property_.GetProvince(false),
            (TSysProperty::NameMap{{"11", "北京市"}, {"44", "广东省"}}));
  EXPECT_EQ(property_.GetProvince(true), (TSysProperty::NameMap{{"440000", "广东省"}}));
  EXPECT_EQ(property_.GetCities("广东省", false),
            (TSysProperty::NameMap{{"4401", "广州市"}, {"4403", "深圳市"}}));
  // An unknown province gives an empty city map, and a missing SYSPARAM section gives an empty
  // map.
  EXPECT_TRUE(property_.GetCities("火星", false).empty());
  EXPECT_TRUE(property_.GetSysParam("NOSUCH").empty());
}

TEST_F(SysPropertyTest, RecordSetSections) {
  TSysProperty::Records currencies = property_.GetLC("CURRENCY");
  // ASSERT ends the test before currencies[1] could be read from a shorter vector.
  ASSERT_EQ(currencies.size(), 2u);
  EXPECT_EQ(currencies[1].at("CCYDGTCOD"), "HKD");
  EXPECT_TRUE(property_.GetLC("NOSUCH").empty());
}

TEST_F(SysPropertyTest, TableTheHostDoesNotHoldRaises) {
  // This fixture never sets REPDESCRIPT, so the host operation fails and its exception reaches the
  // caller.
  EXPECT_THROW(property_.GetRepDescript(), EOvException);
}

// The parameter tables shipped for the host, as the host holds them (GBK).
class ShippedTablesTest : public ::testing::Test {
 protected:
  // Reads a shipped file kept in UTF-8 and returns its GBK form.
  static std::string Gbk(const std::string& name) {
    std::ifstream in(std::string(OV_PARAMS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream utf8;
    utf8 << in.rdbuf();
    // Any character GBK can hold takes at least as many bytes in UTF-8, so twice the input size is
    // ample room.
    std::string text = utf8.str(), out(text.size() * 2 + 1, '\0');
    iconv_t cd = iconv_open("GBK", "UTF-8");
    char* in_ptr = &text[0];
    char* out_ptr = &out[0];
    size_t in_left = text.size(), out_left = out.size();
    // One call converts the whole text. A result of -1 marks a sequence that could not be
    // converted; the test then fails but keeps the part already written.
    size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv_close(cd);
    EXPECT_NE(rc, static_cast<size_t>(-1)) << name << " is not GBK-clean";
    EXPECT_FALSE(text.empty()) << name;
    // Keeps only the bytes iconv actually wrote.
    out.resize(out.size() - out_left);
    return out;
  }
  void SetUp() override {
    host_.SetTable("SYSPARAM", Gbk("sysparam.ini"));
    host_.SetTable("NEWHOSTPARAM", Gbk("newhostparam.ini"));
    host_.SetTable("CITY", Gbk("city.ini"));
    // NEWCITY reuses the CITY file. EveryProvinceHasItsCities expects the old and new province
    // lists to be equal, so the same two-character sections serve both.
    host_.SetTable("NEWCITY", Gbk("city.ini"));
    host_.SetRecordSet("LC", Gbk("lc.txt"));
    host_.SetRecordSet("REPDESCRIPT", Gbk("repdescript.txt"));
  }

  HostEnv host_;
  TSysProperty property_{"OvCredit"};
};

TEST_F(ShippedTablesTest, AnswerTheLookupsTheFormsMake) {
  EXPECT_EQ(property_.GetC_ReqSts("AUT"), "等待审批");
  EXPECT_EQ(property_.GetC_RtnFlg("C"), "撤消");
  EXPECT_EQ(property_.GetC_CcyNbr("10"), "人民币");
  EXPECT_EQ(property_.GetC_BbkNbr("75"), "深圳分行");
  EXPECT_EQ(property_.GetCcyIco("10"), "￥");
  EXPECT_EQ(property_.CcyNbrToCod("10"), "CNY");
  EXPECT_EQ(property_.GetMaxPackageOpr(), 50);
  EXPECT_GT(property_.GetMaxPackageAuth(), 0);
  EXPECT_EQ(property_.GetFilter("LCCONT"), "XML 文件 (*.xml)|*.xml");
  EXPECT_EQ(property_.GetCtyCod("广东省", "深圳市", false), "4403");
  // A new-host lookup: the province code comes from SYPVCLST and the city code from NEWCITY.
  EXPECT_EQ(property_.GetCtyCod("北京市", "北京市", true), "1101");
  EXPECT_EQ(property_.GetCityName("4201"), "武汉市");
  EXPECT_FALSE(property_.GetRepDescript().ListSectionName().empty());
}

TEST_F(ShippedTablesTest, EveryProvinceHasItsCities) {
  TSysProperty::NameMap provinces = property_.GetProvince(false);
  EXPECT_EQ(provinces.size(), 34u);
  EXPECT_EQ(property_.GetProvince(true), provinces);
  for (const auto& [code, name] : provinces) {
    TSysProperty::NameMap cities = property_.GetCities(name, false);
    EXPECT_FALSE(cities.empty()) << code;
    for (const auto& city : cities) {
      // Each city code begins with its province code, which is what GetCityName(city_code) depends
      // on when it takes the first two characters.
      EXPECT_EQ(city.first.compare(0, 2, code), 0) << city.first << " under " << code;
    }
  }
}

// A code list's names come in the user's language and go back to their codes from any of the
// three; province and city names are data, in the user's code page both ways.
TEST_F(ShippedTablesTest, NamesFollowTheUsersLanguage) {
  // Each language change is followed by a reset of the resource service before any name is looked
  // up.
  host_.InstallResources();
  host_.SetLanguage("English");
  ResetResourceService();
  EXPECT_EQ(property_.GetC_ReqSts("AUT"), "Awaiting approval");
  EXPECT_EQ(property_.GetC_CcyNbr("10"), "RMB");
  EXPECT_EQ(property_.GetC_BbkNbr("75"), "Shenzhen Branch");
  EXPECT_EQ(property_.GetC_StlChn("C"), "In-bank transfer");
  EXPECT_EQ(property_.GetFilter("LCCONT"), "XML files (*.xml)|*.xml");
  // A reverse lookup accepts the English name, found through the translated forms, and the table's
  // own name, found directly.
  EXPECT_EQ(property_.GetCcyNbr("RMB"), "10");
  EXPECT_EQ(property_.GetCcyNbr("人民币"), "10");
  EXPECT_EQ(property_.GetBbkNbr("Shenzhen Branch"), "75");
  // Province names are data and are not translated, so an English session still sees them as the
  // tables hold them.
  EXPECT_EQ(property_.GetProvince(false).at("44"), "广东省");

  // "人民幣", "深圳分行", "廣東省", "深圳市" in Big5.
  const std::string rmb = "\xa4\x48\xa5\xc1\xb9\xf4";
  const std::string shenzhen_branch = "\xb2\x60\xa6\x60\xa4\xc0\xa6\xe6";
  const std::string guangdong = "\xbc\x73\xaa\x46\xac\xd9";
  const std::string shenzhen = "\xb2\x60\xa6\x60\xa5\xab";
  host_.SetLanguage("繁體中文");
  ResetResourceService();
  EXPECT_EQ(property_.GetC_CcyNbr("10"), rmb);
  EXPECT_EQ(property_.GetC_BbkNbr("75"), shenzhen_branch);
  EXPECT_EQ(property_.GetCcyNbr(rmb), "10");
  // The English name still finds its code in this session, because CodeOfName tries every listed
  // charset.
  EXPECT_EQ(property_.GetCcyNbr("RMB"), "10");
  EXPECT_EQ(property_.GetProvince(false).at("44"), guangdong);
  // Province and city arguments in Big5 are converted back to GBK before the reverse lookups.
  EXPECT_EQ(property_.GetApvCod(guangdong, false), "44");
  EXPECT_EQ(property_.GetCities(guangdong, false).at("4403"), shenzhen);
  EXPECT_EQ(property_.GetCtyCod(guangdong, shenzhen, false), "4403");
  EXPECT_EQ(property_.GetCityName("4403"), shenzhen);
  EXPECT_EQ(property_.GetCcyIco("10"), "\xa2\x44");  // "￥" in Big5
  ResetResourceService();
}

}  // namespace
