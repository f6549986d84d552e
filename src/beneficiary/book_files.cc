/*
 * Reads and writes beneficiary files through the finance library, and keeps the book in the local
 * information store. An import takes the file kind from the path and loads the records with their
 * header. It then checks the header type (beneficiary files) or the columns (workbooks), refuses
 * an empty file, and runs the library's record check. It then pads the error texts to one per
 * record and marks repeated name and account pairs. An export passes the field order of
 * kBeneficiaryFields to the library. A save writes the section and then the whole store, putting
 * the earlier section back when the write fails.
 */
#include "beneficiary/book_files.h"

#include "base/ov_exception.h"
#include "beneficiary/beneficiary_book.h"
#include "beneficiary/local_info_store.h"
#include "beneficiary/permitted_list.h"
#include "finance/finance.h"
#include "hostlink/log.h"
#include "resources/localize.h"

// Pairs of a shown description and its patterns, each part separated by "|"; the patterns of a
// pair are joined by ";".
const char kBookFileFilter[] =
    "受益人文件(*.bef;*.ebef)|*.bef;*.ebef|Excel 工作簿(*.xlsx)|*.xlsx|所有文件(*.*)|*.*";

namespace {

// Written as the version of every exported file.
constexpr char kBookFileVersion[] = "1.0";
// The name of the library's record check, shared by the import and by CheckBeneficiaryRecords.
constexpr char kRecordType[] = "RECV";

// A workbook carries no file type: it is a beneficiary list when its columns are the record's.
void CheckColumns(const Records& records, const std::string& path) {
  // Any single key outside the ten fields refuses the whole workbook, so a sheet with an extra
  // column such as AMOUNT fails with "OVCD260".
  for (const Record& record : records) {
    for (const auto& field : record) {
      if (!IsBeneficiaryField(field.first)) throw EOvException("OVCD260  ;" + path);
    }
  }
}

// Marks each record that repeats the name and account of an earlier one ("OVCD015" with the
// earlier record's number) unless the record check found a fault in it already. Answers whether
// it marked one.
bool MarkSameEntries(const Records& records, std::vector<std::string>* errors) {
  // Resizing keeps the texts the record check already gave and leaves the added slots empty, so
  // there is one slot per record.
  errors->resize(records.size());
  std::vector<int> earlier = EarlierSameEntries(records);
  bool marked = false;
  for (size_t i = 0; i < records.size(); ++i) {
    // A record that is the first of its kind, or that already carries a check text, keeps its slot
    // unchanged, so the check's own fault wins over the repeat mark.
    if (earlier[i] < 0 || !(*errors)[i].empty()) continue;
    // For example, when records 0 and 2 share a name and account and record 0 is numbered
    // KVR0000001, record 2 gets "OVCD015  ;KVR0000001".
    const std::string code = "OVCD015  ;" + Field(records[earlier[i]], "CRTSQN");
    // If localizing throws, the raw code with its parameter is stored instead, so the mark is kept
    // either way.
    try {
      (*errors)[i] = Localize(code, 0, true);
    } catch (const std::exception&) {
      (*errors)[i] = code;
    }
    marked = true;
  }
  return marked;
}

}  // namespace

ImportedBook ReadBeneficiaryFile(TFinance& finance, const std::string& path) {
  const std::string kind = TFinance::FileKind(path);
  // Only two kinds pass; any other extension is refused before the file is opened.
  if (kind != "BENEF" && kind != "XLS") throw EOvException("OVCD260  ;" + path);
  ImportedBook book;
  Record header;
  try {
    book.records = finance.LoadFromFile(path, &header);
  } catch (const EOvException& e) {
    LogError("ReadBeneficiaryFile", e.Message());
    throw EOvException("OVCD262  ;" + path + " ;" + LocalizedText(e.Message()));
  }
  // A ".bef" whose bytes belong to another kind of file is caught here by the header type.
  // Workbooks have no header and are checked by their columns on the next line.
  if (kind == "BENEF" && Field(header, "TYPE") != "BENEF") throw EOvException("OVCD260  ;" + path);
  if (kind == "XLS") CheckColumns(book.records, path);
  // The emptiness check comes after the type checks, so an empty file of the wrong kind reports
  // "OVCD260", not "OVCD261".
  if (book.records.empty()) throw EOvException("OVCD261  ;" + path);
  book.all_good = finance.CheckRecords(kRecordType, book.records, &book.errors);
  // A failed check that names no record cannot be shown record by record, so the import is refused
  // as a whole.
  if (!book.all_good && book.errors.empty()) throw EOvException("OVCD263  ;" + path);
  // The check answers a line per record; a short report leaves the others without a fault.
  book.errors.resize(book.records.size());
  // A repeated entry makes the import not all good even when the library's check passed.
  if (MarkSameEntries(book.records, &book.errors)) book.all_good = false;
  return book;
}

void WriteBeneficiaryFile(TFinance& finance, const std::string& path, const Records& records) {
  std::vector<std::string> order;
  // The key order of the fixed table, so the fields and workbook columns come out in table order
  // rather than in the record's key order.
  for (size_t i = 0; i < kBeneficiaryFieldCount; ++i) order.push_back(kBeneficiaryFields[i].key);
  finance.SaveToFile(path, records, kBookFileVersion, Record(), TFinance::FileKeying::kGeneral,
                     order);
}

std::vector<std::string> CheckBeneficiaryRecords(TFinance& finance, const Records& records) {
  std::vector<std::string> errors;
  // After a failed check the texts are padded to one per record; a passing check with a matching
  // count keeps whatever texts it gave.
  if (!finance.CheckRecords(kRecordType, records, &errors)) errors.resize(records.size());
  // Reached only after a passing check whose text count differs from the record count; every slot
  // is then reset to "".
  if (errors.size() != records.size()) errors.assign(records.size(), "");
  // The answer is not needed here: the marks are already in `errors`.
  MarkSameEntries(records, &errors);
  return errors;
}

Records StoredBeneficiaries() { return LocalInfoStore().GetVecProperty(kBeneficiarySection); }

Records ActiveBeneficiaries() { return LocalInfoStore().GetVecProperty(ActiveBeneficiaryList()); }

bool SaveBeneficiaryBook(const Records& book) {
  // Read before the section is overwritten, so it can be put back if the write fails.
  const Records previous = StoredBeneficiaries();
  LocalInfoStore().SetVecProperty(kBeneficiarySection, book);
  if (SaveLocalInfoStore()) return true;
  // Restores the section in memory so that it matches what the file still holds.
  LocalInfoStore().SetVecProperty(kBeneficiarySection, previous);
  return false;
}
