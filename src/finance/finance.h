// TFinance: the module's gateway to the host's business-file library.
//
// The library writes and reads the bytes on disk (header block, protection); this class fixes the
// file kind, the header fields, the body text, the key of encrypted kinds and the messages around
// each step. Every failure is raised as EOvException: message codes for binding and saving
// ("OVMF108", "OVMF116", "OVMF117", "OVFR012", "OVMF016" with the library's reason as its
// parameter), the library's reason followed by the path for a file that cannot be read.
#ifndef OV_FINANCE_FINANCE_H_
#define OV_FINANCE_FINANCE_H_

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "base/export.h"
#include "base/record.h"

class OV_EXPORT TFinance {
 public:
  using Record = ::Record;
  using Records = std::vector<Record>;

  // The key an encrypted file is written under: the general file key (library version "020"),
  // or a key of its own sealed for the certificate in use (version "021", see cert_file_key.h).
  enum class FileKeying { kGeneral, kCertificate };

  // Binds the finance library by ordinal from `finance` and the spreadsheet entries by name from
  // `excel`, or from `finance` where `excel` is null or lacks them, and checks the "FinVersion"
  // registry value under "SOFTWARE\KVR\" + app_name + "\Business" (absent reads as "2.1").
  // Raises "OVMF116" (no library handle), "OVMF117" (entry point missing) or "OVMF108" (the
  // registry value cannot be read or names a version other than "2.0" and "2.1").
  TFinance(HMODULE finance, HMODULE excel, const std::string& app_name);

  // Kind of a file from the text after its last "." (ASCII case ignored): "CREDIT" for "LC" and
  // "ELC", ..., "XLS" for spreadsheets ("XLS" and "XLSX"); "" when the extension is not a business
  // file.
  static std::string FileKind(const std::string& path);
  // True when the extension is the encrypted form of its kind ("ELC", "EBEF", ...).
  static bool IsEncryptedKind(const std::string& path);

  // Writes `records` to `path`: kind from the extension, the header completed with SYSCODE,
  // VERSION (= `version`), TYPE, MAKEDATE, OPERATOR and TOTAL (fields already in `header` other
  // than SYSCODE, TYPE and TOTAL are kept). An encrypted kind is keyed as `keying` says; a plain
  // kind ignores it. Each record's fields are written in the order `field_order` gives (the
  // columns of a spreadsheet too), the fields it does not name after them in key order. Raises
  // "OVFR012" for a path that is no business file, "OVMF016  ;<reason>" when the library cannot
  // write it (the previous file stays as it was) or no certificate is in use, "OVMF150"
  // (BuildBodyText) before the library is called when a field cannot be carried.
  void SaveToFile(const std::string& path, const Records& records, const std::string& version,
                  const Record& header = Record(), FileKeying keying = FileKeying::kGeneral,
                  const std::vector<std::string>& field_order = {});

  // Reads `path` back: the header record into `header` (when given), the records as the result;
  // a spreadsheet kind through "LoadExcelFile". Raises the library's reason followed by the path
  // when the file cannot be read, is truncated, altered or needs another key.
  Records LoadFromFile(const std::string& path, Record* header = nullptr);

  // The local information store: `payload` (the store's record-set text) sealed as `keying` says.
  // SaveFile raises "OVMF016  ;<reason>" on failure; LoadLocalInfo raises as LoadFromFile.
  void SaveFile(const std::string& path, const std::string& payload,
                FileKeying keying = FileKeying::kGeneral);
  std::string LoadLocalInfo(const std::string& path);

  // The key of an existing file from its "#VER" header field: the general file key, or for
  // version "021" the file's own key, opened from its header with the certificate's private key
  // ("" answered and logged when the private key refuses it). Raises when the header cannot be
  // read.
  std::string GetKey(const std::string& path);

  // "GlobalKey" of "SOFTWARE\KVR\" + app name + "\Application" followed by the suffix from the
  // context text key "SYS:SECURITY:FILEKEYSUFFIX" (absent: the built-in default).
  std::string GeneralFileKey() const;

  // The library's record check (type "RECV" for beneficiaries): answers whether every record is
  // good; `errors` gets one text per record when some are not. Raises when the check itself fails.
  bool CheckRecords(const std::string& type, const Records& records,
                    std::vector<std::string>* errors);

  // The body text handed to the library: "#" + header fields, then one line per record; fields
  // joined by " ;" (a record's fields named by `field_order` first, in that order, the others in
  // key order; the header's in key order), line breaks in values as escape tokens, every line
  // CR LF. Raises EOvException("OVMF150  ;<key>") for a field a record line cannot carry
  // (TIniPlus::CheckRecord), so SaveToFile, SaveSpreadsheet and CheckRecords hand the library
  // nothing then.
  static std::string BuildBodyText(const Record& header, const Records& records,
                                   const std::vector<std::string>& field_order = {});
  // The inverse: the "#" line into `header`, every other non-empty line into a record.
  static void ParseBodyText(const std::string& text, Record* header, Records* records);

 private:
  // Call shapes of the library entries (see the finance library's documentation).
  using SaveFileFn = int (*)(const char* path, const char* kind, const char* version,
                             const char* data, int length, const char* key, char* result,
                             char* error);
  using LoadFileFn = int (*)(const char* path, const char* key, char** data, int* length,
                             char* result, char* error);
  using FreeBufferFn = void (*)(char* data);
  using CheckRecordsFn = int (*)(const char* type, const char* text, int length, char** report,
                                 int* report_length, char* error);
  using GetHeadFldFn = int (*)(const char* path, const char* field, char* value, int size,
                               char* error);
  using SaveExcelFn = int (*)(const char* path, const char* data, int length, char* error);
  using LoadExcelFn = int (*)(const char* path, char* out, int size, int* needed, char* error);
  // Ordinal 14: as SaveFileFn with further header fields ("NAME=VALUE" lines) after the key.
  using SaveFileWithFieldsFn = int (*)(const char* path, const char* kind, const char* version,
                                       const char* data, int length, const char* key,
                                       const char* fields, char* result, char* error);

  // Writes `body` encrypted as `keying` says (plain when `encrypted` is false).
  void SaveKeyed(const std::string& path, const std::string& kind, const std::string& body,
                 bool encrypted, FileKeying keying, const std::string& caller);
  void SaveBody(const std::string& path, const std::string& kind, const std::string& body,
                const std::string& key, const std::string& caller);
  std::string CertificateKey(const std::string& path);
  std::string LoadBody(const std::string& path, const std::string& key, const std::string& caller);
  std::string LoadSpreadsheet(const std::string& path);
  void SaveSpreadsheet(const std::string& path, const Records& records, const std::string& version,
                       Record header, const std::vector<std::string>& field_order);

  std::string app_name_;
  SaveFileFn save_file_ = nullptr;
  LoadFileFn load_file_ = nullptr;
  FreeBufferFn free_buffer_ = nullptr;
  CheckRecordsFn check_records_ = nullptr;
  GetHeadFldFn get_head_fld_ = nullptr;
  SaveFileWithFieldsFn save_with_fields_ = nullptr;
  SaveExcelFn save_excel_ = nullptr;
  LoadExcelFn load_excel_ = nullptr;
};

// The module's finance object, created and destroyed by module start-up and clean-up.
extern TFinance* g_Finance;

#endif  // OV_FINANCE_FINANCE_H_
