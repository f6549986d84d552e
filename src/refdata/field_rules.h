// Field predicates and validators shared by every form, and the date display forms.
//
// Pure functions of texts (GBK, lengths in bytes): no controls and no host. A form calls a
// validator from a field's exit event and applies the outcome: it writes `text` back into the
// field and, when `message` is set, shows that message code and puts the focus back.
//
// Free text: every field a person fills with text of their own (opinions, remarks, names,
// addresses, operator numbers, descriptions; any field without a validator of its own) runs
// ValidateFreeTextField on exit, skipped only for the form's cancel or exit control, and the
// routine that builds the request or file from it runs the same check again before anything is
// built (the exit check can be skipped). The record-set text of every request and stored file
// cannot carry " ;" or a line-break escape token inside a value; the writers refuse such a value
// ("OVMF150"), so the field check is what tells the person early and in their terms ("OVMF151").
#ifndef OV_REFDATA_FIELD_RULES_H_
#define OV_REFDATA_FIELD_RULES_H_

#include <functional>
#include <string>

// Message codes of the field checks.
extern const char kMsgBadAmount[];   // "OVMF003"
extern const char kMsgBadDate[];     // "OVMF004"
extern const char kMsgBadHour[];     // "OVMF005"
extern const char kMsgBadPhone[];    // "OVMF008"
extern const char kMsgBadMobile[];   // "OVMF009"
extern const char kMsgBadPlace[];    // "OVMF010"
extern const char kMsgBadEmail[];    // "OVMF011"
extern const char kMsgBadBank[];     // "OVMF012"
extern const char kMsgBadAccount[];  // "OVMF013"
extern const char kMsgBadFreeText[];  // "OVMF151"

// Maximum input length of an amount edit while the user types the plain number.
constexpr int kAmountEditMaxLength = 16;

// Every byte is '0'..'9'; the empty text passes.
bool IsDigits(const std::string& text);
// "YYYYMMDD": year 1..9999, month 1..12, day within the month (Gregorian leap years).
bool IsDate(const std::string& text);
// "HHMMSS": hour 0..23, minute and second 0..59.
bool IsTime(const std::string& text);
// Optional sign, integer part of 1..13 digits, optional "." with at most two digits.
bool IsAmount(const std::string& text);
// 6 to 22 bytes of digits, "-", "(", ")" and blanks.
bool IsPhone(const std::string& text);
// At least 8 bytes, all digits.
bool IsMobile(const std::string& text);
// Holds "@", does not end with "@" and is shorter than 36 bytes.
bool IsEmail(const std::string& text);
// 1 to 35 bytes of digits, ASCII letters, "-", "(" and ")".
bool IsAccount(const std::string& text);
// At most 21 bytes, and the last byte is one of the bytes of a place-name suffix ("市", "县",
// "地区", ...) in GBK or Big5. A byte test, not a comparison of characters.
bool IsPlaceName(const std::string& text);

// Gives a keyword in the user's language; may raise, which then counts as no translation.
using KeywordTranslator = std::function<std::string(const std::string&)>;
// The translator of the user's language (the resource texts through Localize).
KeywordTranslator UserLanguageKeywords();

// The text contains a bank-name keyword ("行", "信用社", "财务", ...) in its base form or in its
// form given by `translate` (a bank name typed in the user's language passes as well).
bool IsBankName(const std::string& text, const KeywordTranslator& translate);

// Outcome of a field check.
struct FieldCheck {
  std::string message;  // message code to show; empty when the text is accepted
  std::string text;     // what the field shows afterwards
  bool Accepted() const { return message.empty(); }
};

// Each validator trims blanks, accepts an empty text, accepts anything when `to_skip` is set (the
// focus is moving to the form's cancel or exit control), and otherwise runs its predicate.
// Field checks never raise.

// NormalizeAmount then IsAmount ("OVMF003"); an accepted amount is shown by FormatAmount.
FieldCheck ValidateAmountField(const std::string& text, bool to_skip);
// The plain number for editing (NormalizeAmount); an empty or unreadable text stays as it is.
std::string PrepareAmountField(const std::string& text);
FieldCheck ValidateDateField(const std::string& text, bool to_skip);
// A one-byte hour is shown with a leading "0"; then digits below 24 ("OVMF005").
FieldCheck ValidateHourField(const std::string& text, bool to_skip);
// IsPhone ("OVMF008"), then with `mobile` also IsMobile ("OVMF009").
FieldCheck ValidatePhoneField(const std::string& text, bool mobile, bool to_skip);
FieldCheck ValidatePlaceField(const std::string& text, bool to_skip);
FieldCheck ValidateEmailField(const std::string& text, bool to_skip);
// IsBankName with the keywords of `translate` ("OVMF012"); forms pass UserLanguageKeywords().
FieldCheck ValidateBankNameField(const std::string& text, bool to_skip,
                                 const KeywordTranslator& translate);
FieldCheck ValidateAccountField(const std::string& text, bool to_skip);
// Free text: refuses a text holding the field separator " ;" or a line-break escape token
// ("OVMF151"), anywhere in it, blanks at the ends included; the text itself is never changed.
FieldCheck ValidateFreeTextField(const std::string& text, bool to_skip);

// "yyyymmdd" as "yyyy-mm-dd"; any other text is returned unchanged.
std::string FormatDate(const std::string& date);

// A date followed by a time of day ("yyyymmdd" + "hh", "hhmm" or "hhmmss", as EPTDAT + EPTTIM).
// With `display` set: "yyyy-mm-dd hh:nn:ss"; clear: "yyyy-mm-dd hh:nn". Missing minutes and
// seconds read as "00"; a bare date gives "yyyy-mm-dd". A text of any other shape is returned
// unchanged.
std::string FormatDateTime(const std::string& text, bool display);

#endif  // OV_REFDATA_FIELD_RULES_H_
