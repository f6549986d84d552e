/*
 * Turns the raw fields of a letter-of-credit detail record into display keys that the two page
 * templates show: localized texts for codes, formatted dates, amounts in full, and two multi-line
 * blocks. PrepareAppRecord and PrepareBenfRecord each name their template in "_formatfile", then
 * run PrepareCommonKeys and add their own keys; only the applicant page gets the margin, status,
 * return-flag and bank-term texts. The document and term blocks are HTML joined with "<br>", with
 * every record value escaped inside them, and IsMarkupKey names these two keys.
 */
#include "print/display_keys.h"

#include <vector>

#include "refdata/amount_text.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"
#include "resources/localize.h"
#include "resources/message_format.h"

const char kAppTemplate[] = "OvCredit_App.html";
const char kBenfTemplate[] = "OvCredit_Benf.html";

namespace {

using Lines = std::vector<std::string>;

// The message text of `code` with `params` put in as they stand: a value holding " ;" stays one
// parameter, which the message-key notation could not promise.
std::string Text(const char* code, const std::vector<std::string>& params = {}) {
  MessageKey key;
  key.code = code;
  key.params = params;
  // The format string is the localized text of the code itself, so a missing translation still
  // gives a usable line.
  return FormatMessageText(Localize(code, 0, true), key);
}

// Separators between the parts of one line, in the user's language.
std::string PartSeparator() { return Localize("，"); }
std::string LabelSeparator() { return Localize("："); }

// Empty parts are skipped before separators are added, so optional pieces leave no doubled
// separators. For example, {"a", "", "b"} with "，" gives "a，b", and an all-empty list gives "".
std::string Joined(const Lines& parts, const std::string& separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

std::string Escaped(const Record& record, const char* key) {
  return HtmlEscape(Field(record, key));
}

// Only an exact "Y" gives OVCD152; any other value, empty included, gives OVCD153.
std::string YesNo(const Record& record, const char* key) {
  return Text(Field(record, key) == "Y" ? "OVCD152" : "OVCD153");
}

// The fee label comes first, then the label separator, then OVCD165 for "Y" or OVCD166 otherwise.
std::string FeeText(const Record& record, const char* key) {
  return Text("OVCD163") + LabelSeparator() +
         Text(Field(record, key) == "Y" ? "OVCD165" : "OVCD166");
}

// "Originals: n" and "copies: n" parts, each only when its count is given.
void AddCounts(const Record& record, const char* originals, const char* copies, Lines& parts) {
  if (!Field(record, originals).empty())
    parts.push_back(Text("OVCD160", {Escaped(record, originals)}));
  if (!Field(record, copies).empty()) parts.push_back(Text("OVCD161", {Escaped(record, copies)}));
}

std::string Consignee(const Record& record, const char* key) {
  // An empty consignee yields "", which the caller's Joined then drops.
  return Field(record, key).empty() ? "" : Text("OVCD162", {Escaped(record, key)});
}

std::string TransportLine(const Record& record) {
  const std::string sea = Field(record, "SEA");
  // Only the two known transport codes produce a line; anything else returns "", which
  // DocumentLines drops.
  if (sea != "A" && sea != "B") return "";
  Lines parts = {Text(sea == "A" ? "OVCD158" : "OVCD159")};
  AddCounts(record, "LADINGORIGINAL", "LADINGDUPLICATE", parts);
  parts.push_back(Consignee(record, "LADINGCONSIGNEE"));
  parts.push_back(FeeText(record, "LADINGFEE"));
  return Joined(parts, PartSeparator());
}

std::string RailLine(const Record& record) {
  const std::string rail = Field(record, "RAIL");
  if (rail != "A" && rail != "B") return "";
  // Example from the tests: RAIL "A" with a consignee and RAILFEE "Y" give the kind, the consignee
  // text and the fee text, joined by the part separator.
  return Joined({Text(rail == "A" ? "OVCD167" : "OVCD168"), Consignee(record, "RAILCONSIGNEE"),
                 FeeText(record, "RAILFEE")},
                PartSeparator());
}

// Documents required, one line per document in the order of the application form.
std::string DocumentLines(const Record& record) {
  // Lines that turn out empty are still pushed; the final Joined with "<br>" drops them.
  Lines lines;
  const std::string sep = PartSeparator();
  if (Field(record, "INVOICE") == "Y") lines.push_back(Text("OVCD157"));
  lines.push_back(TransportLine(record));
  if (!Field(record, "AIR").empty()) {
    lines.push_back(
        Joined({Text("OVCD164"), Consignee(record, "AIR"), FeeText(record, "AIRFEE")}, sep));
  }
  lines.push_back(RailLine(record));
  if (!Field(record, "POSTAL").empty()) {
    Lines parts = {Text("OVCD169")};
    AddCounts(record, "POSTALANCE", "POSTALDUP", parts);
    parts.push_back(Consignee(record, "POSTAL"));
    lines.push_back(Joined(parts, sep));
  }
  if (!Field(record, "CARGO").empty()) {
    Lines parts = {Text("OVCD170")};
    AddCounts(record, "CARGOANCE", "CARGODUP", parts);
    parts.push_back(Consignee(record, "CARGO"));
    lines.push_back(Joined(parts, sep));
  }
  if (!Field(record, "INSURANCE").empty()) {
    Lines parts = {Text("OVCD171")};
    // The insured amount is run through ShownAmount before escaping, so it appears in the same
    // form as other amounts.
    AddCounts(record, "INSURANCE", "INSURDUP", parts);
    if (!Field(record, "INSURAMT").empty()) {
      parts.push_back(Text("OVCD172", {HtmlEscape(ShownAmount(Field(record, "INSURAMT")))}));
    }
    if (!Field(record, "INSURTRYE").empty()) {
      parts.push_back(Text("OVCD173", {Escaped(record, "INSURTRYE")}));
    }
    lines.push_back(Joined(parts, sep));
  }
  if (!Field(record, "ENCASEMENT").empty()) {
    // This line is built by concatenation, not Joined, so its separator and trailing text appear
    // even in this fixed shape.
    lines.push_back(Text("OVCD174") + sep + Escaped(record, "ENCASEMENT") + " " + Text("OVCD176"));
  }
  if (!Field(record, "OTHERBILL").empty()) {
    lines.push_back(Text("OVCD175", {Escaped(record, "OTHERBILL")}));
  }
  const std::string joined = Joined(lines, "<br>");
  // When no document is required, a single OVCD000 text stands in for the block.
  return joined.empty() ? Text("OVCD000") : joined;
}

// Other terms: presentation period, tolerances, invoices, remarks.
std::string TermLines(const Record& record) {
  Lines lines;
  // One of the two presentation lines is always pushed, so the terms block is never empty.
  if (!Field(record, "ATDDAYS").empty()) {
    lines.push_back(Text("OVCD180", {Escaped(record, "ATDDAYS")}));
  } else {
    lines.push_back(Text("OVCD181"));
  }
  // The tolerances are the additional-terms block: ADTFLG marks it in drafts, the flags in it
  // mark it in an application built by the form.
  const bool block = Field(record, "ADTFLG") == "Y" || Field(record, "CARGOFLAG") == "Y" ||
                     Field(record, "CRTAMTFLAG") == "Y";
  // An empty UPDOWNFLOAT gives OVCD208 instead of a text with a blank value.
  if (block && Field(record, "CARGOFLAG") == "Y") {
    lines.push_back(Field(record, "UPDOWNFLOAT").empty()
                        ? Text("OVCD208")
                        : Text("OVCD182", {Escaped(record, "UPDOWNFLOAT")}));
  }
  if (block && Field(record, "CRTAMTFLAG") == "Y") {
    const std::string up = Field(record, "UPFLOAT");
    const std::string down = Field(record, "ATDFLOAT");
    // Both bounds together give one combined text. With only one, OVCD207 is followed by that
    // side. With neither, OVCD207 stands alone.
    if (!up.empty() && !down.empty()) {
      lines.push_back(Text("OVCD183", {HtmlEscape(up), HtmlEscape(down)}));
    } else {
      Lines parts = {Text("OVCD207")};
      if (!up.empty()) parts.push_back(Text("OVCD209", {HtmlEscape(up)}));
      if (!down.empty()) parts.push_back(Text("OVCD210", {HtmlEscape(down)}));
      lines.push_back(Joined(parts, PartSeparator()));
    }
  }
  if (Field(record, "INVOICEFLAG") == "Y") lines.push_back(Text("OVCD185"));
  if (!Field(record, "NTC").empty()) lines.push_back(Text("OVCD212", {Escaped(record, "NTC")}));
  return Joined(lines, "<br>");
}

std::string PaymentKind(const std::string& drftim) {
  if (drftim == "NG") return Text("OVCD139");
  if (drftim == "ST") return Text("OVCD140");
  if (drftim == "US") return Text("OVCD141");
  // Any other payment code, empty included, gives an empty display text.
  return "";
}

// The deferral term, written for negotiation and deferred payment only.
std::string DeferralTerm(const Record& record) {
  const std::string drftim = Field(record, "DRFTIM");
  // Only NG and US carry a deferral term; ST and anything else give "".
  if (drftim != "NG" && drftim != "US") return "";
  const std::string type = Field(record, "DFRTYP");
  const std::string days = Field(record, "DRFDAY");
  // Example from the tests: DRFTIM "US", DFRTYP "1" and DRFDAY "30" give the OVCD146 label
  // followed by OVCD143 with 30 inserted.
  if (type == "1") return Text("OVCD146") + Text("OVCD143", {days});
  if (type == "2") return Text("OVCD146") + Text("OVCD144", {days});
  if (type == "3") return Text("OVCD145", {FormatDate(Field(record, "SPCDAT"))});
  return "";
}

std::string ReturnFlagName(const Record& record) {
  std::string name = Field(record, "C_RTNFLG");
  const std::string flag = Field(record, "RTNFLG");
  // An existing C_RTNFLG wins; otherwise a non-empty flag is looked up through g_SysProperty when
  // it is set. If both yield nothing, the raw flag itself is returned.
  if (name.empty() && !flag.empty() && g_SysProperty != nullptr) {
    name = g_SysProperty->GetC_RtnFlg(flag);
  }
  return name.empty() ? flag : name;
}

// A bank named by the terms the submission writes ("ANY BANK", "ISSUING BANK") in words; any
// other name as it stands.
std::string BankTerm(const Record& record, const char* key) {
  const std::string bank = Field(record, key);
  // Only these two exact terms are translated; any other bank name passes through unchanged.
  if (bank == "ANY BANK") return Text("OVCD374");
  if (bank == "ISSUING BANK") return Text("OVCD375");
  return bank;
}

// The amount with currency and words as the detail and the file load give it, else the amount
// alone.
std::string AmountInFull(const Record& record, const char* shown, const char* amount) {
  const std::string full = Field(record, shown);
  // An already-present full text wins; otherwise ShownAmount formats the bare amount.
  return full.empty() ? ShownAmount(Field(record, amount)) : full;
}

// Keys both renderings share.
void PrepareCommonKeys(Record& record) {
  // Only "FT" gives OVCD113; any other issue mode gives OVCD114.
  record["C_ISUMOD"] = Text(Field(record, "ISUMOD") == "FT" ? "OVCD113" : "OVCD114");
  record["C_EPRDAT"] = FormatDate(Field(record, "EPRDAT"));
  record["C_PRTSHP"] = YesNo(record, "PRTSHP");
  record["C_TRNSHP"] = YesNo(record, "TRNSHP");
  record["C_LTTSHP"] = FormatDate(Field(record, "LTTSHP"));
  record["C_DRFTIM"] = PaymentKind(Field(record, "DRFTIM"));
  record["C_DFRTYP"] = DeferralTerm(record);
  record["C_BIL"] = DocumentLines(record);
  record["OTH_BIL"] = TermLines(record);
  // U_TRSAMT is read before it is written, so a value already in the record is kept.
  record["U_TRSAMT"] = AmountInFull(record, "U_TRSAMT", "TRSAMT");
}

}  // namespace

// These two keys hold HTML built from escaped pieces, so they must not be escaped again.
bool IsMarkupKey(const std::string& key) { return key == "C_BIL" || key == "OTH_BIL"; }

// Exactly five characters are replaced. For example, a<b & "c" becomes a&lt;b &amp; &quot;c&quot;.
// The reserve is only a lower bound, since each replacement grows the text.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void PrepareAppRecord(Record& record) {
  record["_formatfile"] = kAppTemplate;
  PrepareCommonKeys(record);
  const std::string margin = Field(record, "MGLAMT");
  // With no margin at all the key holds the OVCD137 text instead of an empty amount.
  record["U_MGLAMT"] =
      margin.empty() ? Text("OVCD137") : AmountInFull(record, "U_MGLAMT", "MGLAMT");
  const std::string presentation = Field(record, "PRDPRS");
  // The all-zero date means no presentation date, so the key is left empty rather than formatted.
  record["C_PRDPRS"] = presentation == "00000000" ? "" : FormatDate(presentation);

  // The name is read before C_RTNFLG is overwritten below. Running this preparation twice on one
  // record would therefore start from the already-combined text.
  const std::string flag_name = ReturnFlagName(record);
  record["U_REQSTS"] =
      Field(record, "REQSTS") == "FIN" ? Text("OVPY236", {flag_name}) : Field(record, "C_REQSTS");
  record["C_RTNNAR"] = Field(record, "RTNNAR");
  std::string flag_text = flag_name;
  // The return date is appended only for flag "B" and only when a date is present.
  if (Field(record, "RTNFLG") == "B" && !Field(record, "RTNDAT").empty()) {
    flag_text += PartSeparator() + FormatDate(Field(record, "RTNDAT"));
  }
  record["C_RTNFLG"] = flag_text;
  // The bank terms the submission fixes, in words.
  record["C_AVLBNK"] = BankTerm(record, "AVLBNK");
  record["C_DRWBNK"] = BankTerm(record, "DRWBNK");
  // An exact "Y" picks the first text of each pair; any other value, empty included, picks the
  // second.
  record["C_TRNFRB"] = Text(Field(record, "TRNFRB") == "Y" ? "OVCD370" : "OVCD371");
  record["C_CONFMT"] = Text(Field(record, "CONFMT") == "Y" ? "OVCD372" : "OVCD373");
}

void PrepareBenfRecord(Record& record) {
  record["_formatfile"] = kBenfTemplate;
  PrepareCommonKeys(record);
  // Beyond the shared keys, the beneficiary page adds only the formatted expected date.
  record["U_EPTDAT"] = FormatDate(Field(record, "EPTDAT"));
}
