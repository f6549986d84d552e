/*
 * Holds the table of checks an application must pass before it is submitted, and the search that
 * finds the first one it fails. Each row pairs a number, message code, page and focus control with
 * a plain function pointer that answers whether the input fails. FirstFailingCheck walks the rows
 * in table order and stops at the first failing row numbered `first_number` or later. The small
 * helpers here give the shared meaning of "empty", "before" and "an amount that holds". The macros
 * at the end of the namespace build those function pointers for the common cases.
 */
#include "credit/submission_checks.h"

#include <exception>

#include "beneficiary/beneficiary_book.h"
#include "credit/application_faults.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"

namespace {

using Input = ApplicationInput;

// A control is empty only when Text gives it no characters.
bool Empty(const Input& in, const char* control) { return in.Text(control).empty(); }

// True when `date` is a calendar date before `limit`; a text that is no date counts as before,
// so it fails the check. Valid "yyyymmdd" texts order as the days they name.
bool Before(const std::string& date, const std::string& limit) {
  // A text that is not a date answers true, so a check that compares it fails rather than letting
  // it pass.
  if (!IsDate(date)) return true;
  // When the limit itself is no date, nothing is before it and the check passes. Same-length
  // "yyyymmdd" texts compare character by character in calendar order.
  return IsDate(limit) && date < limit;
}

// Fails when the margin exceeds the amount. An empty margin counts as "0". For example, a margin
// of "150.00" against an amount of "100.00" compares above zero, so OVCD057 is reported.
bool MarginAboveAmount(const Input& in, const std::string&) {
  std::string margin = in.Text("SEAMEd");
  try {
    // If either text cannot be compared, the check fails rather than raises, because
    // FirstFailingCheck promises never to raise.
    return CompareAmounts(margin.empty() ? "0" : margin, in.Text("AMTSEd")) > 0;
  } catch (const std::exception&) {
    return true;
  }
}

// An amount above zero (or, with `allow_zero`, not below it). The exit check has already refused
// a text that is no amount; one that still reads as none fails.
bool AmountHolds(const std::string& amount, bool allow_zero) {
  // The sign decides the result. For example, "0.00" gives sign 0, which holds only with
  // `allow_zero`, and "-5.00" gives a negative sign, which never holds.
  try {
    int sign = CompareAmounts(amount, "0");
    return allow_zero ? sign >= 0 : sign > 0;
  } catch (const std::exception&) {
    // An amount that cannot be read never holds, so the check that asks fails.
    return false;
  }
}

// Fails only when none of boxes 1 to 9 is checked. The other boxes are not counted.
bool NoDocumentChosen(const Input& in, const std::string&) {
  for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                          "CheckBox6", "CheckBox7", "CheckBox8", "CheckBox9"}) {
    if (in.Checked(box)) return false;
  }
  return true;
}

bool ToleranceMissing(const Input& in, const std::string&) {
  // The tolerance edits matter only when one of the two tolerance boxes is checked.
  if (!in.Checked("CheckBox11") && !in.Checked("OvCheckBox1")) return false;
  for (const char* edit : {"FloatEd", "edUpFloat", "edDownFloat"}) {
    // A disabled edit may stay empty. Only an enabled, empty edit fails the check.
    if (in.Enabled(edit) && Empty(in, edit)) return true;
  }
  return false;
}

// A box's field: fails when the box is checked and the field is empty.
#define BOX_FIELD(box, field) \
  [](const Input& in, const std::string&) { return in.Checked(box) && Empty(in, field); }
// Both macros expand to captureless lambdas, which convert to the `fails` function pointer. A
// capture would not convert, so the field name is part of each expansion.
#define EMPTY(field) [](const Input& in, const std::string&) { return Empty(in, field); }

}  // namespace

// Rows sharing a number are tried in the order written. So an empty amount reports OVCD055 before
// OVCD334 would judge it. A negative margin reports OVCD335 before the comparison with the amount.
// A missing city reports OVCD051 before OVCD332.
const SubmissionCheck kSubmissionChecks[] = {
    {1, "OVCD080", "proposerSht", "ModAlsCbx", EMPTY("ModAlsCbx")},
    {1, "OVCD333", "proposerSht", "YurRefEd", EMPTY("YurRefEd")},
    {2, "OVCD081", "proposerSht", "EptDatEd", EMPTY("EptDatEd")},
    {3, "OVCD082", "proposerSht", "EptDatEd",
     [](const Input& in, const std::string& today) { return Before(in.Text("EptDatEd"), today); }},
    {4, "OVCD036", "proposerSht", "ValidDateEd", EMPTY("ValidDateEd")},
    {5, "OVCD037", "transportSht", "LastDateEd", EMPTY("LastDateEd")},
    {6, "OVCD215", "proposerSht", "ValidDateEd",
     [](const Input& in, const std::string& today) {
       // An empty validity date has already failed row 4, so this row sees only non-empty texts.
       // The same holds for the last shipment date and row 5.
       return Before(in.Text("ValidDateEd"), today);
     }},
    {7, "OVCD040", "transportSht", "LastDateEd",
     [](const Input& in, const std::string& today) {
       return Before(in.Text("LastDateEd"), today);
     }},
    {8, "OVCD041", "transportSht", "BillDateEd",
     [](const Input& in, const std::string&) {
       // The bill date is checked only when given. It fails when it is earlier than the last
       // shipment date, or when it is not a date.
       return !Empty(in, "BillDateEd") && Before(in.Text("BillDateEd"), in.Text("LastDateEd"));
     }},
    {9, "OVCD042", "proposerSht", "ValidDateEd",
     [](const Input& in, const std::string&) {
       // Also applies only when a bill date is given. The validity date must not be earlier than
       // it.
       return !Empty(in, "BillDateEd") && Before(in.Text("ValidDateEd"), in.Text("BillDateEd"));
     }},
    {10, "OVCD043", "transportSht", "SpecialDateEd",
     [](const Input& in, const std::string& today) {
       std::string date = in.Text("SpecialDateEd");
       // A special date is optional. When given, it fails if it is before today, or if the
       // validity date is before it, that is, if it is later than the validity date.
       return !date.empty() && (Before(date, today) || Before(in.Text("ValidDateEd"), date));
     }},
    {11, "OVCD044", "proposerSht", "ValidAddrEd", EMPTY("ValidAddrEd")},
    {12, "OVCD045", "proposerSht", "AAddrEd", EMPTY("AAddrEd")},
    {13, "OVCD046", "proposerSht", "AAccountCbx", EMPTY("AAccountCbx")},
    {14, "OVCD047", "proposerSht", "BNameEd", EMPTY("BNameEd")},
    {15, "OVCD048", "proposerSht", "BAccountEd", EMPTY("BAccountEd")},
    {16, "OVCD049", "proposerSht", "BAccountEd",
     [](const Input& in, const std::string&) { return !IsDigits(in.Text("BAccountEd")); }},
    {17, "OVCD050", "proposerSht", "BBankEd", EMPTY("BBankEd")},
    {18, "OVCD051", "proposerSht", "BCtyCbx",
     [](const Input& in, const std::string&) {
       // An empty province needs no city.
       return !in.Text("BPvcCbx").empty() && ProvinceNeedsCity(in.Text("BPvcCbx")) &&
              Empty(in, "BCtyCbx");
     }},
    {18, "OVCD332", "proposerSht", "BCtyCbx",
     [](const Input& in, const std::string&) {
       // Checked whether or not the province is empty. The result rests entirely on
       // CityNotOfProvince.
       return CityNotOfProvince(in.Text("BPvcCbx"), in.Text("BCtyCbx"));
     }},
    {19, "OVCD052", "transportSht", "BeginAddrEd", EMPTY("BeginAddrEd")},
    {20, "OVCD053", "transportSht", "EndAddrEd", EMPTY("EndAddrEd")},
    {21, "OVCD054", "transportSht", "ConNoEd", EMPTY("ConNoEd")},
    {22, "OVCD055", "transportSht", "AMTSEd", EMPTY("AMTSEd")},
    {22, "OVCD334", "transportSht", "AMTSEd",
     [](const Input& in, const std::string&) { return !AmountHolds(in.Text("AMTSEd"), false); }},
    {23, "OVCD335", "transportSht", "SEAMEd",
     [](const Input& in, const std::string&) {
       // An empty margin passes here and counts as "0" in the next row. Zero is allowed, a
       // negative margin is not.
       return !Empty(in, "SEAMEd") && !AmountHolds(in.Text("SEAMEd"), true);
     }},
    {23, "OVCD057", "transportSht", "SEAMEd", MarginAboveAmount},
    {24, "OVCD214", "transportSht", "DescribleMo", EMPTY("DescribleMo")},
    {25, "OVCD058", "transportSht", "",
     [](const Input& in, const std::string&) {
       // Choosing the delay option needs at least one of the three delay or special-date fields.
       return in.Checked("DelayRbt") && Empty(in, "BillDelayEd") && Empty(in, "BillSubmitEd") &&
              Empty(in, "SpecialDateEd");
     }},
    {26, "OVCD059", "BillSht", "LadingOriginalEd", BOX_FIELD("CheckBox2", "LadingOriginalEd")},
    {26, "OVCD060", "BillSht", "LadingDuplicateEd", BOX_FIELD("CheckBox2", "LadingDuplicateEd")},
    {26, "OVCD061", "BillSht", "LadingConsigneeEd", BOX_FIELD("CheckBox2", "LadingConsigneeEd")},
    {27, "OVCD062", "BillSht", "AirConsigneeEd", BOX_FIELD("CheckBox3", "AirConsigneeEd")},
    {28, "OVCD063", "BillSht", "RailConsigneeEd", BOX_FIELD("CheckBox4", "RailConsigneeEd")},
    {29, "OVCD064", "BillSht", "PostalConsigneeEd", BOX_FIELD("CheckBox5", "PostalConsigneeEd")},
    {29, "STF0027", "BillSht", "edOriginaMail", BOX_FIELD("CheckBox5", "edOriginaMail")},
    {29, "STF0028", "BillSht", "edDuplicateMail", BOX_FIELD("CheckBox5", "edDuplicateMail")},
    {30, "OVCD065", "BillSht", "cargoConsigneeEd", BOX_FIELD("CheckBox6", "cargoConsigneeEd")},
    {30, "STF0029", "BillSht", "edOriginaCargo", BOX_FIELD("CheckBox6", "edOriginaCargo")},
    {30, "STF0030", "BillSht", "edDuplicateCargo", BOX_FIELD("CheckBox6", "edDuplicateCargo")},
    {31, "OVCD066", "BillSht", "insuranceOriginalEd",
     BOX_FIELD("CheckBox7", "insuranceOriginalEd")},
    {31, "OVCD067", "BillSht", "insuranceDuplicateEd",
     BOX_FIELD("CheckBox7", "insuranceDuplicateEd")},
    {31, "OVCD068", "BillSht", "insuranceAmtEd", BOX_FIELD("CheckBox7", "insuranceAmtEd")},
    {31, "OVCD336", "BillSht", "insuranceAmtEd",
     [](const Input& in, const std::string&) {
       // Follows OVCD068, so an empty insured amount reports emptiness first. This row catches
       // zero, negative and unreadable amounts.
       return in.Checked("CheckBox7") && !AmountHolds(in.Text("insuranceAmtEd"), false);
     }},
    {31, "OVCD069", "BillSht", "insuranceTypeEd", BOX_FIELD("CheckBox7", "insuranceTypeEd")},
    {32, "OVCD070", "BillSht", "encasementEd", BOX_FIELD("CheckBox8", "encasementEd")},
    {33, "OVCD071", "BillSht", "OtherBillEd", BOX_FIELD("CheckBox9", "OtherBillEd")},
    {34, "OVCD072", "BillSht", "", NoDocumentChosen},
    {35, "OVCD073", "BillSht", "DaysEd", BOX_FIELD("CheckBox10", "DaysEd")},
    {36, "OVCD074", "BillSht", "", ToleranceMissing},
    {37, "OVCD075", "BillSht", "OtherEd", BOX_FIELD("CheckBox12", "OtherEd")},
    {38, "OVCD076", "BillSht", "OtherEd",
     [](const Input& in, const std::string&) {
       // Reads the stored value directly rather than through Text. A control with no entry passes.
       auto found = in.values.find("OtherEd");
       // The limit is in bytes, so each multibyte character counts as more than one toward the
       // 2000.
       return found != in.values.end() && found->second.size() > kMaxRemarksBytes;
     }},
    {39, "OVCD077", "proposerSht", "PersonEd", EMPTY("PersonEd")},
    {40, "OVCD078", "proposerSht", "TelEd", EMPTY("TelEd")},
};

// The count follows the table, so rows can be added without changing it.
const size_t kSubmissionCheckCount = sizeof kSubmissionChecks / sizeof kSubmissionChecks[0];

const SubmissionCheck* FirstFailingCheck(const ApplicationInput& input, const std::string& today) {
  // Every row is numbered 1 or more, so this runs the whole table.
  return FirstFailingCheck(input, today, 1);
}

const SubmissionCheck* FirstFailingCheck(const ApplicationInput& input, const std::string& today,
                                         int first_number) {
  for (const SubmissionCheck& check : kSubmissionChecks) {
    // The pointer refers into the static table and stays valid for the life of the program.
    if (check.number >= first_number && check.fails(input, today)) return &check;
  }
  return nullptr;
}
