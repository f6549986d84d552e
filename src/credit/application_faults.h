// What keeps an application record from being sent, found before anything is uploaded: a value
// the bank would refuse (no reference, an amount not above zero, a negative margin, a city not
// of its province, a beneficiary outside the permitted list of a restricted mode) or one the
// contents document or the request cannot carry. Each fault names the record key; the caption a
// person knows the field by comes from the application form's control strings.
#ifndef OV_CREDIT_APPLICATION_FAULTS_H_
#define OV_CREDIT_APPLICATION_FAULTS_H_

#include <cstddef>
#include <string>

#include "base/record.h"

// A fault of one field: the message code and the record key of the field. Empty code: none.
struct RecordFault {
  std::string code;
  std::string key;
  bool None() const { return code.empty(); }
};

// The first value of `item` that the contents document cannot carry ("OVCD246", the key of
// BuildContentsDocument's refusal), then the first field the request cannot carry ("OVMF150",
// TIniPlus::CheckRecord). The item itself is not changed. Never raises.
RecordFault CarriedFault(const Record& item);

// Checks an application about to be sent, in this order: no reference ("OVCD333", YURREF), no
// currency of the debit account ("OVCD450", CCYNBR), an amount not above zero ("OVCD334", TRSAMT), a margin below zero ("OVCD335", MGLAMT; empty counts
// as zero), with an insurance policy an insured amount not above zero ("OVCD336", INSURAMT), a
// city that is not one of its province's ("OVCD332", BNFCTY), with `permitted` (the bank's list
// of a restricted mode; null when the mode is not restricted) a beneficiary whose name and
// account are not one of its records ("OVCD338", BNFSQN), then CarriedFault. An amount that does
// not read as one counts as not above zero. Never raises.
RecordFault CheckApplicationItem(const Record& item, const Records* permitted);

// True when `city` is not empty, the code tables give `province` cities, and `city` is not one of
// them. False when the tables cannot be read (the record's city code then tells).
bool CityNotOfProvince(const std::string& province, const std::string& city);

// True when one record of `permitted` (CRTNAM, CRTACC) has this name and account, compared
// byte-wise after trimming blanks.
bool IsPermittedBeneficiary(const std::string& name, const std::string& account,
                            const Records& permitted);

// Each key the application form fills, in filling order, with the control that holds it as the
// pages' table kApplicationControls (credit/forms) has it; a key the pages compose (the account
// entry's, BNFADR, CTYCOD) or choose by buttons (payment kind, document kinds, freight) with the
// control a person corrects it in. The routines cannot see the pages' table; the pages' tests
// hold the two to each other.
struct KeyControl {
  const char* key;
  const char* control;
};
extern const KeyControl kApplicationKeys[];
extern const size_t kApplicationKeyCount;

// The control of record key `key` in kApplicationKeys; "" when the form does not fill it.
std::string ApplicationFieldControl(const std::string& key);

// The caption of the field of record key `key` as the application form shows it, in the user's
// language: its label (after the caption of the document box it belongs to, where the label
// alone is shared by several boxes), else the caption of its box or button; the key itself when
// none is known. Never raises.
std::string ApplicationFieldCaption(const std::string& key);
// The same in the character set `charset` (936, 950, 437) whatever the user's language.
std::string ApplicationFieldCaption(const std::string& key, int charset);

// The message of `fault` as the message service takes it: the code, and for "OVCD246" and
// "OVMF150" the field's caption as parameter ("OVCD246  ;货物描述").
std::string FaultMessage(const RecordFault& fault);

#endif  // OV_CREDIT_APPLICATION_FAULTS_H_
