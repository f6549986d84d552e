// What an application leaves in the offline book: its beneficiary, without taking the place of
// another beneficiary that has the same number (a restricted mode's numbers are the bank's, not
// the book's) and without a second entry of a beneficiary the book holds already.
#include "credit/application_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beneficiary/local_info_store.h"
#include "credit/credit_test_env.h"

namespace {

Record Application(const std::string& number, const std::string& name, const std::string& account,
                   const std::string& district) {
  return {{"YURREF", "R1"},       {"BNFSQN", number},   {"BNFNAM", name},    {"BNFACC", account},
          {"BNFBNK", "示范银行"}, {"BNFPVC", "北京市"}, {"BNFDTR", district}};
}

Record Entry(const std::string& number, const std::string& name, const std::string& account,
             const std::string& district) {
  return {{"CRTSQN", number}, {"CRTNAM", name}, {"CRTACC", account}, {"CRTDTR", district}};
}

// The book as "number name account district" lines, in its order.
std::vector<std::string> Book() {
  std::vector<std::string> lines;
  TIniPlus& store = LocalInfoStore();
  for (int i = 0; i < store.GetSectionSize("BENEFINFO"); ++i) {
    Record entry;
    store.GetProperty(entry, "BENEFINFO", i);
    lines.push_back(Field(entry, "CRTSQN") + " " + Field(entry, "CRTNAM") + " " +
                    Field(entry, "CRTACC") + " " + Field(entry, "CRTDTR"));
  }
  return lines;
}

TEST(ApplicationMemoryTest, TheBookKeepsEveryBeneficiaryItHeld) {
  CreditTestEnv env;
  struct Case {
    const char* name;
    Record entry;        // what the book holds
    Record application;  // what was submitted
    std::vector<std::string> book;
  } cases[] = {
      {"the same beneficiary under its number: updated",
       Entry("KVR0000001", "乙公司", "111", "东城区"),
       Application("KVR0000001", "乙公司", "111", "西城区"),
       {"KVR0000001 乙公司 111 西城区"}},
      {"another beneficiary under the number: both kept",
       Entry("0002", "北京老客户有限公司", "222", "东城区"),
       Application("0002", "杭州示范纺织有限公司", "571", "西湖区"),
       {"0002 北京老客户有限公司 222 东城区", "KVR0000001 杭州示范纺织有限公司 571 西湖区"}},
      {"the same beneficiary under another number: updated, not doubled",
       Entry("KVR0000007", "乙公司", "111", "东城区"),
       Application("0001", "乙公司", "111", "西城区"),
       {"KVR0000007 乙公司 111 西城区"}},
      {"a new beneficiary: added",
       Entry("KVR0000001", "乙公司", "111", "东城区"),
       Application("KVR0000002", "丙公司", "333", "朝阳区"),
       {"KVR0000001 乙公司 111 东城区", "KVR0000002 丙公司 333 朝阳区"}},
  };
  for (const Case& c : cases) {
    LocalInfoStore().SetVecProperty("BENEFINFO", {c.entry});
    RememberApplication(c.application, true);
    EXPECT_EQ(Book(), c.book) << c.name;
    EXPECT_EQ(LocalInfoStore().GetField("APPINFO", "YURREF", 0), "R1") << c.name;
  }
}

}  // namespace
