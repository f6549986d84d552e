// The attachment and information-file transactions and the image service of the simulated bank.
#include <string>

#include "bank/file_store.h"
#include "bank/lc_transactions.h"
#include "crypto/base64.h"

namespace ovbank {
namespace {

// Pieces of the Base64 text of an NTRCVIFS answer: a bank may split content over many records.
constexpr size_t kFildtaPiece = 1000;
// Pieces of the image service's content sections.
constexpr size_t kImagePiece = 4096;
// The image upload channel: its exchanges carry every field value Base64-encoded, both ways.
constexpr int kBase64Channel = 2010;

// `message` with every field value passed through `convert`.
TIniPlus ConvertValues(TIniPlus& message, std::string (*convert)(const std::string&)) {
  // Copies the message section by section and record by record, changing values on the copy each
  // GetProperty takes. Section names and record order stay as they were.
  TIniPlus out;
  for (const std::string& name : message.ListSectionName()) {
    TIniPlus::Records records;
    for (int i = 0; i < message.GetSectionSize(name); ++i) {
      TIniPlus::Record record;
      message.GetProperty(record, name, i);
      for (auto& field : record) field.second = convert(field.second);
      records.push_back(record);
    }
    out.SetVecProperty(name, records);
  }
  return out;
}

std::string Field(TIniPlus& request, const std::string& section, const std::string& key) {
  return request.GetField(section, key, 0);
}

// Refuses an empty IFSNBR before any lookup, so an absent section and an empty number are treated
// the same.
std::string RequireNumber(TIniPlus& request, const std::string& section) {
  std::string ifsnbr = Field(request, section, "IFSNBR");
  if (ifsnbr.empty()) throw BankRefusal("CSFT002 文件编号不能为空");
  return ifsnbr;
}

bool IsDecimal(const std::string& text) {
  // Eighteen digits at most keep the value below 10^18, within a signed 64-bit integer. Leading
  // zeros pass, but an empty text or any sign or space is refused.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Content of the image service's messages: "$IMGDTA$" records of YDOCDTA, then "$IMGCTL$".
void PutImageContent(const std::string& bytes, TIniPlus& answer) {
  // The content goes out as Base64 cut into 4096-character YDOCDTA records, and YDOCLEN counts
  // those characters, not the bytes: 3000 bytes give 4000 characters in one record. Empty content
  // writes no $IMGDTA$ section and a YDOCLEN of "0".
  std::string text = Base64::Encode(bytes);
  TIniPlus::Records pieces;
  for (size_t at = 0; at < text.size(); at += kImagePiece) {
    pieces.push_back({{"YDOCDTA", text.substr(at, kImagePiece)}});
  }
  if (!pieces.empty()) answer.SetVecProperty("$IMGDTA$", pieces);
  answer.PutProperty("$IMGCTL$",
                     {{"YDOCLEN", std::to_string(text.size())}, {"YOFFCNT", "0"}, {"YOFFSET", "0"}},
                     0);
}

std::string TakeImageContent(TIniPlus& request) {
  std::string text;
  // Pieces are joined in record order before the length check. The check compares decimal text, so
  // a declared "0100" is refused even for 100 characters.
  int count = request.GetSectionSize("$IMGDTA$");
  for (int i = 0; i < count; ++i) text += request.GetField("$IMGDTA$", "YDOCDTA", i);
  std::string declared = request.GetField("$IMGCTL$", "YDOCLEN", 0);
  if (declared != std::to_string(text.size())) {
    throw BankRefusal("CSIM003 影像数据长度不符：" + declared);
  }
  std::string bytes;
  // Decoding happens only after the length matches. A text the strict decoder rejects is refused
  // rather than partly stored.
  if (!Base64::TryDecodeStrict(text, &bytes)) throw BankRefusal("CSIM004 影像数据格式错误");
  return bytes;
}

void ReserveNumber(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  std::string ifstyp = Field(request, "NTREQIFSX", "IFSTYP");
  std::string ifskey = Field(request, "NTREQIFSX", "IFSKEY");
  if (ifstyp.empty() || ifskey.empty()) throw BankRefusal("CSFT003 文件类型和业务编号不能为空");
  answer.PutProperty("NTIFSNBRY", {{"IFSNBR", FileStore(call.state).Reserve(ifstyp, ifskey)}}, 0);
}

void RegisterFile(TIniPlus& request, BankCall& call, TIniPlus&) {
  FileStore files(call.state);
  AttachmentEntry entry{RequireNumber(request, "NTATHSNDX"), Field(request, "NTATHSNDX", "FILNAM"),
                        Field(request, "NTATHSNDX", "FILNAR"),
                        Field(request, "NTATHSNDX", "FILLEN"),
                        Field(request, "NTATHSNDX", "FILSET")};
  // The checks run name, then length, then set, so the first one that fails decides the refusal.
  // An unknown number is refused later, by Register.
  if (entry.filnam.empty()) throw BankRefusal("CSFT004 文件名不能为空");
  if (!IsDecimal(entry.fillen)) throw BankRefusal("CSFT005 文件长度无效：" + entry.fillen);
  if (!entry.filset.empty()) {
    // With a set named, the set's first file must already hold content whose byte count, written
    // in decimal, equals FILLEN. For example, "007" passes IsDecimal but fails here for 7 bytes.
    std::vector<ImageFile> set = files.SetFiles(entry.filset);
    if (set.empty()) throw BankRefusal("CSIM001 影像集不存在：" + entry.filset);
    // The bank holds the client to the length it announced.
    if (std::to_string(set.front().content.size()) != entry.fillen) {
      throw BankRefusal("CSFT006 文件长度与内容不符：" + entry.fillen);
    }
  }
  files.Register(entry);
}

void ListFiles(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  std::string ifskey = Field(request, "NTATHRCVX", "IFSKEY");
  if (ifskey.empty()) throw BankRefusal("CSFT003 文件类型和业务编号不能为空");
  TIniPlus::Records rows;
  for (const AttachmentEntry& e :
       FileStore(call.state).Registrations(Field(request, "NTATHRCVX", "IFSTYP"), ifskey)) {
    rows.push_back(
        {{"IFSNBR", e.ifsnbr}, {"FILLEN", e.fillen}, {"FILNAM", e.filnam}, {"FILNAR", e.filnar}});
  }
  answer.SetVecProperty("NTATHRCVZ", rows);
}

void FileSetOf(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  FileStore files(call.state);
  std::string ifsnbr = RequireNumber(request, "NTATHSETX");
  if (!files.Find(ifsnbr)) throw BankRefusal("CSFT001 文件编号不存在：" + ifsnbr);
  // A number that was reserved but never registered answers with FILSET ""; only an unknown number
  // is refused.
  std::unique_ptr<AttachmentEntry> entry = files.Registration(ifsnbr);
  answer.PutProperty("NTATHSETZ", {{"FILSET", entry ? entry->filset : ""}}, 0);
}

void ReadFile(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  FileStore files(call.state);
  std::string ifsnbr = RequireNumber(request, "NTIFSNBRY");
  if (!files.Find(ifsnbr)) throw BankRefusal("CSFT001 文件编号不存在：" + ifsnbr);
  // Content the bank keeps comes first. Only when it is empty does the first file of the
  // registered image set supply the bytes.
  std::string bytes = files.KeptContent(ifsnbr);
  std::unique_ptr<AttachmentEntry> entry = files.Registration(ifsnbr);
  if (bytes.empty() && entry && !entry->filset.empty()) {
    std::vector<ImageFile> set = files.SetFiles(entry->filset);
    if (!set.empty()) bytes = set.front().content;
  }
  std::string text = Base64::Encode(bytes);
  // FILLEN here is the length of the Base64 text, not of the file: 1500 bytes give 2000 characters
  // in two FILDTA records.
  answer.PutProperty("NTRCVIFSZ", {{"FILLEN", std::to_string(text.size())}}, 0);
  TIniPlus::Records pieces;
  for (size_t at = 0; at < text.size(); at += kFildtaPiece) {
    pieces.push_back({{"FILDTA", text.substr(at, kFildtaPiece)}});
  }
  // Empty content still sends one empty FILDTA record, so NTFILDTAY is always present.
  if (pieces.empty()) pieces.push_back({{"FILDTA", ""}});
  answer.SetVecProperty("NTFILDTAY", pieces);
}

void RemoveRegistration(TIniPlus& request, BankCall& call, TIniPlus&) {
  std::string ifsnbr = RequireNumber(request, "NTATHDLTX");
  // Only the registration is removed; the reserved number stays available for a new registration.
  if (!FileStore(call.state).Unregister(ifsnbr)) {
    throw BankRefusal("CSFT007 附件登记不存在：" + ifsnbr);
  }
}

void DeleteInfoFile(TIniPlus& request, BankCall& call, TIniPlus&) {
  std::string ifsnbr = RequireNumber(request, "NTIFSNBRY");
  if (!FileStore(call.state).Delete(ifsnbr)) {
    throw BankRefusal("CSFT001 文件编号不存在：" + ifsnbr);
  }
}

void NewImageSet(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  // GRPNBR must be present but is not stored. FILNAM may be empty.
  if (Field(request, "HUNEWSETX", "GRPNBR").empty()) throw BankRefusal("CSIM002 影像组号不能为空");
  ImageFile file = FileStore(call.state).NewSet(Field(request, "HUNEWSETX", "FILNAM"));
  answer.PutProperty("HUNEWSETZ", {{"SETFID", file.setfid}, {"FILEID", file.fileid}}, 0);
}

void UpdateImage(TIniPlus& sent, BankCall& call, TIniPlus& answer) {
  bool base64 = call.channel == kBase64Channel;
  // On channel 2010 every value arrives Base64-encoded, so the handler works on a decoded copy.
  // YDOCDTA is then still the Base64 content text that TakeImageContent expects.
  TIniPlus request = base64 ? ConvertValues(sent, Base64Decode) : sent;
  FileStore files(call.state);
  std::string operation = Field(request, "HUIMGUPDX", "OPRCOD");
  std::string setfid = Field(request, "HUIMGUPDX", "SETFID");
  std::string fileid = Field(request, "HUIMGUPDX", "FILEID");
  bool done = false;
  // For "A", the content is checked and decoded before the file is looked up, so a malformed
  // upload is refused for its data even when the file does not exist.
  if (operation == "A") {
    done = files.StoreImage(setfid, fileid, TakeImageContent(request));
  } else if (operation == "D") {
    done = files.DeleteImage(setfid, fileid);
  } else {
    throw BankRefusal("CSIM005 影像操作码无效：" + operation);
  }
  if (!done) throw BankRefusal("CSIM001 影像文件不存在：" + fileid);
  // The answer is encoded back on the same channel its request came in on.
  answer.PutProperty("HUIMGUPDZ", {{"FILEID", base64 ? Base64Encode(fileid) : fileid}}, 0);
}

void QueryImage(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  FileStore files(call.state);
  std::string fileid = Field(request, "HUQRYIMGX", "FILEID");
  std::string kind = Field(request, "HUQRYIMGX", "QRYTYP");
  std::vector<ImageFile> found;
  // All files of the set are listed in creation order. An empty or unknown set is refused below.
  if (kind == "S") {
    found = files.SetFiles(fileid);  // FILEID names the set
  } else if (kind == "F") {
    std::unique_ptr<ImageFile> file = files.Image(fileid);
    if (file) found.push_back(*file);
  } else {
    throw BankRefusal("CSIM006 影像查询类型无效：" + kind);
  }
  if (found.empty()) throw BankRefusal("CSIM001 影像文件不存在：" + fileid);
  TIniPlus::Records rows;
  for (const ImageFile& f : found) {
    rows.push_back({{"SETFID", f.setfid},
                    {"FILEID", f.fileid},
                    {"FILNAM", f.filnam},
                    {"FILLEN", std::to_string(f.content.size())}});
  }
  answer.SetVecProperty("HUQRYIMGZ", rows);
  // Content is sent only for a single-file query with FILFLG "Y"; a set query never carries it.
  if (kind == "F" && Field(request, "HUQRYIMGX", "FILFLG") == "Y") {
    PutImageContent(found.front().content, answer);
  }
}

}  // namespace

void RegisterFileTransactions(TransactionRegistry& registry) {
  // Each transaction code maps to one handler of this file.
  registry.Register("NTREQSND", ReserveNumber);
  registry.Register("NTATHSND", RegisterFile);
  registry.Register("NTATHRCV", ListFiles);
  registry.Register("NTATHSET", FileSetOf);
  registry.Register("NTRCVIFS", ReadFile);
  registry.Register("NTATHDLT", RemoveRegistration);
  registry.Register("NTDLTIFS", DeleteInfoFile);
  registry.Register("HUNEWSET", NewImageSet);
  registry.Register("HUIMGUPD", UpdateImage);
  registry.Register("HUQRYIMG", QueryImage);
}

}  // namespace ovbank
