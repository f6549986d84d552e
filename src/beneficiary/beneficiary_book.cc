/*
 * Keeps a book of beneficiary records keyed by their CRTSQN number: checking an entered record,
 * storing, finding, deleting, searching and grouping entries, and preparing rows for print.
 * CheckBeneficiary trims the entered fields into a new record and returns the first failed check
 * with its message code and field; StoreBeneficiary then adds or replaces by number. Duplicates
 * are judged by name and account together, for one record in FindSameEntry and for a whole list in
 * EarlierSameEntries.
 */
#include "beneficiary/beneficiary_book.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <set>
#include <utility>

#include "refdata/field_rules.h"
#include "resources/data_text.h"

// CheckBeneficiary copies exactly these keys, so any other key of the entered input is dropped.
const BeneficiaryField kBeneficiaryFields[] = {
    {"CRTSQN", 20}, {"CRTNAM", 58}, {"CRTACC", 35}, {"CRTBNK", 58}, {"CRTPVC", 20},
    {"CRTCTY", 20}, {"CRTDTR", 20}, {"PSCD", 6},    {"NTFCH1", 36}, {"NTFCH2", 16},
};
const size_t kBeneficiaryFieldCount = sizeof kBeneficiaryFields / sizeof kBeneficiaryFields[0];

namespace {

// Municipalities and special regions whose entries need no city; compared in GBK.
const char* const kProvincesWithoutCity[] = {"北京市", "上海市",         "重庆市",
                                             "天津市", "香港特别行政区", "澳门特别行政区"};
constexpr char kSeriesPrefix[] = "KVR";
constexpr size_t kSeriesNumberLength = 10;

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The required fields in the order they are checked, with their messages.
const struct {
  const char* key;
  const char* message;
} kRequired[] = {
    {"CRTSQN", "OVCD009"}, {"CRTNAM", "OVCD010"}, {"CRTACC", "OVCD011"}, {"CRTBNK", "OVCD012"}};

}  // namespace

bool IsBeneficiaryField(const std::string& key) {
  for (const BeneficiaryField& field : kBeneficiaryFields) {
    if (key == field.key) return true;
  }
  return false;
}

// Only ten-character numbers with the prefix count as taken. The search starts at 0000001 and
// steps by one, so gaps are filled first: with 0000001 and 0000002 taken it returns KVR0000003.
std::string NextBeneficiaryNumber(const Records& records) {
  std::set<std::string> taken;
  for (const Record& record : records) {
    const std::string number = Field(record, "CRTSQN");
    if (number.size() == kSeriesNumberLength && number.compare(0, 3, kSeriesPrefix) == 0) {
      taken.insert(number);
    }
  }
  std::string candidate = "KVR0000001";
  while (taken.count(candidate)) {
    // The taken numbers are at most seven digits long, so the series never outgrows a long.
    long next = std::strtol(candidate.c_str() + 3, nullptr, 10) + 1;
    char text[32];
    std::snprintf(text, sizeof text, "%s%07ld", kSeriesPrefix, next);
    candidate = text;
  }
  return candidate;
}

// Any province not in the list, an empty one included, needs a city.
bool ProvinceNeedsCity(const std::string& province) {
  // The names are GBK; a Traditional Chinese session's province is Big5.
  std::string gbk = province;
  try {
    gbk = UserTextToGbk(province);
  } catch (const std::exception&) {
    // Without the conversion tables the text is compared as it stands.
  }
  for (const char* name : kProvincesWithoutCity) {
    if (gbk == name) return false;
  }
  return true;
}

BookCheck CheckBeneficiary(const Record& entered, BookMode mode, const Records& book,
                           Record* record) {
  // The record is cleared and refilled first, so it holds the trimmed fields even when a check
  // fails.
  record->clear();
  for (const BeneficiaryField& field : kBeneficiaryFields) {
    (*record)[field.key] = Trim(Field(entered, field.key));
  }
  // The exit checks can be skipped (the focus went to Exit); the record is what gets written.
  for (const BeneficiaryField& field : kBeneficiaryFields) {
    // Free-text checks of all fields come before the required checks, so a rejected text is
    // reported ahead of a missing field.
    FieldCheck free_text = ValidateFreeTextField(record->at(field.key), false);
    if (!free_text.Accepted()) return {free_text.message, field.key};
  }
  for (const auto& required : kRequired) {
    if (record->at(required.key).empty()) return {required.message, required.key};
  }
  if (ProvinceNeedsCity(record->at("CRTPVC")) && record->at("CRTCTY").empty()) {
    return {"OVCD013", "CRTCTY"};
  }
  // Other modes stop here, skipping the number and duplicate checks.
  if (mode != BookMode::kAdd && mode != BookMode::kCorrect) return {};
  const std::string& number = record->at("CRTSQN");
  // Only adding rejects an existing number; correcting keeps it.
  if (mode == BookMode::kAdd && FindBeneficiary(book, number) >= 0) return {"OVCD014", "CRTSQN"};
  // The code carries the number as its parameter, in the form "code  ;value".
  if (FindSameEntry(book, *record) >= 0) return {"OVCD015  ;" + number, "CRTACC"};
  return {};
}

// Index of the first entry with the same name and account, or -1.
int FindSameEntry(const Records& book, const Record& record) {
  for (size_t i = 0; i < book.size(); ++i) {
    if (Field(book[i], "CRTNAM") == Field(record, "CRTNAM") &&
        Field(book[i], "CRTACC") == Field(record, "CRTACC")) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// For each record, the index of the first earlier record with the same name and account, or -1;
// emplace keeps the first index, so keys A, B, A give -1, -1, 0.
std::vector<int> EarlierSameEntries(const Records& records) {
  std::map<std::pair<std::string, std::string>, int> first;
  std::vector<int> earlier;
  for (size_t i = 0; i < records.size(); ++i) {
    auto entry =
        first.emplace(std::make_pair(Field(records[i], "CRTNAM"), Field(records[i], "CRTACC")),
                      static_cast<int>(i));
    earlier.push_back(entry.second ? -1 : entry.first->second);
  }
  return earlier;
}

// Adding always appends, even for an existing number; other modes replace the entry with that
// number or append when none has it. Returns the index written.
size_t StoreBeneficiary(Records& book, const Record& record, BookMode mode) {
  int index = mode == BookMode::kAdd ? -1 : FindBeneficiary(book, Field(record, "CRTSQN"));
  if (index < 0) {
    book.push_back(record);
    return book.size() - 1;
  }
  book[index] = record;
  return static_cast<size_t>(index);
}

int FindBeneficiary(const Records& book, const std::string& number) {
  for (size_t i = 0; i < book.size(); ++i) {
    if (Field(book[i], "CRTSQN") == number) return static_cast<int>(i);
  }
  return -1;
}

// Removes every entry whose number is listed, duplicates included, keeping the order of the rest;
// returns how many went.
size_t DeleteBeneficiaries(Records& book, const std::vector<std::string>& numbers) {
  const size_t before = book.size();
  book.erase(std::remove_if(book.begin(), book.end(),
                            [&](const Record& record) {
                              return std::find(numbers.begin(), numbers.end(),
                                               Field(record, "CRTSQN")) != numbers.end();
                            }),
             book.end());
  return before - book.size();
}

// An exact substring match over every field value; an empty keyword matches every record.
bool MatchesKeyword(const Record& record, const std::string& keyword) {
  if (keyword.empty()) return true;
  for (const auto& field : record) {
    if (field.second.find(keyword) != std::string::npos) return true;
  }
  return false;
}

std::vector<size_t> FindByKeyword(const Records& list, const std::string& keyword) {
  std::vector<size_t> found;
  for (size_t i = 0; i < list.size(); ++i) {
    if (MatchesKeyword(list[i], keyword)) found.push_back(i);
  }
  return found;
}

// Provinces and their cities, each once, in order of first appearance.
std::vector<ProvinceGroup> GroupByPlace(const Records& book) {
  std::vector<ProvinceGroup> groups;
  for (const Record& record : book) {
    const std::string province = Field(record, "CRTPVC"), city = Field(record, "CRTCTY");
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const ProvinceGroup& g) { return g.province == province; });
    if (group == groups.end()) group = groups.insert(groups.end(), ProvinceGroup{province, {}});
    if (std::find(group->cities.begin(), group->cities.end(), city) == group->cities.end()) {
      group->cities.push_back(city);
    }
  }
  return groups;
}

// With whole_province the city is ignored; otherwise both must match exactly.
std::vector<size_t> RecordsAt(const Records& book, const std::string& province,
                              const std::string& city, bool whole_province) {
  std::vector<size_t> found;
  for (size_t i = 0; i < book.size(); ++i) {
    if (Field(book[i], "CRTPVC") != province) continue;
    if (whole_province || Field(book[i], "CRTCTY") == city) found.push_back(i);
  }
  return found;
}

Records BookPrintRows(const Records& records) {
  // Works on a copy, so the book itself gains no CRTADR field.
  Records rows = records;
  for (Record& row : rows) {
    const std::string province = Field(row, "CRTPVC"), city = Field(row, "CRTCTY");
    // A municipality's city repeats its name; it is written once.
    row["CRTADR"] = province + (city == province ? "" : city) + Field(row, "CRTDTR");
  }
  return rows;
}
