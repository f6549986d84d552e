// What each text notation of the message containers can carry, and the refusal of the rest.
//
// Every notation cuts its text at fixed separators and reads nothing back as data that looks
// like one, so a key or value holding a separator would come back cut, merged or turned into
// something else. A writer therefore checks every key and value before it writes anything and
// raises instead of producing a text that reads back differently:
//
//   record set (TIniPlus, business file bodies)  fields joined by " ;", "=" after the key, line
//       breaks in values as the tokens "<+Rx7Ytsc/>" / "<+Nx7Ytsc/>"
//   sectioned key/value (TIni)                    one "key=value" per line (cut at LF), nothing
//       escaped; ParsePairStr turns the tokens into line breaks
//   flat key/value (TProperties)                  one "key=value" per line, "#" comment lines
//
// Values that hold none of these are written exactly as before.
#ifndef OV_MESSAGE_CARRIED_TEXT_H_
#define OV_MESSAGE_CARRIED_TEXT_H_

#include <string>

// Message code of the refusal; its parameter names the field key: "OVMF150  ;PRCTXT".
extern const char kMsgValueNotCarried[];  // "OVMF150"

// True when `text` holds a line-break escape token literally.
bool HoldsBreakToken(const std::string& text);

// True when `text` holds the record-set field separator " ;" or a line-break escape token: text
// no record-set field can carry, whatever its key.
bool HoldsRecordSeparator(const std::string& text);

// A record-set field: the value holds no separator or token (line breaks are escaped); the key
// holds no separator, token or "=" and does not start with ";" or "#" (pieces and lines that
// start so are skipped as comments). Whatever TIniPlus::LoadStream read passes.
bool IsRecordFieldCarried(const std::string& key, const std::string& value);

// A TIni pair: neither holds LF, the value neither ends with CR nor holds a token (the strict
// parser reads tokens as line breaks), the key holds no "=" and does not start with ";", "#" or
// "[" after leading blanks (comment and header lines).
bool IsIniPairCarried(const std::string& key, const std::string& value);

// A TProperties entry: neither holds CR or LF, the key holds no "=" and does not start with "#".
bool IsPropertyCarried(const std::string& key, const std::string& value);

// Raises EOvException(kMsgValueNotCarried + "  ;" + key).
[[noreturn]] void RaiseNotCarried(const std::string& key);

#endif  // OV_MESSAGE_CARRIED_TEXT_H_
