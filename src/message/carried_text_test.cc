// Each text notation refuses on writing what it cannot carry, and carries everything else
// unchanged.
#include "message/carried_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/ov_exception.h"
#include "message/ini.h"
#include "message/ini_plus.h"
#include "message/properties.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// One notation: `write` puts the field (key, value) beside the field Z=z and writes the text;
// `read` reads it back with each of the notation's readers, one list of fields per reader.
struct Notation {
  const char* name;
  std::function<std::string(const std::string& key, const std::string& value)> write;
  std::function<std::vector<Fields>(const std::string& text)> read;
};

// Both PutField calls target record 0: the first finds no records and pushes record 0 holding only
// `key`, the second inserts Z at its sorted place in that record.
const Notation kRecordSet = {"record set (TIniPlus)",
                             [](const std::string& key, const std::string& value) {
                               TIniPlus out;
                               out.PutField("S", key, value, 0);
                               out.PutField("S", "Z", "z", 0);
                               return out.ToStream();
                             },
                             [](const std::string& text) {
                               std::vector<Fields> read;
                               // Each load mode gets a fresh container, so a value must come back
                               // unchanged both with and without escape_breaks.
                               for (bool escape_breaks : {false, true}) {
                                 TIniPlus in;
                                 in.LoadStream(text, escape_breaks);
                                 TIniPlus::Record record;
                                 // GetProperty leaves `record` empty when record 0 is missing, so
                                 // a lost record compares as an empty list.
                                 in.GetProperty(record, "S", 0);
                                 read.emplace_back(record.begin(), record.end());
                               }
                               return read;
                             }};

const Notation kKeyValue = {
    "key/value (TIni)",
    [](const std::string& key, const std::string& value) {
      TIni out;
      out.WriteProperty("S", key, value);
      out.WriteProperty("S", "Z", "z");
      return out.ToString();
    },
    [](const std::string& text) {
      // Both parsers: the strict one turns escape tokens into line breaks.
      TIni lines;
      lines.LoadFromStream(text);
      TIni strict;
      strict.FromString(text);
      // One list per parser; GetSection creates S empty when a parser found none, so a lost
      // section compares as empty.
      return std::vector<Fields>{lines.GetSection("S"), strict.GetSection("S")};
    }};

// Flat, with no section, and read by one reader only.
const Notation kProperties = {"flat key/value (TProperties)",
                              [](const std::string& key, const std::string& value) {
                                TProperties out;
                                out.AddProperty(key, value);
                                out.AddProperty("Z", "z");
                                return out.ToString();
                              },
                              [](const std::string& text) {
                                TProperties in;
                                Fields fields;
                                // A false return leaves `fields` empty, so the round trip fails on
                                // comparison.
                                if (in.LoadFromStream(text.data(), static_cast<int>(text.size()))) {
                                  for (int i = 0; i < in.GetSize(); ++i)
                                    fields.emplace_back(in.GetKey(i), in.GetProperty(i));
                                }
                                return std::vector<Fields>{fields};
                              }};

// The message of an EOvException, or "" when `action` returns normally; other exception types
// leave the test as failures.
std::string RaisedBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const EOvException& e) {
    return e.Message();
  }
  return "";
}

// The message is "OVMF150  ;" followed by the key passed, even when the fault lies in the value;
// Z=z round-trips in every notation, so the refusal comes from the case's own pair.
TEST(CarriedTextTest, WritersRefuseWhatTheirNotationCannotCarry) {
  const struct {
    const Notation& notation;
    const char* separator;
    std::string key;
    std::string value;
  } cases[] = {
      {kRecordSet, "field separator in the value", "PRCTXT", "同意 ;REQNBR=LC20240101000004"},
      {kRecordSet, "field separator at the value's end", "PRCTXT", "x ;"},
      {kRecordSet, "CR LF token in the value", "CRTNAM", "A<+Rx7Ytsc/>B"},
      {kRecordSet, "LF token in the value", "CRTNAM", "A<+Nx7Ytsc/>B"},
      {kRecordSet, "field separator in the key", "A ;B", "v"},
      {kRecordSet, "\"=\" in the key", "A=B", "v"},
      {kRecordSet, "comment mark leading the key", ";A", "v"},
      {kRecordSet, "header mark leading the key", "#A", "v"},
      {kKeyValue, "CR LF in the value", "K", "a\r\nb"},
      {kKeyValue, "lone LF in the value", "K", "a\nb"},
      {kKeyValue, "CR at the value's end", "K", "a\r"},
      {kKeyValue, "CR LF token in the value", "K", "a<+Rx7Ytsc/>b"},
      {kKeyValue, "LF token in the value", "K", "a<+Nx7Ytsc/>b"},
      {kKeyValue, "\"=\" in the key", "A=B", "v"},
      {kKeyValue, "line break in the key", "A\r\nB", "v"},
      {kKeyValue, "comment mark leading the key", " ;A", "v"},
      {kKeyValue, "header mark leading the key", "[A", "v]"},
      {kProperties, "LF in the value", "K", "a\nb"},
      {kProperties, "CR in the value", "K", "a\rb"},
      {kProperties, "\"=\" in the key", "A=B", "v"},
      {kProperties, "line break in the key", "A\nB", "v"},
      {kProperties, "comment mark leading the key", "#A", "v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.notation.name) + ", " + c.separator);
    // The written text is discarded; only what was raised matters.
    EXPECT_EQ(RaisedBy([&] { c.notation.write(c.key, c.value); }), "OVMF150  ;" + c.key);
  }
}

// "x " for the record set is written as "K=x  ;Z=z ;": the reader cuts at the blank right before
// ";", index 4, so the value keeps its own blank, whereas "x ;" in the refusal test would be cut
// inside the value.
TEST(CarriedTextTest, ValuesWithoutSeparatorsRoundTripUnchanged) {
  const struct {
    const Notation& notation;
    const char* name;
    std::string value;
  } cases[] = {
      {kRecordSet, "semicolon without a blank", "x;REQNBR=1"},
      {kRecordSet, "blank after the semicolon", "x; y"},
      {kRecordSet, "blank at the end", "x "},
      {kRecordSet, "semicolon at the end", "x;"},
      {kRecordSet, "line breaks", "a\r\nb\nc"},
      {kRecordSet, "token halves", "<+Rx7Ytsc/ sc/>"},
      {kRecordSet, "\"=\" and Chinese", "a=b；中文"},
      {kRecordSet, "empty", ""},
      {kKeyValue, "record-set separator", "a ;b"},
      {kKeyValue, "\"=\" in the value", "a=b"},
      {kKeyValue, "lone CR inside", "a\rb"},
      {kKeyValue, "token halves", "<+Nx7Ytsc/ sc/>"},
      {kKeyValue, "Chinese", "中文；地址"},
      {kProperties, "record-set separator", "a ;b"},
      {kProperties, "escape tokens", "<+Rx7Ytsc/><+Nx7Ytsc/>"},
      {kProperties, "blanks and \"=\"", " a=b "},
      {kProperties, "empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.notation.name) + ", " + c.name);
    std::string text;
    // ASSERT ends the case on a refusal, so no reader sees the text of an aborted write.
    ASSERT_EQ(RaisedBy([&] { text = c.notation.write("K", c.value); }), "");
    // K sorts before Z, so this order matches both the writers' insertion order and the record
    // set's key order.
    const Fields expected = {{"K", c.value}, {"Z", "z"}};
    // Two lists for the record set and TIni notations, one for TProperties; every one must match.
    for (const Fields& read : c.notation.read(text)) EXPECT_EQ(read, expected);
  }
}

}  // namespace
