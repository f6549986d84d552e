/*
 * Tests TIniPlus against what its header promises, mostly by loading a text, reading or editing
 * it, and comparing the ToStream output byte for byte. Table-driven tests put each case through
 * one loop and name the case in any failure message. The longest test applies random edits both to
 * a container and to a plain Sections model, checking after every step that GetSections matches
 * the model and, every 50 steps, that the written text equals what the static record formatter
 * makes of the model. The last test reaches the same text handling through OvIniPlus.
 */
#include "message/ini_plus.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "message/ov_types.h"

namespace {

TIniPlus Loaded(const std::string& text, bool escape_breaks = false) {
  TIniPlus container;
  container.LoadStream(text, escape_breaks);
  return container;
}

// Sections come out in byte-wise name order, so NTQRYRVLY is written before NTQRYRVLZ although it
// was loaded second. Fields come out in key order, so CRTACC precedes CRTNAM. The token in the
// second record reads back as CR LF and is written back as the same token.
TEST(IniPlusTest, WorkedExample) {
  TIniPlus answer = Loaded(
      "[NTQRYRVLZ]\n"
      "CRTNAM=A ;CRTACC=1 ;\n"
      "CRTNAM=B<+Rx7Ytsc/>C ;CRTACC=2 ;\n"
      "[NTQRYRVLY]\n"
      "CLTFLG=Y ;\n");
  // The text ends its lines with a bare LF, yet it still splits into two records.
  EXPECT_EQ(answer.GetSectionSize("NTQRYRVLZ"), 2);
  EXPECT_EQ(answer.GetField("NTQRYRVLZ", "CRTNAM", 1), "B\r\nC");
  EXPECT_EQ(answer.GetField("NTQRYRVLZ", "CRTACC", 0), "1");
  EXPECT_EQ(answer.GetSectionSize("NTQRYRVLY"), 1);
  EXPECT_EQ(answer.ToStream(),
            "[NTQRYRVLY]\r\nCLTFLG=Y ;\r\n"
            "[NTQRYRVLZ]\r\nCRTACC=1 ;CRTNAM=A ;\r\nCRTACC=2 ;CRTNAM=B<+Rx7Ytsc/>C ;\r\n");
}

TEST(IniPlusTest, RecordLineIsWrittenInKeyOrder) {
  TIniPlus request;
  request.PutField("NTBUSMODY", "BUSMOD", "01", 0);
  request.PutField("NTBUSMODY", "BUSCOD", "N1", 0);
  EXPECT_EQ(request.ToStream(), "[NTBUSMODY]\r\nBUSCOD=N1 ;BUSMOD=01 ;\r\n");
}

// A lone CR reads back as CR LF because EscapeValue writes both with the CR LF token. The second
// field L checks that an escaped value does not swallow the field after it.
TEST(IniPlusTest, LineBreaksInValuesSurviveTheRoundTrip) {
  const struct {
    const char* name;
    std::string value;
    std::string read_back;
  } cases[] = {
      {"CR LF", "B\r\nC", "B\r\nC"},
      {"lone LF", "B\nC", "B\nC"},
      {"lone CR", "B\rC", "B\r\nC"},
      {"breaks at both ends", "\r\nB\n", "\r\nB\n"},
      {"empty", "", ""},
      {"Chinese", "中文\r\n地址", "中文\r\n地址"},
  };
  for (const auto& c : cases) {
    for (bool escape_breaks : {false, true}) {
      TIniPlus out;
      out.PutField("S", "K", c.value, 0);
      out.PutField("S", "L", "x", 0);
      // ToStream has already turned the value's breaks into tokens, so the loads with and without
      // escapeBreaks must agree.
      TIniPlus in = Loaded(out.ToStream(), escape_breaks);
      EXPECT_EQ(in.GetField("S", "K", 0), c.read_back) << c.name << " escape=" << escape_breaks;
      EXPECT_EQ(in.GetField("S", "L", 0), "x") << c.name << " escape=" << escape_breaks;
    }
  }
}

// " ;" cuts a field, so in "K=a ;b ;" the piece "b" has no "=" and is dropped. A header with
// nothing after it at the end of the text loads no section. A lone CR does not split a line, so it
// stays in the value and is written as a token. A line holding only " ;" still counts as an empty
// record.
TEST(IniPlusTest, LoadingEdgeCases) {
  const struct {
    const char* name;
    std::string text;
    std::string reloaded;  // ToStream of what was loaded
  } cases[] = {
      {"blank-semicolon cuts a value", "[S]\r\nK=a ;b ;\r\n", "[S]\r\nK=a ;\r\n"},
      {"semicolon alone is kept", "[S]\r\nK=a;b ;\r\n", "[S]\r\nK=a;b ;\r\n"},
      {"equals in value", "[S]\r\nK=a=b ;\r\n", "[S]\r\nK=a=b ;\r\n"},
      {"repeated section replaces", "[S]\r\nK=1 ;\r\n[S]\r\nK=2 ;\r\n", "[S]\r\nK=2 ;\r\n"},
      {"trailing empty header", "[A]\r\nK=V ;\r\n[B]\r\n", "[A]\r\nK=V ;\r\n"},
      {"records before first header", "X=1 ;\r\n[A]\r\nK=V ;\r\n", "[A]\r\nX=1 ;\r\nK=V ;\r\n"},
      {"no header loads nothing", "X=1 ;\r\n", ""},
      {"comments and pieces without equals", "[S]\r\n;x\r\n#y\r\nK=V ;junk ;#Z=1 ;\r\n",
       "[S]\r\nK=V ;\r\n"},
      {"untrimmed names", "[ S ]\r\n K = V  ;\r\n", "[ S ]\r\n K = V  ;\r\n"},
      {"keys out of order, a repeated key keeps its last value", "[S]\r\nB=1 ;A=2 ;B=3 ;\r\n",
       "[S]\r\nA=2 ;B=3 ;\r\n"},
      {"a lone CR inside a value", "[S]\r\nK=a\rb ;L=1 ;\r\n", "[S]\r\nK=a<+Rx7Ytsc/>b ;L=1 ;\r\n"},
      {"a lone CR in a later record", "[S]\r\nK=1 ;\r\nK=a\r ;\r\n",
       "[S]\r\nK=1 ;\r\nK=a<+Rx7Ytsc/> ;\r\n"},
      {"empty record line", "[S]\r\n ;\r\nK=1 ;\r\n", "[S]\r\n ;\r\nK=1 ;\r\n"},
      {"empty text", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Loaded(c.text).ToStream(), c.reloaded) << c.name;
  }
}

// With escapeBreaks the CR LF after "first" neither follows " ;" nor precedes "[", so it becomes a
// token and the value continues. Without it, "second ;L=2 ;" becomes a third record whose "second"
// piece is skipped. The last line has no line break, and its record still loads.
TEST(IniPlusTest, EscapeBreaksJoinsAValueContinuedOnTheNextLine) {
  const std::string text = "[S]\r\nK=first\r\nsecond ;L=2 ;\r\nK=x ;\r\n[T]\r\nM=1 ;";
  TIniPlus joined = Loaded(text, true);
  EXPECT_EQ(joined.GetSectionSize("S"), 2);
  EXPECT_EQ(joined.GetField("S", "K", 0), "first\r\nsecond");
  EXPECT_EQ(joined.GetField("S", "L", 0), "2");
  EXPECT_EQ(joined.GetField("T", "M", 0), "1");

  TIniPlus split = Loaded(text, false);
  EXPECT_EQ(split.GetSectionSize("S"), 3);
}

// The LF after " ;" and the CR LF before "[B]" stay as they are. The LF in "a\nb" becomes the LF
// token and the CR LF in "c\r\nd" becomes the CR LF token. The second call keeps the break before
// "[B]" even though "K=a" lacks its " ;".
TEST(IniPlusTest, ReplaceRetCharKeepsStructuralBreaks) {
  EXPECT_EQ(TIniPlus::ReplaceRetChar("[A]\r\nK=a\nb ;\nL=c\r\nd ;\r\n[B]", "<R>", "<N>"),
            "[A]\r\nK=a<N>b ;\nL=c<R>d ;\r\n[B]");
  EXPECT_EQ(TIniPlus::ReplaceRetChar("K=a\r\n[B]", "<R>", "<N>"), "K=a\r\n[B]");
  EXPECT_EQ(TIniPlus::ReplaceRetChar("", "<R>", "<N>"), "");
}

// Index 5 is past the two existing records, so the field lands in a new record at index 2, not 5.
// Index 1 then exists, so L joins that record and its K stays.
TEST(IniPlusTest, PutFieldBeyondTheEndAppendsOneRecord) {
  TIniPlus container;
  container.PutField("S", "K", "0", 0);
  container.PutField("S", "K", "1", 1);
  container.PutField("S", "K", "V", 5);
  EXPECT_EQ(container.GetSectionSize("S"), 3);
  EXPECT_EQ(container.GetField("S", "K", 2), "V");
  container.PutField("S", "L", "x", 1);
  EXPECT_EQ(container.GetField("S", "L", 1), "x");
  EXPECT_EQ(container.GetField("S", "K", 1), "1");
}

// GetSectionSize and GetField create the sections they read, so both appear as empty headers in
// the text. IsSectionExist creates nothing.
TEST(IniPlusTest, ReadingAMissingSectionCreatesItEmpty) {
  TIniPlus container;
  EXPECT_FALSE(container.IsSectionExist("NTQRYLCAZ1"));
  EXPECT_EQ(container.GetSectionSize("NTQRYLCAZ1"), 0);
  EXPECT_TRUE(container.IsSectionExist("NTQRYLCAZ1"));
  EXPECT_EQ(container.GetField("OTHER", "K", 0), "");
  EXPECT_EQ(container.ToStream(), "[NTQRYLCAZ1]\r\n[OTHER]\r\n");
}

// The fields A and B overwrite the caller's record, while C, absent from the section, stays.
// Indices 1 and -1 are out of range and leave the record untouched.
TEST(IniPlusTest, GetPropertyMergesIntoTheCallersRecord) {
  TIniPlus container = Loaded("[S]\r\nA=1 ;B=2 ;\r\n");
  TIniPlus::Record record = {{"B", "old"}, {"C", "keep"}};
  container.GetProperty(record, "S", 0);
  EXPECT_EQ(record, (TIniPlus::Record{{"A", "1"}, {"B", "2"}, {"C", "keep"}}));
  container.GetProperty(record, "S", 1);
  container.GetProperty(record, "S", -1);
  EXPECT_EQ(record.size(), 3u);
}

// Index 0 replaces the first record, while index 7 is out of range and appends. The empty section
// T is kept and written as a bare header. Adding the container to itself appends each section's
// three records once, giving six.
TEST(IniPlusTest, RecordListOperations) {
  TIniPlus container;
  container.PutProperty("S", {{"A", "1"}}, 0);
  container.PutProperty("S", {{"A", "2"}}, 0);
  container.PutProperty("S", {{"A", "3"}}, 7);
  EXPECT_EQ(container.ToStream(), "[S]\r\nA=2 ;\r\nA=3 ;\r\n");

  TIniPlus page;
  page.SetVecProperty("S", {{{"A", "4"}}});
  page.SetVecProperty("T", {});
  container.Add(page);
  container.Add(container);
  EXPECT_EQ(container.ToStream(),
            "[S]\r\nA=2 ;\r\nA=3 ;\r\nA=4 ;\r\nA=2 ;\r\nA=3 ;\r\nA=4 ;\r\n[T]\r\n");
  EXPECT_EQ(container.ListSectionName(), (std::vector<std::string>{"S", "T"}));
}

// The text of `sections` as the plain record formatter writes it.
std::string Written(const TIniPlus::Sections& sections) {
  // ToString closes every record with " ;" and then CR LF, the record-line form that ToStream
  // writes.
  std::string text;
  for (const auto& [name, records] : sections) {
    text += "[" + name + "]\r\n" + TIniPlus::ToString(records, " ;", "\r\n");
  }
  return text;
}

// Edits of a loaded container, checked against plain records after every step: values are
// replaced, keys inserted inside a record followed by others, records replaced by longer and
// shorter ones, sections replaced and appended, and the store compacted after enough of it. The
// text written is byte for byte what the plain formatter writes of the records, however the
// fields lie in the store.
TEST(IniPlusTest, EditsKeepEveryOtherRecord) {
  // K is stored unescaped as "a\r\nb" and must be written back as the token, like any value set
  // later.
  TIniPlus container = Loaded("[A]\r\nK=a<+Rx7Ytsc/>b ;M=1 ;\r\nK=2 ;\r\n[B]\r\nX=x ;\r\n");
  TIniPlus::Sections model = container.GetSections();
  ASSERT_EQ(model["A"][0]["K"], "a\r\nb");
  // A fixed seed makes the 20000 steps the same on every run, so a failing step number can be
  // reproduced.
  std::mt19937 random(7);
  const std::vector<std::string> sections = {"A", "B", "C"};
  const std::vector<std::string> keys = {"K", "L", "M", "N"};
  for (int step = 0; step < 20000; ++step) {
    const std::string& section = sections[random() % sections.size()];
    const std::string& key = keys[random() % keys.size()];
    // Indices run up to 5, so with few records many puts fall past the end and append.
    const int index = static_cast<int>(random() % 6);
    // Long values make the replaced bytes worth compacting away now and then.
    const std::string value = std::to_string(step) + std::string(random() % 3 * 40, 'v');
    // The model's operator[] creates the section just as GetSectionSize does, so the sizes
    // compared next agree even for a new section.
    TIniPlus::Records& records = model[section];  // both create a missing section empty
    ASSERT_EQ(container.GetSectionSize(section), static_cast<int>(records.size()));
    const bool inside = static_cast<std::size_t>(index) < records.size();
    switch (random() % 5) {
      case 0:
      case 1:
        container.PutField(section, key, value, index);
        if (inside) {
          records[index][key] = value;
        } else {
          records.push_back({{key, value}});
        }
        break;
      case 2: {
        TIniPlus::Record record;
        // The record may end up empty, and then an empty record is put.
        for (std::size_t i = 0; i < random() % 4; ++i) record[keys[random() % keys.size()]] = value;
        container.PutProperty(section, record, index);
        if (inside) {
          records[index] = record;
        } else {
          records.push_back(record);
        }
        break;
      }
      case 3:
        // Cutting a long section back to two records leaves many stored bytes that no field refers
        // to any more.
        if (records.size() > 8) {
          records.resize(2);
          container.SetVecProperty(section, records);
        } else {
          EXPECT_EQ(container.GetVecProperty(section), records);
        }
        break;
      default: {
        TIniPlus page;
        page.PutField(section, key, value, 0);
        container.Add(page);
        records.push_back({{key, value}});
        break;
      }
    }
    ASSERT_EQ(container.GetSections(), model) << "step " << step;
    if (step % 50 == 0) {
      ASSERT_EQ(container.ToStream(), Written(model)) << "step " << step;
    }
  }
  EXPECT_EQ(container.ToStream(), Written(model));
  // Reloading the written text gives back the model, so every edited value survives the round
  // trip.
  EXPECT_EQ(Loaded(container.ToStream()).GetSections(), model);
  EXPECT_TRUE(container.GetVecProperty("none").empty());
  EXPECT_FALSE(container.IsSectionExist("none"));
}

TEST(IniPlusTest, TextHelpers) {
  std::vector<std::string> pieces;
  TIniPlus::ParseString("A=1 ;B=2 ;", " ;", pieces);
  EXPECT_EQ(pieces, (std::vector<std::string>{"A=1", "B=2", ""}));

  TIniPlus::Record record = {{"OLD", "x"}};
  TIniPlus::ParseString("MENU=a ;COMMAND=1 ;COMMAND=2", record, " ;");
  EXPECT_EQ(record, (TIniPlus::Record{{"COMMAND", "2"}, {"MENU", "a"}}));

  EXPECT_EQ(TIniPlus::ToString(record, " ;", false), "COMMAND=2 ;MENU=a");
  EXPECT_EQ(TIniPlus::ToString(record, " ;", true), "COMMAND=2 ;MENU=a ;");
  EXPECT_EQ(TIniPlus::ToString(TIniPlus::Records{record, {{"K", "a\nb"}}}, " ;", "\r\n"),
            "COMMAND=2 ;MENU=a ;\r\nK=a<+Nx7Ytsc/>b ;\r\n");
}

// Each record line is "CRTACC=1234567890 ;" (19 bytes) plus "CRTNAM=" with 40 x and " ;" (49) plus
// CR LF (2), so 70 bytes. That gives 1,400,000 bytes for 20000 records, plus 13 for the header.
TEST(IniPlusTest, LargeAnswerIsWrittenWhole) {
  TIniPlus container;
  TIniPlus::Records records(20000, {{"CRTNAM", std::string(40, 'x')}, {"CRTACC", "1234567890"}});
  container.SetVecProperty("NTQRYRVLZ", records);
  const std::string text = container.ToStream();
  TIniPlus reloaded = Loaded(text);
  EXPECT_EQ(reloaded.GetSectionSize("NTQRYRVLZ"), 20000);
  EXPECT_EQ(reloaded.ToStream(), text);
}

// LoadText decodes the token into CR LF, ToText writes it back unchanged, and Clear leaves an
// empty text. Copying a TIniPlus into the message and back must reproduce its text.
TEST(OvIniPlusTest, TextOperationsThroughTheBaseInterface) {
  std::unique_ptr<OvIniPlus> message = std::make_unique<OvIniPlus>();
  message->LoadText("[S]\r\nK=a<+Rx7Ytsc/>b ;L=2 ;\r\n", false);
  ASSERT_EQ(message->GetSections().count("S"), 1u);
  EXPECT_EQ(message->GetSections().at("S").at(0).at("K"), "a\r\nb");
  EXPECT_EQ(message->ToText(), "[S]\r\nK=a<+Rx7Ytsc/>b ;L=2 ;\r\n");
  message->Clear();
  EXPECT_EQ(message->ToText(), "");

  TIniPlus own;
  own.PutField("S", "K", "v", 0);
  CopyFromIniPlus(own, *message);
  TIniPlus back;
  CopyToIniPlus(*message, back);
  EXPECT_EQ(back.ToStream(), own.ToStream());
}

}  // namespace
