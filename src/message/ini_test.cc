/*
 * Checks TIni's two readers, LoadFromStream line by line and FromString strictly, against each
 * other and against the CRLF text that ToString writes. A shared sample and a table of small
 * inputs go through both readers. When the writer raises, Written still dumps every parsed pair,
 * so the two readers' results can be compared. Further cases pin down ParsePairStr's key/value
 * split, ParseVecPair's appending, section bookkeeping, the property writers, byte-wise section
 * order and the blank-only trimming helpers.
 */
#include "message/ini.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/ov_exception.h"

namespace {

// Packs several edge cases into one text: a comment, blanks around a key and a value, a repeated
// key, a repeated header, and a last line with no equals sign and no newline.
const char kWorkedExample[] =
    "; comment\n"
    "[SYSPARAM]\n"
    " LOGPATH = log \n"
    "MAXSIZE=1024\n"
    "MAXSIZE=2048\n"
    "[SYSPARAM]\n"
    "ERRTXT";

TEST(IniTest, WorkedExampleWithLineParser) {
  TIni ini;
  ini.LoadFromStream(kWorkedExample);
  // The line reader merges both [SYSPARAM] blocks in order and keeps both MAXSIZE pairs. It turns
  // the unterminated ERRTXT line into a pair with an empty key.
  const TIni::Pairs expected = {
      {"LOGPATH", "log"}, {"MAXSIZE", "1024"}, {"MAXSIZE", "2048"}, {"", "ERRTXT"}};
  EXPECT_EQ(ini.GetSize(), 1);
  EXPECT_EQ(ini.GetSection("SYSPARAM"), expected);
  // GetProperty answers the first MAXSIZE, while the property view of the section ends up holding
  // the later value, 2048.
  EXPECT_EQ(ini.GetProperty("SYSPARAM", "MAXSIZE"), "1024");
  EXPECT_EQ(ini.GetSectionAsProperty("SYSPARAM")["MAXSIZE"], "2048");
  // Each pair is written back as key=value plus CRLF, so the empty-keyed pair comes out as
  // "=ERRTXT".
  EXPECT_EQ(ini.ToString(),
            "[SYSPARAM]\r\nLOGPATH=log\r\nMAXSIZE=1024\r\nMAXSIZE=2048\r\n=ERRTXT\r\n");
}

TEST(IniTest, WorkedExampleWithStrictParserKeepsLastBlock) {
  TIni ini;
  ini.FromString(kWorkedExample);
  // The strict reader keeps only the last [SYSPARAM] block, and that block yields a single pair
  // whose key and value are both empty.
  const TIni::Pairs expected = {{"", ""}};
  EXPECT_EQ(ini.GetSize(), 1);
  EXPECT_EQ(ini.GetSection("SYSPARAM"), expected);
}

// One input text, plus what Written gives after each reader; the name labels failures.
struct ParseCase {
  const char* name;
  std::string text;
  std::string by_lines;   // Written after LoadFromStream
  std::string by_strict;  // Written after FromString
};

// ToString of `ini`; when the writer refuses, "!" + its message + ":" and every pair as
// "section/key=value|", so what was parsed is still compared.
std::string Written(const TIni& ini) {
  try {
    return ini.ToString();
  } catch (const EOvException& e) {
    // The dump reads values through GetProperty, which answers the first value of a repeated key
    // each time it is asked.
    std::string dump = "!" + e.Message() + ":";
    for (const std::string& section : ini.ListSection()) {
      for (const std::string& key : ini.ListKey(section))
        dump += section + "/" + key + "=" + ini.GetProperty(section, key) + "|";
    }
    return dump;
  }
}

TEST(IniTest, ParsersAgreeAndDifferAsDocumented) {
  // Each row gives the name, the input, the text expected after LoadFromStream and the text
  // expected after FromString. Rows whose last two columns differ are where the readers diverge:
  // for example, a repeated section is merged by the line reader but replaced by the strict one.
  const ParseCase cases[] = {
      {"blanks trimmed", "[A]\r\nK = V \r\n", "[A]\r\nK=V\r\n", "[A]\r\nK=V\r\n"},
      {"tab stays in value", "[A]\r\nK =\tV\r\n", "[A]\r\nK=\tV\r\n", "[A]\r\nK=\tV\r\n"},
      {"cut at first equals", "[A]\r\nK=a=b\r\n", "[A]\r\nK=a=b\r\n", "[A]\r\nK=a=b\r\n"},
      {"lines before first header", "X=1\r\nY=2\r\n[A]\r\nK=V\r\n", "[A]\r\nK=V\r\n",
       "[A]\r\nK=V\r\n"},
      {"header without lines", "[A]\r\n[B]\r\nK=V\r\n", "[B]\r\nK=V\r\n", "[A]\r\n[B]\r\nK=V\r\n"},
      {"repeated section", "[A]\r\nK=1\r\n[A]\r\nK=2\r\n", "[A]\r\nK=1\r\nK=2\r\n",
       "[A]\r\nK=2\r\n"},
      {"blanks around header name", "[ X ]\r\nK=V", "[X]\r\nK=V\r\n", "[ X ]\r\nK=V\r\n"},
      // The line parser keeps the tokens, which the writer then refuses: the strict parser would
      // read them as line breaks.
      {"escape token", "[A]\r\nK=a<+Rx7Ytsc/>b<+Nx7Ytsc/>c\r\n",
       "!OVMF150  ;K:A/K=a<+Rx7Ytsc/>b<+Nx7Ytsc/>c|", "!OVMF150  ;K:A/K=a\r\nb\nc|"},
      {"comments", "[A]\r\n;c=1\r\n#d=2\r\n\t# e=3\r\nK=V\r\n", "[A]\r\n\t# e=3\r\nK=V\r\n",
       "[A]\r\nK=V\r\n"},
      {"empty text", "", "", ""},
      {"last header without newline", "[A]\nK=V\n[B]", "[A]\r\nK=V\r\n", "[A]\r\nK=V\r\n[B]\r\n"},
      {"single-byte last line", "[A]\nK=V\nX", "[A]\r\nK=V\r\n=X\r\n", "[A]\r\nK=V\r\n"},
      {"trailing CR on unterminated last line", "[A]\nK=V\r", "[A]\r\nK=V\r\n",
       "!OVMF150  ;K:A/K=V\r|"},
      {"text after closing bracket", "[A] x\nK=V\n", "", ""},
      {"last bracket closes the header", "[A]b]\nK=V\n", "[A]b]\r\nK=V\r\n", "[A]b]\r\nK=V\r\n"},
      {"Chinese value", "[A]\r\nNAME = 示范银行 \r\n", "[A]\r\nNAME=示范银行\r\n",
       "[A]\r\nNAME=示范银行\r\n"},
  };
  // Both readers get fresh containers for each row, so nothing carries over between cases.
  for (const ParseCase& c : cases) {
    TIni by_lines;
    by_lines.LoadFromStream(c.text);
    EXPECT_EQ(Written(by_lines), c.by_lines) << c.name;
    TIni strict;
    strict.FromString(c.text);
    EXPECT_EQ(Written(strict), c.by_strict) << c.name;
  }
}

TEST(IniTest, ParsePairStrGrammar) {
  const struct {
    const char* line;
    const char* key;
    const char* value;
  } cases[] = {
      {"", "", ""},
      {"no equals", "", ""},
      {"  K  =  V  ", "K", "V"},
      {"K=   ", "K", ""},
      {"K=a=b", "K", "a=b"},
      {"K=\tV\r", "K", "\tV\r"},
      {"K=a<+Rx7Ytsc/>b", "K", "a\r\nb"},
      {"K=a<+Nx7Ytsc/>b", "K", "a\nb"},
  };
  // The cases show the split: blanks are trimmed around key and value, the cut is at the first
  // "=", tab and CR are kept, a line with no "=" gives an empty pair, and the two escape tokens
  // become line breaks.
  TIni ini;
  for (const auto& c : cases) {
    const TIni::Pair pair = ini.ParsePairStr(c.line);
    EXPECT_EQ(pair.first, c.key) << c.line;
    EXPECT_EQ(pair.second, c.value) << c.line;
  }
}

TEST(IniTest, ParseVecPairAppendsEmptyPairForLineWithoutEquals) {
  TIni ini;
  TIni::Pairs pairs = {{"OLD", "1"}};
  // The earlier pair stays in front. "noequals" appends an empty pair, while ";c" and the
  // unterminated last line "Z" add nothing.
  ini.ParseVecPair("  K=V\r\nnoequals\n;c\nZ", pairs);
  const TIni::Pairs expected = {{"OLD", "1"}, {"K", "V"}, {"", ""}};
  EXPECT_EQ(pairs, expected);
}

TEST(IniTest, EmptySectionExistsButIsNotReportedAsHavingContent) {
  TIni ini;
  EXPECT_FALSE(ini.HasSection("S"));
  // GetSection on a missing name creates that section empty. The size becomes 1, yet HasSection
  // stays false until a pair exists, and the writer still emits the header.
  EXPECT_TRUE(ini.GetSection("S").empty());
  EXPECT_EQ(ini.GetSize(), 1);
  EXPECT_FALSE(ini.HasSection("S"));
  EXPECT_EQ(ini.ToString(), "[S]\r\n");
  ini.WriteProperty("S", "K", "V");
  EXPECT_TRUE(ini.HasSection("S"));
}

TEST(IniTest, WritingPairs) {
  TIni ini;
  // AddSection parses each string as a pair, so "L = 3" is stored trimmed.
  ini.AddSection("S", {"K=1", "K=2", "L = 3"});
  // WriteProperty replaces only the first K; a missing key such as M is appended at the end.
  ini.WriteProperty("S", "K", "9");
  ini.WriteProperty("S", "M", "4");
  EXPECT_EQ(ini.ToString(), "[S]\r\nK=9\r\nK=2\r\nL=3\r\nM=4\r\n");
  // GetKey searches by value and answers "" when no pair matches.
  EXPECT_EQ(ini.GetKey("S", "3"), "L");
  EXPECT_EQ(ini.GetKey("S", "missing"), "");
  EXPECT_TRUE(ini.ContainsKey("S", "M"));
  EXPECT_FALSE(ini.ContainsKey("T", "M"));
  EXPECT_EQ(ini.ListKey("S"), (std::vector<std::string>{"K", "K", "L", "M"}));

  // The map's pairs are appended in its own key order, A before B.
  ini.AddProperty("S", std::map<std::string, std::string>{{"B", "b"}, {"A", "a"}});
  EXPECT_EQ(ini.ListKey("S"), (std::vector<std::string>{"K", "K", "L", "M", "A", "B"}));
  // The map form of WriteProperty replaces the whole section.
  ini.WriteProperty("S", std::map<std::string, std::string>{{"Z", "z"}});
  EXPECT_EQ(ini.ToString(), "[S]\r\nZ=z\r\n");
}

TEST(IniTest, SectionsFollowByteOrderNotSourceOrder) {
  TIni ini;
  // Sections are ordered by bytes, so uppercase sorts before lowercase: B, BA, b.
  ini.LoadFromStream("[b]\nK=1\n[B]\nK=2\n[BA]\nK=3\n");
  EXPECT_EQ(ini.ListSection(), (std::vector<std::string>{"B", "BA", "b"}));
  EXPECT_EQ(ini.GetSectionName(1), "BA");
  // Indexes outside 0..size-1 answer "".
  EXPECT_EQ(ini.GetSectionName(3), "");
  EXPECT_EQ(ini.GetSectionName(-1), "");
  ini.Clear();
  EXPECT_EQ(ini.GetSize(), 0);
}

TEST(IniTest, TrimTouchesBlanksOnly) {
  EXPECT_EQ(TIni::Trim("  a b  "), "a b");
  // Only spaces are trimmed; tab, CR and LF stay.
  EXPECT_EQ(TIni::Trim("\ta\r\n"), "\ta\r\n");
  EXPECT_EQ(TIni::TrimLeft("  a "), "a ");
  EXPECT_EQ(TIni::TrimRight("  a "), "  a");
  EXPECT_EQ(TIni::Trim("   "), "");
}

}  // namespace
