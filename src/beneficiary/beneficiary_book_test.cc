// The book's rules as tables: free numbers, the order of the acceptance checks, the field checks
// the editor runs on its fields, keyword search and the place grouping.
#include "beneficiary/beneficiary_book.h"

#include <gtest/gtest.h>

#include "refdata/field_rules.h"

namespace {

// Every call gets the same name and account unless they are passed, so two default records count
// as the same beneficiary. Only seven fields are set: district and the two notification fields are
// left out.
Record Beneficiary(const std::string& number, const std::string& name = "杭州示例纺织有限公司",
                   const std::string& account = "571908765410201") {
  return {{"CRTSQN", number},   {"CRTNAM", name},
          {"CRTACC", account},  {"CRTBNK", "示范银行杭州分行"},
          {"CRTPVC", "浙江省"}, {"CRTCTY", "杭州市"},
          {"PSCD", "310002"}};
}

// The records differ only in their number, which is all the number and keyword tests need.
Records Numbered(std::initializer_list<const char*> numbers) {
  Records records;
  for (const char* number : numbers) records.push_back(Beneficiary(number));
  return records;
}

// The cases show that the first gap is used, not the largest number plus one ("1 and 3" gives 2).
// The order of the book does not matter. Numbers of 9 or 11 bytes, or with prefix "KVX", are not
// counted. Nine numbers taken carry into "KVR0000010" while the length stays 10 bytes.
TEST(BeneficiaryBookTest, NextNumberIsTheFirstFreeOfTheSeries) {
  const struct {
    const char* name;
    Records book;
    const char* next;
  } cases[] = {
      {"empty book", {}, "KVR0000001"},
      {"1 and 3 taken", Numbered({"KVR0000001", "KVR0000003"}), "KVR0000002"},
      {"1 and 2 taken", Numbered({"KVR0000002", "KVR0000001"}), "KVR0000003"},
      {"other lengths and prefixes ignored", Numbered({"KVR000001", "KVR00000001", "KVX0000001"}),
       "KVR0000001"},
      {"series from 1 to 9 taken",
       Numbered({"KVR0000001", "KVR0000002", "KVR0000003", "KVR0000004", "KVR0000005", "KVR0000006",
                 "KVR0000007", "KVR0000008", "KVR0000009"}),
       "KVR0000010"},
  };
  for (const auto& c : cases) EXPECT_EQ(NextBeneficiaryNumber(c.book), c.next) << c.name;
}

// The book holds one default record numbered KVR0000001, and each case changes the same default
// record. So a case that keeps the number repeats KVR0000001, and one that keeps the name repeats
// the book's name and account.
TEST(BeneficiaryBookTest, AcceptanceStopsAtTheFirstFailureInOrder) {
  const Records book = {Beneficiary("KVR0000001")};
  // Notes on the cases. A number of blanks is trimmed to empty, so it fails as "OVCD009" before
  // the empty name is seen. An empty province still needs a city. 上海市 needs none. A used number
  // fails only in add mode. A repeated name and account fails in add and correction mode, never in
  // modify mode. " ;" in any field fails first, ahead of every empty-field check.
  const struct {
    const char* name;
    BookMode mode;
    Record changes;
    const char* message;
    const char* field;
  } cases[] = {
      {"new number accepted", BookMode::kAdd, {{"CRTSQN", "KVR0000002"}, {"CRTNAM", "乙"}}, "", ""},
      {"number of blanks", BookMode::kAdd, {{"CRTSQN", "  "}, {"CRTNAM", ""}}, "OVCD009", "CRTSQN"},
      {"name empty", BookMode::kAdd, {{"CRTSQN", "N2"}, {"CRTNAM", ""}}, "OVCD010", "CRTNAM"},
      {"account empty", BookMode::kAdd, {{"CRTSQN", "N2"}, {"CRTACC", ""}}, "OVCD011", "CRTACC"},
      {"bank empty", BookMode::kAdd, {{"CRTSQN", "N2"}, {"CRTBNK", " "}}, "OVCD012", "CRTBNK"},
      {"province without city",
       BookMode::kAdd,
       {{"CRTSQN", "N2"}, {"CRTCTY", ""}},
       "OVCD013",
       "CRTCTY"},
      {"no province, no city",
       BookMode::kAdd,
       {{"CRTSQN", "N2"}, {"CRTPVC", ""}, {"CRTCTY", ""}},
       "OVCD013",
       "CRTCTY"},
      {"上海市 without city",
       BookMode::kAdd,
       {{"CRTSQN", "N2"}, {"CRTNAM", "乙"}, {"CRTPVC", "上海市"}, {"CRTCTY", ""}},
       "",
       ""},
      {"number used, add", BookMode::kAdd, {{"CRTNAM", "乙"}}, "OVCD014", "CRTSQN"},
      {"number used, modify", BookMode::kModify, {{"CRTNAM", "乙"}}, "", ""},
      {"same name and account, add", BookMode::kAdd, {{"CRTSQN", "N2"}}, "OVCD015  ;N2", "CRTACC"},
      {"same name and account, modify", BookMode::kModify, {{"CRTSQN", "N2"}}, "", ""},
      {"same name and account, correcting an import",
       BookMode::kCorrect,
       {{"CRTSQN", "N2"}},
       "OVCD015  ;N2",
       "CRTACC"},
      {"number used, correcting an import", BookMode::kCorrect, {{"CRTNAM", "乙"}}, "", ""},
      {"separator in the district",
       BookMode::kModify,
       {{"CRTDTR", "西湖区 ;PSCD=1"}},
       "OVMF151",
       "CRTDTR"},
      {"separator before the empty name",
       BookMode::kAdd,
       {{"CRTNAM", ""}, {"NTFCH1", "a ;b"}},
       "OVMF151",
       "NTFCH1"},
  };
  for (const auto& c : cases) {
    // Only the keys listed in the case are overwritten; every other field keeps its default value.
    Record entered = Beneficiary("KVR0000001");
    for (const auto& [key, value] : c.changes) entered[key] = value;
    // A fresh output record for each case, so no trimmed fields carry over from the case before.
    Record record;
    BookCheck check = CheckBeneficiary(entered, c.mode, book, &record);
    EXPECT_EQ(check.message, c.message) << c.name;
    EXPECT_EQ(check.field, c.field) << c.name;
  }
}

TEST(BeneficiaryBookTest, AcceptedRecordIsTrimmedAndStoredByMode) {
  Records book = {Beneficiary("KVR0000001")};
  // The blanks around number and name test the trimming. The name differs from the book's, so the
  // shared account alone does not trigger "OVCD015".
  Record entered = Beneficiary(" KVR0000002 ", " 乙公司 ");
  Record record;
  ASSERT_TRUE(CheckBeneficiary(entered, BookMode::kAdd, book, &record).Accepted());
  EXPECT_EQ(record.at("CRTSQN"), "KVR0000002");
  EXPECT_EQ(record.at("CRTNAM"), "乙公司");
  // Beneficiary set seven fields, yet the check writes all ten, the missing ones empty.
  EXPECT_EQ(record.size(), kBeneficiaryFieldCount) << "every field is written, empty or not";
  // Add mode appends, so the new record lands at index 1 after the book's one record.
  EXPECT_EQ(StoreBeneficiary(book, record, BookMode::kAdd), 1u);
  record["CRTNAM"] = "丙公司";
  // In modify mode the record numbered KVR0000002 is replaced in place, so the index stays 1 and
  // the book keeps two records.
  EXPECT_EQ(StoreBeneficiary(book, record, BookMode::kModify), 1u);
  ASSERT_EQ(book.size(), 2u);
  EXPECT_EQ(book[1].at("CRTNAM"), "丙公司");
  // "NOSUCH" matches no record and is passed over, so only one record is removed.
  EXPECT_EQ(DeleteBeneficiaries(book, {"KVR0000001", "NOSUCH"}), 1u);
  // Removing the first record shifts KVR0000002 down to index 0.
  EXPECT_EQ(FindBeneficiary(book, "KVR0000002"), 0);
}

// The editor's exit checks on its fields, with the edge cases of the book.
TEST(BeneficiaryBookTest, FieldChecksOfTheEditor) {
  // Each case wraps one validator from the field rules in a lambda with fixed flags, so a single
  // table can hold all of them. The cases show the distinct codes: an account with a blank and one
  // of 36 digits both get "OVMF013". A grouped mobile number gets "OVMF009", while a letter in it
  // gets "OVMF008". "abc@" is refused but "a@b" passes.
  const struct {
    const char* name;
    FieldCheck (*check)(const std::string&);
    const char* text;
    const char* message;
  } cases[] = {
      {"account with hyphen and parentheses",
       [](const std::string& t) { return ValidateAccountField(t, false); }, "0571-(8888)12", ""},
      {"account with a blank", [](const std::string& t) { return ValidateAccountField(t, false); },
       "0571 888812", "OVMF013"},
      {"account of 36 digits", [](const std::string& t) { return ValidateAccountField(t, false); },
       "123456789012345678901234567890123456", "OVMF013"},
      {"mobile in groups", [](const std::string& t) { return ValidatePhoneField(t, true, false); },
       "138 0013 8000", "OVMF009"},
      {"mobile without blanks",
       [](const std::string& t) { return ValidatePhoneField(t, true, false); }, "13800138000", ""},
      {"mobile with a letter",
       [](const std::string& t) { return ValidatePhoneField(t, true, false); }, "1380013800a",
       "OVMF008"},
      {"e-mail ending in its only @",
       [](const std::string& t) { return ValidateEmailField(t, false); }, "abc@", "OVMF011"},
      {"e-mail a@b", [](const std::string& t) { return ValidateEmailField(t, false); }, "a@b", ""},
      {"city with a suffix", [](const std::string& t) { return ValidatePlaceField(t, false); },
       "杭州市", ""},
  };
  // Only the message is compared; the field each check names is not looked at here.
  for (const auto& c : cases) EXPECT_EQ(c.check(c.text).message, c.message) << c.name;
}

TEST(BeneficiaryBookTest, KeywordFindsAValueOfAnyField) {
  Records list = Numbered({"KVR0000001", "KVR0000002"});
  // Only record 1 holds "0012" in any field, here inside "200120". Record 0's post code "310002"
  // and both records' numbers and accounts do not contain it.
  list[1]["PSCD"] = "200120";
  EXPECT_EQ(FindByKeyword(list, "0012"), (std::vector<size_t>{1})) << "only in the post code";
  // An empty keyword matches every record, in list order.
  EXPECT_EQ(FindByKeyword(list, ""), (std::vector<size_t>{0, 1}));
  EXPECT_TRUE(FindByKeyword(list, "北京").empty());
}

TEST(BeneficiaryBookTest, GroupsFollowTheBookAndListTheirRecords) {
  // Record 1 adds a second city of the same province. Record 2 is a municipality without a city.
  // Record 3 keeps its city but has no province.
  Records book = Numbered({"1", "2", "3", "4"});
  book[1]["CRTCTY"] = "宁波市";
  book[2]["CRTPVC"] = "上海市";
  book[2]["CRTCTY"] = "";
  book[3]["CRTPVC"] = "";
  std::vector<ProvinceGroup> groups = GroupByPlace(book);
  // The three groups are 浙江省, 上海市 and the empty province, in order of first occurrence.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].province, "浙江省");
  EXPECT_EQ(groups[0].cities, (std::vector<std::string>{"杭州市", "宁波市"}));
  // A province without cities still lists one city, the empty one.
  EXPECT_EQ(groups[1].cities, std::vector<std::string>{""});
  // With whole_province true the city argument is ignored.
  EXPECT_EQ(RecordsAt(book, "浙江省", "", true), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(RecordsAt(book, "浙江省", "宁波市", false), std::vector<size_t>{1});
  // The empty province is a group of its own, and record 3 is found through it by its city.
  EXPECT_EQ(RecordsAt(book, "", "杭州市", false), std::vector<size_t>{3});
  // With no district in the record, the address is just the province and city joined.
  EXPECT_EQ(BookPrintRows({book[0]})[0].at("CRTADR"), "浙江省杭州市");
}

}  // namespace
