// Both containers read texts that arrive from outside (bank answers, host parameter files). A text
// cut short or with one byte damaged must load without a crash, and whatever lay wholly before
// the damage must load as it would from the intact text.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "message/ini.h"
#include "message/ini_plus.h"

namespace {

// Bytes a damaged text is likely to hold: line ends, the syntax of both formats and a lone GBK
// lead byte.
const char kDamageBytes[] = {'\r', '\n', '[', ']', '=', ';', '\x81'};

// A sample text built line by line, remembering where each entry's line (its LF included) ends.
struct Sample {
  struct Entry {
    std::string section;
    int index;
    std::string::size_type end;  // one past the line's LF
  };
  std::string text;
  std::vector<Entry> entries;

  void Header(const std::string& name) {
    text += "[" + name + "]\r\n";
    section_ = name;
    index_ = 0;
  }
  void Line(const std::string& line) {
    text += line + "\r\n";
    entries.push_back({section_, index_++, text.size()});
  }

 private:
  std::string section_;
  int index_ = 0;
};

Sample RecordSetSample() {
  Sample s;
  s.Header("NTQRYLCAZ1");
  s.Line("AMOUNT=1000.00 ;CRTNAM=甲公司 ;REQNBR=0000000001 ;");
  s.Line("AMOUNT=25.50 ;CRTNAM=乙<+Rx7Ytsc/>公司 ;REQNBR=0000000002 ;");
  s.Line("ADDRESS=路<+Nx7Ytsc/>号 ;REQNBR=0000000003 ;");
  s.Header("NTQRYLCAZ2");
  s.Header("NTQRYLCAY1");
  s.Line("CTNDTA=A1 ;TOTAL=3 ;");
  return s;
}

Sample KeyValueSample() {
  Sample s;
  s.Header("SIGNEDPRID");
  s.Line("NTOPRLCA=经办");
  s.Line("NTPRCLCA = 审批 ");
  s.Header("SYSPARAM");
  s.Line("LOGPATH=log");
  s.Line("MSG=一<+Rx7Ytsc/>二");
  return s;
}

// Every (cut length or damaged position, damaged text) pair of `text`.
template <typename Check>
void ForEachDamage(const std::string& text, Check check) {
  for (std::string::size_type n = 0; n <= text.size(); ++n) {
    check("cut at " + std::to_string(n), n, text.substr(0, n));
  }
  for (std::string::size_type p = 0; p < text.size(); ++p) {
    for (char b : kDamageBytes) {
      std::string damaged = text;
      damaged[p] = b;
      check("byte " + std::to_string(p) + " = " + std::to_string(static_cast<unsigned char>(b)),
            p, damaged);
    }
  }
}

TEST(DamagedTextTest, RecordSetKeepsEveryRecordBeforeTheDamage) {
  const Sample sample = RecordSetSample();
  for (bool escape_breaks : {false, true}) {
    TIniPlus whole;
    whole.LoadStream(sample.text, escape_breaks);
    const TIniPlus::Sections& expected = whole.GetSections();
    ForEachDamage(sample.text, [&](const std::string& name, std::string::size_type intact,
                                   const std::string& text) {
      TIniPlus loaded;
      loaded.LoadStream(text, escape_breaks);
      const TIniPlus::Sections& got = loaded.GetSections();
      for (const Sample::Entry& e : sample.entries) {
        if (e.end > intact) continue;
        const auto it = got.find(e.section);
        ASSERT_NE(it, got.end()) << name << " escape=" << escape_breaks << " lost " << e.section;
        ASSERT_GT(it->second.size(), static_cast<size_t>(e.index))
            << name << " escape=" << escape_breaks << " lost " << e.section << "#" << e.index;
        EXPECT_EQ(it->second[e.index], expected.at(e.section)[e.index])
            << name << " escape=" << escape_breaks << " " << e.section << "#" << e.index;
      }
      // What was loaded, written and read again stays as it was written.
      TIniPlus again;
      again.LoadStream(loaded.ToStream(), escape_breaks);
      TIniPlus third;
      third.LoadStream(again.ToStream(), escape_breaks);
      EXPECT_EQ(third.ToStream(), again.ToStream()) << name << " escape=" << escape_breaks;
    });
  }
}

TEST(DamagedTextTest, KeyValueTextKeepsEveryPairBeforeTheDamage) {
  const Sample sample = KeyValueSample();
  using Loader = void (TIni::*)(const std::string&);
  const struct {
    const char* name;
    Loader load;
  } parsers[] = {{"LoadFromStream", &TIni::LoadFromStream}, {"FromString", &TIni::FromString}};
  for (const auto& parser : parsers) {
    TIni whole;
    (whole.*parser.load)(sample.text);
    ForEachDamage(sample.text, [&](const std::string& name, std::string::size_type intact,
                                   const std::string& text) {
      TIni loaded;
      (loaded.*parser.load)(text);
      std::map<std::string, TIni::Pairs> got;
      for (const std::string& section : loaded.ListSection()) {
        got[section] = loaded.GetSection(section);
      }
      for (const Sample::Entry& e : sample.entries) {
        if (e.end > intact) continue;
        const TIni::Pairs& pairs = got[e.section];
        ASSERT_GT(pairs.size(), static_cast<size_t>(e.index))
            << parser.name << " " << name << " lost " << e.section << "#" << e.index;
        EXPECT_EQ(pairs[e.index], whole.GetSection(e.section)[e.index])
            << parser.name << " " << name << " " << e.section << "#" << e.index;
      }
    });
  }
}

}  // namespace
