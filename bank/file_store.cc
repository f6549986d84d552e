/*
 * Keeps the simulated bank's files in three tables of the state's database: reserved
 * information-file numbers together with any content the bank keeps, attachment registrations
 * keyed by those numbers, and image-service files grouped into sets. Numbers and identifiers come
 * from BankState counters joined to the bank date. Each is drawn inside the same transaction as
 * the row that uses it. A registration can only be made for a number already reserved, and
 * deleting a number removes its registration first. The boolean results of updates and deletes
 * come from SQLite's count of rows changed by the statement just run.
 */
#include "bank/file_store.h"

#include <cstdio>

#include "bank/transaction_registry.h"

namespace ovbank {
namespace {

// Attachment rows point at info_file rows. In image_file, seq gives creation order and fileid is
// unique, so a file identifier names at most one file.
const char kFileSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS info_file (
  ifsnbr TEXT PRIMARY KEY, ifstyp TEXT NOT NULL, ifskey TEXT NOT NULL,
  content BLOB NOT NULL DEFAULT X'');
CREATE TABLE IF NOT EXISTS attachment (
  ifsnbr TEXT PRIMARY KEY REFERENCES info_file(ifsnbr) ON DELETE CASCADE,
  filnam TEXT NOT NULL, filnar TEXT NOT NULL DEFAULT '', fillen TEXT NOT NULL,
  filset TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS image_file (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, setfid TEXT NOT NULL, fileid TEXT NOT NULL UNIQUE,
  filnam TEXT NOT NULL DEFAULT '', content BLOB NOT NULL DEFAULT X'');
)sql";

// Writes the prefix, the date and the number padded to at least eight digits: "IF", "20240102" and
// 7 give "IF2024010200000007". A number past 99999999 simply takes more digits.
std::string Numbered(const char* prefix, const std::string& date, long number) {
  char text[40];
  std::snprintf(text, sizeof text, "%s%s%08ld", prefix, date.c_str(), number);
  return text;
}

// The column order follows kEntryColumns: number, name, filnar, length, set.
AttachmentEntry ReadEntry(const Statement& q) {
  return {q.Text(0), q.Text(1), q.Text(2), q.Text(3), q.Text(4)};
}

const char kEntryColumns[] = "SELECT a.ifsnbr, a.filnam, a.filnar, a.fillen, a.filset ";

}  // namespace

void EnsureFileSchema(SqliteDb& db) { db.Exec(kFileSchema); }

// Attachments are deleted before the information files they reference.
void ClearFiles(SqliteDb& db) {
  db.Exec("DELETE FROM attachment; DELETE FROM info_file; DELETE FROM image_file;");
}

std::string FileStore::Reserve(const std::string& ifstyp, const std::string& ifskey) {
  std::string ifsnbr;
  // The counter step and the insert run together in one transaction, so a number is drawn only
  // together with its row.
  InTransaction(state_.db(), [&] {
    ifsnbr = Numbered("IF", state_.BankDate(), state_.NextNumber("IFSNBR"));
    Statement(state_.db(), "INSERT INTO info_file(ifsnbr, ifstyp, ifskey) VALUES (?, ?, ?)")
        .BindAll({ifsnbr, ifstyp, ifskey})
        .Run();
  });
  return ifsnbr;
}

std::unique_ptr<InfoFile> FileStore::Find(const std::string& ifsnbr) {
  Statement q(state_.db(), "SELECT ifsnbr, ifstyp, ifskey FROM info_file WHERE ifsnbr = ?");
  q.Bind(1, ifsnbr);
  if (!q.Step()) return nullptr;
  return std::make_unique<InfoFile>(InfoFile{q.Text(0), q.Text(1), q.Text(2)});
}

// Refuses with BankRefusal before writing anything. INSERT OR REPLACE lets a second registration
// of the same number overwrite the first.
void FileStore::Register(const AttachmentEntry& e) {
  if (!Find(e.ifsnbr)) throw BankRefusal("CSFT001 文件编号不存在：" + e.ifsnbr);
  Statement(state_.db(),
            "INSERT OR REPLACE INTO attachment(ifsnbr, filnam, filnar, fillen, filset)"
            " VALUES (?, ?, ?, ?, ?)")
      .BindAll({e.ifsnbr, e.filnam, e.filnar, e.fillen, e.filset})
      .Run();
}

std::unique_ptr<AttachmentEntry> FileStore::Registration(const std::string& ifsnbr) {
  Statement q(state_.db(), std::string(kEntryColumns) + "FROM attachment a WHERE a.ifsnbr = ?");
  q.Bind(1, ifsnbr);
  if (!q.Step()) return nullptr;
  return std::make_unique<AttachmentEntry>(ReadEntry(q));
}

std::vector<AttachmentEntry> FileStore::Registrations(const std::string& ifstyp,
                                                      const std::string& ifskey) {
  // The type is bound twice. An empty type makes the first test true and matches every type; any
  // other type lists only that type.
  Statement q(state_.db(), std::string(kEntryColumns) +
                               "FROM attachment a JOIN info_file f ON f.ifsnbr = a.ifsnbr"
                               " WHERE f.ifskey = ? AND (? = '' OR f.ifstyp = ?)"
                               " ORDER BY a.ifsnbr");
  q.BindAll({ifskey, ifstyp, ifstyp});
  std::vector<AttachmentEntry> out;
  while (q.Step()) out.push_back(ReadEntry(q));
  return out;
}

bool FileStore::Rebind(const std::string& ifsnbr, const std::string& ifskey) {
  Statement(state_.db(), "UPDATE info_file SET ifskey = ? WHERE ifsnbr = ?")
      .BindAll({ifskey, ifsnbr})
      .Run();
  // sqlite3_changes counts the rows changed by the statement just run on this connection, so it
  // must be read before anything else runs. Zero means the number was unknown.
  return sqlite3_changes(state_.db().handle()) > 0;
}

bool FileStore::Unregister(const std::string& ifsnbr) {
  Statement(state_.db(), "DELETE FROM attachment WHERE ifsnbr = ?").Bind(1, ifsnbr).Run();
  return sqlite3_changes(state_.db().handle()) > 0;
}

bool FileStore::Delete(const std::string& ifsnbr) {
  bool deleted = false;
  InTransaction(state_.db(), [&] {
    // The registration is deleted first because it references the information file. The result
    // comes from the second delete only, so a reserved number without a registration still reports
    // true.
    Statement(state_.db(), "DELETE FROM attachment WHERE ifsnbr = ?").Bind(1, ifsnbr).Run();
    Statement(state_.db(), "DELETE FROM info_file WHERE ifsnbr = ?").Bind(1, ifsnbr).Run();
    deleted = sqlite3_changes(state_.db().handle()) > 0;
  });
  return deleted;
}

std::string FileStore::KeptContent(const std::string& ifsnbr) {
  Statement q(state_.db(), "SELECT content FROM info_file WHERE ifsnbr = ?");
  q.Bind(1, ifsnbr);
  // An unknown number and a file with nothing stored both give "", since content defaults to an
  // empty blob.
  return q.Step() ? q.Text(0) : std::string();
}

void FileStore::SetKeptContent(const std::string& ifsnbr, const std::string& bytes) {
  Statement(state_.db(), "UPDATE info_file SET content = ? WHERE ifsnbr = ?")
      .BindAll({bytes, ifsnbr})
      .Run();
  // Unlike the other updates, this one raises BankError for an unknown number instead of answering
  // false.
  if (sqlite3_changes(state_.db().handle()) == 0) throw BankError("no information file " + ifsnbr);
}

ImageFile FileStore::NewSet(const std::string& filnam) {
  ImageFile file;
  InTransaction(state_.db(), [&] {
    std::string date = state_.BankDate();
    // Set and file identifiers come from separate counters with the same bank date. Content starts
    // empty until StoreImage fills it.
    file = {Numbered("ST", date, state_.NextNumber("SETFID")),
            Numbered("FL", date, state_.NextNumber("FILEID")), filnam, ""};
    Statement(state_.db(), "INSERT INTO image_file(setfid, fileid, filnam) VALUES (?, ?, ?)")
        .BindAll({file.setfid, file.fileid, file.filnam})
        .Run();
  });
  return file;
}

bool FileStore::StoreImage(const std::string& setfid, const std::string& fileid,
                           const std::string& bytes) {
  // Both identifiers must match, so a file identifier given under the wrong set changes nothing
  // and gives false.
  Statement(state_.db(), "UPDATE image_file SET content = ? WHERE setfid = ? AND fileid = ?")
      .BindAll({bytes, setfid, fileid})
      .Run();
  return sqlite3_changes(state_.db().handle()) > 0;
}

std::vector<ImageFile> FileStore::SetFiles(const std::string& setfid) {
  Statement q(state_.db(), "SELECT setfid, fileid, filnam, content FROM image_file"
                           " WHERE setfid = ? ORDER BY seq");
  q.Bind(1, setfid);
  std::vector<ImageFile> out;
  while (q.Step()) out.push_back({q.Text(0), q.Text(1), q.Text(2), q.Text(3)});
  return out;
}

std::unique_ptr<ImageFile> FileStore::Image(const std::string& fileid) {
  Statement q(state_.db(),
              "SELECT setfid, fileid, filnam, content FROM image_file WHERE fileid = ?");
  q.Bind(1, fileid);
  if (!q.Step()) return nullptr;
  return std::make_unique<ImageFile>(ImageFile{q.Text(0), q.Text(1), q.Text(2), q.Text(3)});
}

bool FileStore::DeleteImage(const std::string& setfid, const std::string& fileid) {
  Statement(state_.db(), "DELETE FROM image_file WHERE setfid = ? AND fileid = ?")
      .BindAll({setfid, fileid})
      .Run();
  return sqlite3_changes(state_.db().handle()) > 0;
}

}  // namespace ovbank
