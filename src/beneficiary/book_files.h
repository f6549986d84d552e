// The beneficiary book's files: import from a beneficiary file or workbook with the finance
// library's record check, export, and the book's place in the local information store.
#ifndef OV_BENEFICIARY_BOOK_FILES_H_
#define OV_BENEFICIARY_BOOK_FILES_H_

#include <string>
#include <vector>

#include "base/record.h"

class TFinance;

// What an import read: the records in file order and, when some are faulty, one error text per
// record ("" for a good one).
struct ImportedBook {
  Records records;
  std::vector<std::string> errors;
  bool all_good = true;
};

// The dialog filter of beneficiary files and workbooks (client texts, GBK).
extern const char kBookFileFilter[];

// Reads a beneficiary file (".bef", ".ebef") or a workbook (".xlsx", ".xls") whole and checks its
// records with the finance library's record check "RECV". Nothing else is touched. Raises
// EOvException with a message saying why when the file cannot be read or is cut short ("OVCD262",
// the path and the library's reason), is not a beneficiary file ("OVCD260": another kind, a
// header of another type, or columns that are no beneficiary fields), holds no records
// ("OVCD261"), or the check finds faults without naming them ("OVCD263").
ImportedBook ReadBeneficiaryFile(TFinance& finance, const std::string& path);

// Writes `records` to `path` as a beneficiary file or workbook (chosen by the extension), the
// fields (the columns of a workbook) in the order of kBeneficiaryFields; the library writes a
// temporary file and renames it, so a failure leaves an existing file intact.
// Raises what TFinance::SaveToFile raises ("OVFR012" for another extension, "OVMF016", "OVMF150").
void WriteBeneficiaryFile(TFinance& finance, const std::string& path, const Records& records);

// The record check "RECV" of `records`: one error text per record, "" for a good one. Raises
// when the check itself fails.
std::vector<std::string> CheckBeneficiaryRecords(TFinance& finance, const Records& records);

// The records of the store's section BENEFINFO (the saved book).
Records StoredBeneficiaries();
// The records of the section the pickers read (ActiveBeneficiaryList()).
Records ActiveBeneficiaries();

// Puts `book` into BENEFINFO and writes the whole store to "credit.einf". A failed write puts the
// previous section back, so the store in memory stays what the file holds; the failure is shown
// (SaveLocalInfoStore) and false answered.
bool SaveBeneficiaryBook(const Records& book);

#endif  // OV_BENEFICIARY_BOOK_FILES_H_
