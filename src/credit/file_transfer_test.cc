// TFileTransfer against the staged communication library and its embedded bank.
#include "credit/file_transfer.h"

#include <gtest/gtest.h>
#include <ovwin.h>
#include <sys/stat.h>

#include <string>
#include <utility>

#include "bank/file_store.h"
#include "base/ov_exception.h"
#include "credit/credit_test_env.h"
#include "credit/message_text.h"
#include "crypto/base64.h"

namespace {

const char kFileTypes[] =
    "[OTHER]\r\nMAX_PACKAGE_PAYAUTH=2\r\n"
    "[FILETRANSFER]\r\n"
    "LCATTACH=附件:附件 (*.pdf;*.txt)|*.pdf;*.txt:ATTACH:6000:pdf,txt:\r\n"
    "LCCONT=信用证申请内容:XML (*.xml)|*.xml:INFO:1048576:xml:\r\n";

class FileTransferTest : public ::testing::Test {
 protected:
  FileTransferTest() { env_.host().SetTable("SYSPARAM", kFileTypes); }

  // A local file named `utf8_name` holding `bytes`; answers its ANSI path.
  std::string LocalFile(const std::string& utf8_name, const std::string& bytes) {
    std::string path = env_.host().PathInRoot(utf8_name);
    WriteFileBytes(path, bytes);
    return OvUtf8ToAnsi(path);
  }

  // The message code or text a step raises; "" when it raises nothing.
  template <typename Step>
  static std::string Raised(Step step) {
    try {
      step();
    } catch (const EOvException& e) {
      return e.Message();
    }
    return "";
  }

  // A file the bank keeps itself (no file set), answered as `answer` when that is given.
  std::string KeptFile(const std::string& bytes) {
    ovbank::FileStore files(env_.bank().state());
    std::string ifsnbr = files.Reserve("LCATTACH", "LC1");
    files.Register({ifsnbr, "kept.pdf", "", std::to_string(bytes.size()), ""});
    files.SetKeptContent(ifsnbr, bytes);
    return ifsnbr;
  }

  // Queues an NTRCVIFS answer with FILLEN and the given FILDTA pieces.
  void QueueFileData(const std::string& fillen, const std::vector<std::string>& pieces) {
    TIniPlus answer;
    answer.PutProperty("NTRCVIFSZ", {{"FILLEN", fillen}}, 0);
    TIniPlus::Records records;
    for (const std::string& piece : pieces) records.push_back({{"FILDTA", piece}});
    answer.SetVecProperty("NTFILDTAY", records);
    env_.bank().QueueAnswer("NTRCVIFS", answer);
  }

  CreditTestEnv env_;
};

TEST_F(FileTransferTest, UploadedFileComesBackByteForByte) {
  std::string content(5000, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31 + 7);
  TFileTransfer transfer;
  std::string ifsnbr =
      transfer.UploadFile("LCATTACH", "LC1", LocalFile(u8"合同.pdf", content), "合同");

  Records files = transfer.QueryFiles("", "LC1");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0]["IFSNBR"], ifsnbr);
  EXPECT_EQ(files[0]["FILNAM"], "合同.pdf");
  EXPECT_EQ(files[0]["FILNAR"], "合同");
  EXPECT_EQ(files[0]["FILLEN"], "5000");
  // The content went to the image service on its channel, values Base64-encoded, in pieces of
  // 4096 characters.
  ovbank::RecordedRequest sent = env_.bank().RequestsOf("HUIMGUPD").at(0);
  EXPECT_EQ(sent.channel, 2010);
  TIniPlus upload = sent.Parsed();
  EXPECT_EQ(upload.GetSectionSize("$IMGDTA$"), 2);
  EXPECT_EQ(Base64Decode(upload.GetField("$IMGCTL$", "YDOCLEN", 0)), "6668");
  EXPECT_EQ(transfer.DownloadBytes(ifsnbr), content);

  std::string target = OvUtf8ToAnsi(env_.host().PathInRoot("back.pdf"));
  ASSERT_TRUE(transfer.DownloadFile(ifsnbr, target));
  EXPECT_EQ(ReadFileBytes(OvNativePath(target)), content);
  struct stat info;
  ASSERT_EQ(stat(OvNativePath(target).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0077, 0u) << "readable or writable by others";
  // An existing file is never overwritten.
  WriteFileBytes(OvNativePath(target), "mine");
  EXPECT_FALSE(transfer.DownloadFile(ifsnbr, target));
  EXPECT_EQ(ReadFileBytes(OvNativePath(target)), "mine");

  transfer.DeleteFile(ifsnbr);
  EXPECT_TRUE(transfer.QueryFiles("", "LC1").empty());
  EXPECT_EQ(ovbank::FileStore(env_.bank().state()).Find(ifsnbr), nullptr);
}

// A download under each injected fault raises "OVMF016" with the reason, leaves the earlier file
// of the folder as it was and no part of the download behind.
TEST_F(FileTransferTest, AFailedDownloadLeavesTheFolderAsItWas) {
  TFileTransfer transfer;
  const std::string ifsnbr =
      transfer.UploadFile("LCATTACH", "LC1", LocalFile("a.pdf", std::string(3000, 'x')), "a");
  const std::string folder = env_.host().PathInRoot("downloads");
  std::filesystem::create_directories(folder);
  WriteFileBytes(folder + "/earlier.pdf", "earlier");
  const std::pair<OvFileFault, const char*> faults[] = {{OvFileFault::kDiskFull, "OVCD311"},
                                                        {OvFileFault::kRenameFails, "OVCD313"},
                                                        {OvFileFault::kReadOnlyFolder, "OVCD312"}};
  for (const auto& [fault, reason] : faults) {
    SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)));
    OvScopedFileFault scoped(fault, folder);
    EXPECT_EQ(Raised([&] { transfer.DownloadFile(ifsnbr, OvUtf8ToAnsi(folder + "/new.pdf")); }),
              "OVMF016  ;" + MessageText(reason));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"earlier.pdf"});
    EXPECT_EQ(ReadFileBytes(folder + "/earlier.pdf"), "earlier");
  }
}

TEST_F(FileTransferTest, RefusalsBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    const char* type;
    std::string file;
    std::string bytes;
    std::string raised;
    OvFileFault fault = OvFileFault::kNone;
  } cases[] = {
      {"extension not listed", "LCATTACH", "a.exe", "x", "OVMF146  ;附件"},
      {"no extension", "LCATTACH", "a", "x", "OVMF146  ;附件"},
      {"unknown type", "NOSUCH", "a.pdf", "x", "OVMF146  ;NOSUCH"},
      {"longer than the type allows", "LCATTACH", "big.pdf", std::string(6001, 'b'),
       "OVMF147  ;附件"},
      // The size is checked before anything is read: a file too long is refused for its size
      // even where it could not be read at all.
      {"too long, and unreadable", "LCATTACH", "big.pdf", std::string(6001, 'b'), "OVMF147  ;附件",
       OvFileFault::kReadFails},
      {"unreadable content", "LCATTACH", "small.pdf", "x", "OVMF111", OvFileFault::kReadFails},
      {"unreadable", "LCATTACH", "", "", "OVMF111"},
      // The name travels as a record-set value, which " ;" would cut.
      {"a name holding the field separator", "LCATTACH", u8"合同 ;副本.pdf", "x", "OVCD316"},
  };
  for (Case& c : cases) {
    std::string path = c.file.empty() ? OvUtf8ToAnsi(env_.host().PathInRoot("missing.pdf"))
                                      : LocalFile(c.file, c.bytes);
    TFileTransfer transfer;
    OvScopedFileFault fault(c.fault);
    EXPECT_EQ(Raised([&] { transfer.UploadFile(c.type, "LC1", path, ""); }), c.raised) << c.name;
  }
  std::string empty = LocalFile("empty.pdf", "");
  EXPECT_EQ(Raised([&] { TFileTransfer().UploadFile("LCATTACH", "LC1", empty, ""); }),
            "OVMF112  ;" + empty);
  EXPECT_TRUE(env_.bank().Requests().empty());
}

TEST_F(FileTransferTest, ContentsDocumentAsText) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?><DATA><GDS>钢材</GDS></DATA>";
  TFileTransfer transfer;
  std::string ifsnbr = transfer.UploadText("LCCONT", "KVRLC0009", xml);
  TIniPlus reserve = env_.bank().RequestsOf("NTREQSND").at(0).Parsed();
  EXPECT_EQ(reserve.GetField("NTREQIFSX", "IFSTYP", 0), "LCCONT");
  EXPECT_EQ(reserve.GetField("NTREQIFSX", "IFSKEY", 0), "KVRLC0009");
  EXPECT_EQ(transfer.QueryFiles("LCCONT", "KVRLC0009").at(0)["FILNAM"], "KVRLC0009.xml");
  EXPECT_EQ(transfer.DownloadText(ifsnbr), xml);
  EXPECT_EQ(transfer.DownloadText(KeptFile(xml)), xml);
}

// The document's bytes go as they are (it is GBK already) and its description, the host's name
// of the type, reaches the bank as the GBK it is, also from a Traditional Chinese session, which
// reads the description back in Big5.
TEST_F(FileTransferTest, ATraditionalSessionUploadsTheDocumentAsItIs) {
  env_.UseLanguage("繁體中文");
  std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?><DATA><GDS>钢材</GDS></DATA>";
  TFileTransfer transfer;
  std::string ifsnbr = transfer.UploadText("LCCONT", "KVRLC0010", xml);
  TIniPlus registration = env_.bank().RequestsOf("NTATHSND").at(0).Parsed();
  EXPECT_EQ(registration.GetField("NTATHSNDX", "FILNAR", 0), "信用证申请内容");
  EXPECT_EQ(transfer.DownloadText(ifsnbr), xml);
  EXPECT_EQ(transfer.QueryFiles("LCCONT", "KVRLC0010").at(0)["FILNAR"],
            "\xab\x48\xa5\xce\xc3\xd2\xa5\xd3\xbd\xd0\xa4\xba\xae\x65");  // "信用證申請內容"
  env_.UseLanguage("");
}

TEST_F(FileTransferTest, KeptFileDataIsHeldToItsLength) {
  std::string ifsnbr = KeptFile("x");                 // NTATHSET answers no file set
  std::string text = Base64::Encode("hello, world");  // 16 characters
  struct Case {
    const char* name;
    std::string fillen;
    std::vector<std::string> pieces;
    std::string raised;
    std::string bytes;
  } cases[] = {
      {"one piece", "16", {text}, "", "hello, world"},
      {"many pieces",
       "16",
       {text.substr(0, 5), text.substr(5, 1), "", text.substr(6)},
       "",
       "hello, world"},
      {"characters beyond FILLEN ignored", "16", {text, "!!garbage!!"}, "", "hello, world"},
      {"shorter than FILLEN", "17", {text}, "OVMF113", ""},
      {"no length", "", {text}, "OVMF113", ""},
      {"not Base64", "16", {text.substr(0, 12) + "*==="}, "文件数据不是有效的Base64编码", ""},
      {"cut inside a group", "15", {text}, "文件数据不是有效的Base64编码", ""},
  };
  for (Case& c : cases) {
    QueueFileData(c.fillen, c.pieces);
    std::string bytes;
    EXPECT_EQ(Raised([&] { bytes = TFileTransfer().DownloadBytes(ifsnbr); }), c.raised) << c.name;
    EXPECT_EQ(bytes, c.bytes) << c.name;
  }
  // Refused content leaves no file behind.
  QueueFileData("17", {text});
  std::string target = OvUtf8ToAnsi(env_.host().PathInRoot("refused.pdf"));
  EXPECT_EQ(Raised([&] { TFileTransfer().DownloadFile(ifsnbr, target); }), "OVMF113");
  EXPECT_EQ(GetFileAttributesA(target.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileTransferTest, ImageServiceFailuresBecomeTheirTexts) {
  TFileTransfer transfer;
  std::string path = LocalFile("a.txt", "text");
  env_.bank().RefuseNext("HUIMGUPD", "CSIM009 影像服务暂停");
  EXPECT_EQ(Raised([&] { transfer.UploadFile("LCATTACH", "LC1", path, ""); }), "上传文件失败！");
  env_.bank().RefuseNext("NTATHSND", "CSFT009 登记失败");
  EXPECT_EQ(Raised([&] { transfer.UploadFile("LCATTACH", "LC1", path, ""); }), "上传文件失败");
  std::string ifsnbr = transfer.UploadFile("LCATTACH", "LC1", path, "");
  env_.bank().RefuseNext("HUQRYIMG", "CSIM009 影像服务暂停");
  EXPECT_EQ(Raised([&] { transfer.DownloadBytes(ifsnbr); }), "下载失败");
  env_.bank().RefuseNext("NTDLTIFS", "CSFT009 删除失败");
  EXPECT_EQ(Raised([&] { transfer.DeleteFile(ifsnbr); }), "删除文件失败");
}

}  // namespace
