// The offline beneficiary book as plain records: the record's fields, the free number, the
// acceptance of an entered record, deletion, keyword search and the province and city grouping.
// No controls and no host: the editor, the correction dialog and the picker apply the outcomes.
#ifndef OV_BENEFICIARY_BENEFICIARY_BOOK_H_
#define OV_BENEFICIARY_BENEFICIARY_BOOK_H_

#include <cstddef>
#include <string>
#include <vector>

#include "base/record.h"

// One field of a beneficiary record: its key and its maximum input length in bytes.
struct BeneficiaryField {
  const char* key;
  int width;
};
// The ten fields: CRTSQN, CRTNAM, CRTACC, CRTBNK, CRTPVC, CRTCTY, CRTDTR, PSCD, NTFCH1, NTFCH2.
extern const BeneficiaryField kBeneficiaryFields[];
extern const size_t kBeneficiaryFieldCount;
// True when `key` is one of the ten.
bool IsBeneficiaryField(const std::string& key);

// The editor's modes, and the correction of an imported record (checked against the other
// imported records for a record of the same name and account; its number is left to the
// record check, which names every record sharing it).
enum class BookMode { kBrowse = 0, kAdd = 1, kModify = 2, kCorrect = 3 };

// The first free number of the "KVR" series: the numbers of `records` that are 10 bytes long and
// start with "KVR" are taken; "KVR0000001" and up, the part after "KVR" counted with at least
// seven zero-padded digits.
std::string NextBeneficiaryNumber(const Records& records);

// False for the municipalities and special regions ("北京市", "上海市", "重庆市", "天津市",
// "香港特别行政区", "澳门特别行政区", compared byte-wise in GBK, `province` being in the user's code
// page); every other province, the empty one included, needs a city.
bool ProvinceNeedsCity(const std::string& province);

// The outcome of accepting a record: the message to show (a code, with its parameters after
// "  ;") and the key of the field to put the focus on; both empty when the record is accepted.
struct BookCheck {
  std::string message;
  std::string field;
  bool Accepted() const { return message.empty(); }
};

// Accepts an entered record against `book`, in order, stopping at the first failure: a field the
// record format cannot carry ("OVMF151", that field); number, name, account, bank empty
// ("OVCD009" to "OVCD012"); no city where the province needs one ("OVCD013", city); in add mode
// only, a number already used ("OVCD014", number); in add and correction mode, a record of the
// same name and account ("OVCD015  ;" + the number entered, account). `record` receives the ten
// fields trimmed of blanks, whatever the outcome.
BookCheck CheckBeneficiary(const Record& entered, BookMode mode, const Records& book,
                           Record* record);

// Index of the first record of `book` with the name (CRTNAM) and account (CRTACC) of `record`,
// compared byte-wise; -1 when there is none.
int FindSameEntry(const Records& book, const Record& record);

// For each record of `records`, the index of the first earlier record with its name and account
// (one beneficiary entered twice); -1 for a record that is the first of its kind.
std::vector<int> EarlierSameEntries(const Records& records);

// Stores an accepted record: appended in add mode, otherwise it replaces the record with its
// number (appended when there is none). Answers the record's index.
size_t StoreBeneficiary(Records& book, const Record& record, BookMode mode);

// Index of the record numbered `number`; -1 when there is none.
int FindBeneficiary(const Records& book, const std::string& number);

// Removes the records with these numbers; answers how many were removed.
size_t DeleteBeneficiaries(Records& book, const std::vector<std::string>& numbers);

// True when `keyword` is empty or occurs (byte-wise) in the value of any field of `record`.
bool MatchesKeyword(const Record& record, const std::string& keyword);
// Indices of the records of `list` that match `keyword`, in list order.
std::vector<size_t> FindByKeyword(const Records& list, const std::string& keyword);

// The book grouped for its tree: every province that occurs (order of first occurrence, "" for
// records without one) with its cities (likewise).
struct ProvinceGroup {
  std::string province;
  std::vector<std::string> cities;
};
std::vector<ProvinceGroup> GroupByPlace(const Records& book);
// Indices of the records of `province`, and of its `city` when `whole_province` is false.
std::vector<size_t> RecordsAt(const Records& book, const std::string& province,
                              const std::string& city, bool whole_province);

// The rows of the printed list (report "BENEFICIARY_LIST"): the records with CRTADR, the
// province, city and district joined.
Records BookPrintRows(const Records& records);

#endif  // OV_BENEFICIARY_BENEFICIARY_BOOK_H_
