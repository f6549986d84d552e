// The simulated bank's files: information-file numbers reserved per type and business key, the
// attachment registrations of those numbers, the content of files the bank keeps itself, and the
// image service's file sets with their content.
//
// Content is kept as the file's bytes. Failures of the state raise BankError; refusals a client
// can cause (an unknown number) raise BankRefusal.
#ifndef OV_BANK_FILE_STORE_H_
#define OV_BANK_FILE_STORE_H_

#include <memory>
#include <string>
#include <vector>

#include "bank/bank_state.h"

namespace ovbank {

// Creates the file tables when missing; empties them.
void EnsureFileSchema(SqliteDb& db);
void ClearFiles(SqliteDb& db);

// A reserved information file.
struct InfoFile {
  std::string ifsnbr;
  std::string ifstyp;
  std::string ifskey;
};

// The registration of an uploaded file under its number.
struct AttachmentEntry {
  std::string ifsnbr;
  std::string filnam;
  std::string filnar;
  std::string fillen;  // decimal length in bytes, as the client reported it
  std::string filset;  // the image service's set; "" for files the bank keeps
};

// One file of the image service.
struct ImageFile {
  std::string setfid;
  std::string fileid;
  std::string filnam;
  std::string content;
};

class FileStore {
 public:
  explicit FileStore(BankState& state) : state_(state) {}

  // Reserves a new number ("IF" + bank date + eight digits) for a type and business key.
  std::string Reserve(const std::string& ifstyp, const std::string& ifskey);
  // The reserved file; null when unknown.
  std::unique_ptr<InfoFile> Find(const std::string& ifsnbr);

  // Moves a reserved file to another business key; false when unknown.
  bool Rebind(const std::string& ifsnbr, const std::string& ifskey);
  // Registers (or re-registers) a file under a reserved number; refuses an unknown number.
  void Register(const AttachmentEntry& entry);
  // The registration of a number; null when none.
  std::unique_ptr<AttachmentEntry> Registration(const std::string& ifsnbr);
  // Registrations of a business key in number order, of one type or ("") of every type.
  std::vector<AttachmentEntry> Registrations(const std::string& ifstyp, const std::string& ifskey);
  // Removes a registration; false when there was none.
  bool Unregister(const std::string& ifsnbr);
  // Deletes a reserved file with its registration and kept content; false when unknown.
  bool Delete(const std::string& ifsnbr);

  // The content of a file the bank keeps itself ("" when none was stored).
  std::string KeptContent(const std::string& ifsnbr);
  void SetKeptContent(const std::string& ifsnbr, const std::string& bytes);

  // The image service: a new set holding one empty file named `filnam`.
  ImageFile NewSet(const std::string& filnam);
  // Replaces a file's content; false when the set holds no such file.
  bool StoreImage(const std::string& setfid, const std::string& fileid, const std::string& bytes);
  // The files of a set in creation order.
  std::vector<ImageFile> SetFiles(const std::string& setfid);
  // One file; null when unknown.
  std::unique_ptr<ImageFile> Image(const std::string& fileid);
  // Removes a file of a set; false when unknown.
  bool DeleteImage(const std::string& setfid, const std::string& fileid);

 private:
  BankState& state_;
};

}  // namespace ovbank

#endif  // OV_BANK_FILE_STORE_H_
