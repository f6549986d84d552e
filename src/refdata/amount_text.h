// Amount texts: the plain two-decimal form the module stores, the grouped display form and the
// amount in Chinese capitals.
#ifndef OV_REFDATA_AMOUNT_TEXT_H_
#define OV_REFDATA_AMOUNT_TEXT_H_

#include <string>

// Turns what a user typed into a plain decimal with two places: "," and " " are ignored, leading
// zeros dropped, a missing integer part becomes "0", later "." ignored, the fraction padded or
// truncated to two digits ("1,234.5" -> "1234.50", "-0012" -> "-12.00", "" -> "0.00").
// Raises EOvException(text + " is not a valid number") when the text holds any byte other than a
// digit, ",", " ", "-" or ".", or a "-" that is not the one sign in front of the number.
std::string NormalizeAmount(const std::string& text);

// NormalizeAmount of `text` with the integer part grouped by "," every three digits, the sign in
// front ("1234567.5" -> "1,234,567.50"). Raises as NormalizeAmount.
std::string FormatAmount(const std::string& text);

// FormatAmount of `text`, or `text` as it stands when it does not read as an amount: the display
// form of an amount received from outside (the bank, a file), which must show whatever it holds.
// Never raises.
std::string ShownAmount(const std::string& text);

// The amount in Chinese capitals as written on payment documents (GBK): "壹拾万零壹佰元零伍分",
// "零元整", a leading "负" for a negative amount. Whole amounts end with "整", as do amounts
// without fen. Raises as NormalizeAmount, and with the same message when the integer part has
// more than 13 digits.
std::string AmountInWords(const std::string& text);

// The amount in English words as written on L/C documents, cents as a fraction:
// "ONE HUNDRED THOUSAND ONE HUNDRED AND 05/100 ONLY", "ZERO ONLY", "MINUS " in front of a
// negative amount. Raises as AmountInWords.
std::string AmountInEnglishWords(const std::string& text);

// The amount in words in the user's language: English words in an English session, the Chinese
// capitals otherwise (Big5 in a Traditional Chinese session). Raises as AmountInWords.
std::string AmountInUserWords(const std::string& text);

// <0, 0 or >0 as `left` is below, equal to or above `right`, compared as decimal amounts (sign,
// integer digits, cents), never as floating point, so amounts beyond what a double holds exactly
// still compare right. Raises as NormalizeAmount.
int CompareAmounts(const std::string& left, const std::string& right);

#endif  // OV_REFDATA_AMOUNT_TEXT_H_
