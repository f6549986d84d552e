// The file routines that need neither toolkit nor bank: local file names, the file type table,
// and the framing of content in the image service's messages.
#include <gtest/gtest.h>

#include <string>

#include "credit/file_transfer.h"
#include "credit/image_frame.h"
#include "credit/local_file_name.h"

namespace {

// Each name keeps only its last path component. Characters that are reserved or control characters
// become "_", as in "C:x" giving "C_x". Leading and trailing spaces and dots are trimmed, and a
// name left with nothing becomes "_". A lone lead byte at the end, as in "bad\x81", is also
// replaced.
TEST(LocalFileNameTest, NamesNeverLeaveTheirDirectory) {
  struct Case {
    const char* name;
    const char* safe;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../x", "x"},
      {"..\\x", "x"},
      {"C:\\x", "x"},
      {"C:x", "C_x"},
      {"/etc/x", "x"},
      {"a/b\\c.txt", "c.txt"},
      {"..", "_"},
      {".", "_"},
      {"", "_"},
      {"x/", "_"},
      {" .hidden. ", "hidden"},
      {"a\r\nb\tc\x7f.txt", "a__b_c_.txt"},
      {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
      // "乗" and "表" in GBK end with 0x5C, the byte of "\": they stay whole characters.
      {"\x81\\\x95\\.txt", "\x81\\\x95\\.txt"},
      {"dir\\\x95\\", "\x95\\"},
      {"bad\x81", "bad_"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeFileName(c.name), c.safe) << "name \"" << c.name << "\"";
  }
  // Both parts are made safe and joined with "-". Each of "/", ".", "." and "/" in "IF2024/../01"
  // becomes "_", giving "IF2024____01".
  EXPECT_EQ(CachedFileName("IF2024/../01", "../../x.pdf"), "IF2024____01-x.pdf");
}

TEST(FileTypeTest, EntryFieldsAndExtensionMatching) {
  // The colon-separated fields are name, filter, kind, maximum length, extensions and info file.
  // The extensions "pdf, .PNG;*.jpg" are split on comma, semicolon and space, stripped of leading
  // "*." and lowercased.
  FileType type =
      ParseFileType("LCATTACH", "附件:PDF (*.pdf)|*.pdf:ATTACH:1024:pdf, .PNG;*.jpg:att.ini");
  EXPECT_EQ(type.name, "附件");
  EXPECT_EQ(type.filter, "PDF (*.pdf)|*.pdf");
  EXPECT_EQ(type.kind, "ATTACH");
  EXPECT_EQ(type.max_length, 1024u);
  EXPECT_EQ(type.extensions, (std::vector<std::string>{"pdf", "png", "jpg"}));
  EXPECT_EQ(type.local_info_file, "att.ini");
  struct Case {
    const char* path;
    bool allowed;
  } cases[] = {{"C:\\d\\a.PDF", true}, {"a.png", true}, {"a.pdf.exe", false},
               {"pdf", false},         {"a.", false},   {"dir.pdf\\a", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(HasAllowedExtension(type, c.path), c.allowed) << c.path;
  }
  // An entry without colons leaves the later fields empty, so the length is 0 and no extension is
  // allowed.
  EXPECT_EQ(ParseFileType("X", "名称").max_length, 0u);
  EXPECT_TRUE(ParseFileType("X", "名称").extensions.empty());
}

// Pieces hold at most 4096 characters; 4097 needs two, the last holding 1, and empty content
// writes no data section at all.
TEST(ImageFrameTest, PiecesOf4096AtEveryBoundary) {
  struct Case {
    size_t length;
    int pieces;
    size_t last;
  } cases[] = {{0, 0, 0},    {1, 1, 1},       {4095, 1, 4095}, {4096, 1, 4096},
               {4097, 2, 1}, {8192, 2, 4096}, {12288, 3, 4096}};
  for (const Case& c : cases) {
    std::string text(c.length, 'A');
    // The repeating ABCDEFGH pattern makes a misplaced or repeated piece change the joined text.
    for (size_t i = 0; i < text.size(); ++i) text[i] = "ABCDEFGH"[i % 8];
    TIniPlus message;
    PutImageContent(text, message);
    EXPECT_EQ(message.IsSectionExist("$IMGDTA$"), c.pieces > 0) << "length " << c.length;
    EXPECT_EQ(message.GetSectionSize("$IMGDTA$"), c.pieces) << "length " << c.length;
    if (c.pieces > 0) {
      EXPECT_EQ(message.GetField("$IMGDTA$", "YDOCDTA", c.pieces - 1).size(), c.last)
          << "length " << c.length;
    }
    EXPECT_EQ(message.GetField("$IMGCTL$", "YDOCLEN", 0), std::to_string(c.length));
    EXPECT_EQ(message.GetField("$IMGCTL$", "YOFFCNT", 0), "0");
    EXPECT_EQ(message.GetField("$IMGCTL$", "YOFFSET", 0), "0");

    // Through the text form and back, as the message travels.
    TIniPlus received;
    received.LoadStream(message.ToStream(), false);
    // The preset text must be replaced, which the empty case proves by comparing against an empty
    // string.
    std::string joined = "untouched";
    ASSERT_TRUE(TakeImageContent(received, &joined)) << "length " << c.length;
    EXPECT_EQ(joined, text) << "length " << c.length;
  }
}

TEST(ImageFrameTest, ContentShorterThanAnnouncedIsRefused) {
  TIniPlus message;
  PutImageContent(std::string(5000, 'Q'), message);
  // Blanking the second of two pieces leaves 4096 characters against an announced length of 5000.
  message.PutField("$IMGDTA$", "YDOCDTA", "", 1);
  std::string joined;
  EXPECT_FALSE(TakeImageContent(message, &joined));
}

}  // namespace
