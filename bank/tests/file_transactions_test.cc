/*
 * Checks the bank's file transactions end to end through Exchange: a number is reserved with a
 * type and key (NTREQSND), bytes are uploaded into an image set (HUNEWSET, HUIMGUPD), and the
 * number is registered against that set with a name and byte length (NTATHSND). Registered numbers
 * are then listed by type and key (NTATHRCV), read back as joined Base64 pieces (NTRCVIFS) and
 * removed (NTATHDLT, NTDLTIFS). Some tests go to FileStore directly to register or keep content
 * without an image set. The seed tests load the shipped seed and check that each application's
 * contents document and attachments agree with its fields.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "bank/bank.h"
#include "bank/file_store.h"
#include "crypto/base64.h"

namespace ovbank {
namespace {

// The file transactions and the image service against a fresh bank.
class FileTransactionsTest : public ::testing::Test {
 protected:
  // Channel 2002, where values travel as plain text; the image test uses 2010 for the
  // Base64-encoded form.
  ExchangeOutcome Send(const std::string& transaction, const TIniPlus& request) {
    return bank_.Exchange(2002, transaction, request.ToStream(), false);
  }

  // Records a failed expectation on refusal and still parses, so the caller's checks report their
  // own mismatch.
  TIniPlus Answer(const std::string& transaction, const TIniPlus& request) {
    ExchangeOutcome outcome = Send(transaction, request);
    EXPECT_TRUE(outcome.ok) << transaction << ": " << outcome.error;
    TIniPlus answer;
    answer.LoadStream(outcome.answer, false);
    return answer;
  }

  // A request of one record at index 0 of the section, the shape each of these transactions reads.
  static TIniPlus One(const std::string& section, const TIniPlus::Record& record) {
    TIniPlus request;
    request.PutProperty(section, record, 0);
    return request;
  }

  // Only reserves the number; until it is registered it is not listed, as ListingFollowsTypeAndKey
  // shows.
  std::string Reserve(const std::string& type, const std::string& key) {
    return Answer("NTREQSND", One("NTREQIFSX", {{"IFSTYP", type}, {"IFSKEY", key}}))
        .GetField("NTIFSNBRY", "IFSNBR", 0);
  }

  // Uploads `bytes` through the image service as the client does; answers the set.
  std::string StoreInSet(const std::string& name, const std::string& bytes) {
    // The new set in group 0001 hands back a set id and a file id; the upload adds (OPRCOD A) the
    // Base64 text to that file, and YDOCLEN counts Base64 characters, not bytes.
    TIniPlus set = Answer("HUNEWSET", One("HUNEWSETX", {{"GRPNBR", "0001"}, {"FILNAM", name}}));
    std::string setfid = set.GetField("HUNEWSETZ", "SETFID", 0);
    TIniPlus upload = One(
        "HUIMGUPDX",
        {{"OPRCOD", "A"}, {"SETFID", setfid}, {"FILEID", set.GetField("HUNEWSETZ", "FILEID", 0)}});
    std::string text = Base64::Encode(bytes);
    upload.PutProperty("$IMGDTA$", {{"YDOCDTA", text}}, 0);
    upload.PutProperty("$IMGCTL$", {{"YDOCLEN", std::to_string(text.size())}}, 0);
    Answer("HUIMGUPD", upload);
    return setfid;
  }

  // FILLEN is the decimal byte count of the set's content; NTATHSND refuses a registration whose
  // length differs.
  static TIniPlus Registration(const std::string& ifsnbr, const std::string& name,
                               const std::string& length, const std::string& set) {
    return One("NTATHSNDX", {{"IFSNBR", ifsnbr},
                             {"FILNAM", name},
                             {"FILNAR", "说明"},
                             {"FILLEN", length},
                             {"FILSET", set}});
  }

  // The Base64 text NTRCVIFS answers for a number, its pieces joined.
  std::string ReadBack(const std::string& ifsnbr, int* pieces = nullptr) {
    // The answer's FILLEN is the length of the joined Base64 text, not of the decoded bytes.
    TIniPlus answer = Answer("NTRCVIFS", One("NTIFSNBRY", {{"IFSNBR", ifsnbr}}));
    std::string text;
    int count = answer.GetSectionSize("NTFILDTAY");
    for (int i = 0; i < count; ++i) text += answer.GetField("NTFILDTAY", "FILDTA", i);
    EXPECT_EQ(answer.GetField("NTRCVIFSZ", "FILLEN", 0), std::to_string(text.size()));
    if (pieces) *pieces = count;
    return text;
  }

  Bank bank_;
};

// Bytes i * 7 run through all 256 values, zero included, so any text handling on the way would
// garble the round trip.
TEST_F(FileTransactionsTest, UploadedFileIsListedReadAndDeleted) {
  std::string content(2500, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  std::string ifsnbr = Reserve("LCATTACH", "LC1");
  std::string set = StoreInSet("a.pdf", content);
  EXPECT_TRUE(Send("NTATHSND", Registration(ifsnbr, "a.pdf", "2500", set)).ok);

  TIniPlus list = Answer("NTATHRCV", One("NTATHRCVX", {{"IFSTYP", ""}, {"IFSKEY", "LC1"}}));
  ASSERT_EQ(list.GetSectionSize("NTATHRCVZ"), 1);
  EXPECT_EQ(list.GetField("NTATHRCVZ", "IFSNBR", 0), ifsnbr);
  EXPECT_EQ(list.GetField("NTATHRCVZ", "FILNAM", 0), "a.pdf");
  EXPECT_EQ(list.GetField("NTATHRCVZ", "FILLEN", 0), "2500");
  EXPECT_EQ(
      Answer("NTATHSET", One("NTATHSETX", {{"IFSNBR", ifsnbr}})).GetField("NTATHSETZ", "FILSET", 0),
      set);

  // 2500 bytes are 3336 Base64 characters: four pieces of at most 1000.
  int pieces = 0;
  std::string text = ReadBack(ifsnbr, &pieces);
  EXPECT_EQ(pieces, 4);
  EXPECT_EQ(Base64::Decode(text), content);

  // Removing the registration empties the listing; deleting the number itself then makes a
  // read-back refused.
  EXPECT_TRUE(Send("NTATHDLT", One("NTATHDLTX", {{"IFSNBR", ifsnbr}})).ok);
  EXPECT_EQ(Answer("NTATHRCV", One("NTATHRCVX", {{"IFSTYP", ""}, {"IFSKEY", "LC1"}}))
                .GetSectionSize("NTATHRCVZ"),
            0);
  EXPECT_TRUE(Send("NTDLTIFS", One("NTIFSNBRY", {{"IFSNBR", ifsnbr}})).ok);
  EXPECT_FALSE(Send("NTRCVIFS", One("NTIFSNBRY", {{"IFSNBR", ifsnbr}})).ok);
}

// Registering through FileStore skips the set check, with an empty set and length "0". An empty
// type matches any type, the key must match exactly, and a number only reserved is never listed.
TEST_F(FileTransactionsTest, ListingFollowsTypeAndKey) {
  FileStore files(bank_.state());
  std::string contents = Reserve("LCCONT", "REF1");
  std::string attachment = Reserve("LCATTACH", "LC1");
  std::string other = Reserve("LCATTACH", "LC2");
  Reserve("LCATTACH", "LC1");  // reserved, never registered
  for (const std::string& n : {contents, attachment, other}) {
    files.Register({n, n + ".txt", "", "0", ""});
  }
  struct Case {
    const char* type;
    const char* key;
    std::vector<std::string> numbers;
  } cases[] = {{"", "LC1", {attachment}},
               {"LCATTACH", "LC1", {attachment}},
               {"LCCONT", "LC1", {}},
               {"LCCONT", "REF1", {contents}},
               {"", "NONE", {}}};
  for (const Case& c : cases) {
    TIniPlus list = Answer("NTATHRCV", One("NTATHRCVX", {{"IFSTYP", c.type}, {"IFSKEY", c.key}}));
    std::vector<std::string> numbers;
    for (int i = 0; i < list.GetSectionSize("NTATHRCVZ"); ++i) {
      numbers.push_back(list.GetField("NTATHRCVZ", "IFSNBR", i));
    }
    EXPECT_EQ(numbers, c.numbers) << "type \"" << c.type << "\" key " << c.key;
  }
}

// Each request breaks one rule, e.g. length 4 for the five bytes of "hello", or -5, which is not a
// number.
TEST_F(FileTransactionsTest, RefusesWhatDoesNotAddUp) {
  std::string ifsnbr = Reserve("LCATTACH", "LC1");
  std::string set = StoreInSet("a.txt", "hello");
  struct Case {
    const char* name;
    const char* transaction;
    TIniPlus request;
  } cases[] = {
      {"length other than the set's content", "NTATHSND", Registration(ifsnbr, "a.txt", "4", set)},
      {"unknown set", "NTATHSND", Registration(ifsnbr, "a.txt", "5", "ST0")},
      {"unknown number", "NTATHSND", Registration("IF0", "a.txt", "5", set)},
      {"length not a number", "NTATHSND", Registration(ifsnbr, "a.txt", "-5", set)},
      {"set of an unknown number", "NTATHSET", One("NTATHSETX", {{"IFSNBR", "IF0"}})},
      {"no registration to remove", "NTATHDLT", One("NTATHDLTX", {{"IFSNBR", ifsnbr}})},
      {"reservation without a key", "NTREQSND", One("NTREQIFSX", {{"IFSTYP", "LCCONT"}})},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Send(c.transaction, c.request).ok) << c.name;
  }
  // None of the refused registrations left anything behind for the reserved number.
  EXPECT_EQ(FileStore(bank_.state()).Registration(ifsnbr), nullptr);
}

// 4096 * 3 / 4 * 2 = 6144 bytes encode to 8192 Base64 characters, hence YDOCLEN 8192 and two
// pieces. QRYTYP S lists the files of the set; QRYTYP F with FILFLG Y reads a file's content.
TEST_F(FileTransactionsTest, ImageServiceKeepsFramedContent) {
  std::string content(4096 * 3 / 4 * 2, 'x');  // exactly two pieces of 4096 characters
  std::string set = StoreInSet("big.bin", content);
  TIniPlus files =
      Answer("HUQRYIMG", One("HUQRYIMGX", {{"GRPNBR", "0001"}, {"FILEID", set}, {"QRYTYP", "S"}}));
  ASSERT_EQ(files.GetSectionSize("HUQRYIMGZ"), 1);
  std::string fileid = files.GetField("HUQRYIMGZ", "FILEID", 0);
  TIniPlus read = Answer(
      "HUQRYIMG",
      One("HUQRYIMGX", {{"GRPNBR", "0001"}, {"FILEID", fileid}, {"QRYTYP", "F"}, {"FILFLG", "Y"}}));
  ASSERT_EQ(read.GetSectionSize("$IMGDTA$"), 2);
  EXPECT_EQ(read.GetField("$IMGCTL$", "YDOCLEN", 0), "8192");
  EXPECT_EQ(Base64::Decode(read.GetField("$IMGDTA$", "YDOCDTA", 0) +
                           read.GetField("$IMGDTA$", "YDOCDTA", 1)),
            content);

  // Content whose declared length or Base64 form is wrong is refused, and nothing is stored.
  TIniPlus upload = One("HUIMGUPDX", {{"OPRCOD", "A"}, {"SETFID", set}, {"FILEID", fileid}});
  // "aGk*" is not Base64; the next upload is valid Base64 of four characters but declares 8.
  upload.PutProperty("$IMGDTA$", {{"YDOCDTA", "aGk*"}}, 0);
  upload.PutProperty("$IMGCTL$", {{"YDOCLEN", "4"}}, 0);
  EXPECT_FALSE(Send("HUIMGUPD", upload).ok);
  upload.PutProperty("$IMGDTA$", {{"YDOCDTA", "aGk="}}, 0);
  upload.PutProperty("$IMGCTL$", {{"YDOCLEN", "8"}}, 0);
  EXPECT_FALSE(Send("HUIMGUPD", upload).ok);
  // Both refused uploads left the earlier 6144 bytes in place.
  EXPECT_EQ(FileStore(bank_.state()).Image(fileid)->content, content);

  // On the image upload channel every value travels Base64-encoded, the answer's too.
  TIniPlus encoded = One("HUIMGUPDX", {{"OPRCOD", Base64::Encode("A")},
                                       {"SETFID", Base64::Encode(set)},
                                       {"FILEID", Base64::Encode(fileid)}});
  encoded.PutProperty("$IMGDTA$", {{"YDOCDTA", Base64::Encode("aGk=")}}, 0);
  encoded.PutProperty("$IMGCTL$", {{"YDOCLEN", Base64::Encode("4")}}, 0);
  // On channel 2010 each value is Base64-encoded once more, so YDOCDTA is Base64 of Base64 text,
  // and the answer's FILEID comes back encoded too.
  ExchangeOutcome outcome = bank_.Exchange(2010, "HUIMGUPD", encoded.ToStream(), false);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  TIniPlus answer;
  answer.LoadStream(outcome.answer, false);
  EXPECT_EQ(answer.GetField("HUIMGUPDZ", "FILEID", 0), Base64::Encode(fileid));
  EXPECT_EQ(FileStore(bank_.state()).Image(fileid)->content, "hi");
  // OPRCOD D removes the file, after which Image finds nothing.
  EXPECT_TRUE(
      Send("HUIMGUPD", One("HUIMGUPDX", {{"OPRCOD", "D"}, {"SETFID", set}, {"FILEID", fileid}}))
          .ok);
  EXPECT_EQ(FileStore(bank_.state()).Image(fileid), nullptr);
}

// Content kept directly under a number is served by NTRCVIFS with an empty set; after Clear the
// same FileStore object finds nothing.
TEST_F(FileTransactionsTest, KeptContentIsServedAndEmptiedWithTheBank) {
  FileStore files(bank_.state());
  std::string ifsnbr = files.Reserve("LCCONT", "REF1");
  files.SetKeptContent(ifsnbr, "<?xml?>");
  EXPECT_EQ(Base64::Decode(ReadBack(ifsnbr)), "<?xml?>");
  EXPECT_EQ(
      Answer("NTATHSET", One("NTATHSETX", {{"IFSNBR", ifsnbr}})).GetField("NTATHSETZ", "FILSET", 0),
      "");
  bank_.state().Clear();
  EXPECT_EQ(files.Find(ifsnbr), nullptr);
}

// Skipped unless OV_SOURCE_DIR points at the source tree. Each application's IFSNBR must name an
// LCCONT document keyed by its yurref whose registered length equals the XML's size. Its LCATTACH
// files, keyed by request number, must exist exactly when ATHFLG is Y, and each must be a PDF or
// PNG of its registered length. Exactly two applications carry attachments.
TEST(ShippedSeedFilesTest, EveryApplicationHasItsDocumentAndFlaggedOnesTheirFiles) {
  const char* source = std::getenv("OV_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "OV_SOURCE_DIR not set";
  BankState state(":memory:");
  state.LoadSeedFile(std::string(source) + "/data/bank/seed.sql");
  FileStore files(state);
  int with_attachments = 0;
  for (const Application& app : state.Applications()) {
    // An application without IFSNBR is looked up by empty text instead of letting at() throw, so
    // the failure names the application.
    std::string ifsnbr = app.fields.count("IFSNBR") ? app.fields.at("IFSNBR") : "";
    std::unique_ptr<InfoFile> document = files.Find(ifsnbr);
    ASSERT_NE(document, nullptr) << app.reqnbr;
    EXPECT_EQ(document->ifstyp, "LCCONT") << app.reqnbr;
    EXPECT_EQ(document->ifskey, app.yurref) << app.reqnbr;
    std::string xml = files.KeptContent(ifsnbr);
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?><DATA><BIL>", 0), 0u)
        << app.reqnbr;
    EXPECT_NE(xml.find("<ADT><ADTFLG>Y</ADTFLG>"), std::string::npos) << app.reqnbr;
    EXPECT_NE(xml.find("</ADT><GDS>"), std::string::npos) << app.reqnbr;
    EXPECT_EQ(files.Registration(ifsnbr)->fillen, std::to_string(xml.size())) << app.reqnbr;

    std::vector<AttachmentEntry> attached = files.Registrations("LCATTACH", app.reqnbr);
    EXPECT_EQ(!attached.empty(), app.fields.at("ATHFLG") == "Y") << app.reqnbr;
    for (const AttachmentEntry& entry : attached) {
      std::string bytes = files.KeptContent(entry.ifsnbr);
      EXPECT_EQ(entry.fillen, std::to_string(bytes.size())) << entry.filnam;
      bool pdf = bytes.rfind("%PDF-", 0) == 0 && bytes.find("%%EOF") != std::string::npos;
      bool png = bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
      EXPECT_TRUE(pdf || png) << entry.filnam;
    }
    with_attachments += !attached.empty();
  }
  EXPECT_EQ(with_attachments, 2);
}

// What the application form writes into a contents document's BIL group: flags and counts
// where it has check boxes, radio buttons and count fields, text only for consignees, risks and
// other documents.
bool LeafHoldsWhatTheFormWrites(const std::string& key, const std::string& value) {
  // regex_match must cover the whole value: "100.00" is an amount, "100.5" is not; keys not listed
  // accept any text.
  static const std::regex digits("[0-9]+");
  static const std::regex amount("[0-9]+\\.[0-9]{2}");
  if (key == "INVOICE") return value == "Y";
  if (key == "SEA" || key == "RAIL") return value == "A" || value == "B";
  if (key == "LADINGFEE" || key == "AIRFEE" || key == "RAILFEE")
    return value == "Y" || value == "N";
  for (const char* count : {"LADINGORIGINAL", "LADINGDUPLICATE", "POSTALANCE", "POSTALDUP",
                            "CARGOANCE", "CARGODUP", "INSURANCE", "INSURDUP", "ENCASEMENT"}) {
    if (key == count) return std::regex_match(value, digits);
  }
  if (key == "INSURAMT") return std::regex_match(value, amount);
  return true;  // consignees, risks, other documents: text
}

// Each seed application must carry every listed field non-empty, and each leaf of its BIL group
// must hold what the form writes, with at least one leaf.
TEST(ShippedSeedFilesTest, ApplicationsHoldWhatASubmittedApplicationHolds) {
  const char* source = std::getenv("OV_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "OV_SOURCE_DIR not set";
  BankState state(":memory:");
  state.LoadSeedFile(std::string(source) + "/data/bank/seed.sql");
  FileStore files(state);
  // The backreference pairs each opening tag with its own closing tag, and [^<]* keeps out nested
  // elements, so only leaves match.
  const std::regex leaf("<([A-Z]+)>([^<]*)</\\1>");
  for (const Application& app : state.Applications()) {
    // The form's required fields and the terms the submission fixes.
    for (const char* key :
         {"EPRDAT", "PLCPST", "ACCNBR", "CCYNBR", "ACCBBK", "APPADR", "BNFNAM", "BNFACC", "BNFBNK",
          "BNFADR", "EPTDAT", "EPTTIM", "SHPFRM", "TRNSPT", "LTTSHP", "CTRNBR", "GDS",    "TRSAMT",
          "MGLAMT", "PRTSHP", "TRNSHP", "DRFTIM", "AVLTYP", "ISUMOD", "LCCTYP", "BNKFLG", "BNFCNR",
          "AVLBNK", "TRNFRB", "CONFMT", "DRWBNK", "IVCPER", "RSV30Z", "SQRNBR"}) {
      EXPECT_TRUE(app.fields.count(key) && !app.fields.at(key).empty())
          << app.reqnbr << " lacks " << key;
    }
    const std::string xml =
        files.KeptContent(app.fields.count("IFSNBR") ? app.fields.at("IFSNBR") : "");
    const size_t begin = xml.find("<BIL>");
    const size_t end = xml.find("</BIL>");
    ASSERT_TRUE(begin != std::string::npos && end != std::string::npos) << app.reqnbr;
    // The slice runs from "<BIL>" up to, not including, "</BIL>", so only that group's leaves are
    // checked.
    const std::string bill = xml.substr(begin, end - begin);
    int documents = 0;
    for (std::sregex_iterator it(bill.begin(), bill.end(), leaf), last; it != last; ++it) {
      EXPECT_TRUE(LeafHoldsWhatTheFormWrites((*it)[1], (*it)[2]))
          << app.reqnbr << ": " << (*it)[1] << "=" << (*it)[2];
      ++documents;
    }
    EXPECT_GT(documents, 0) << app.reqnbr << " requires no document";
  }
}

}  // namespace
}  // namespace ovbank
