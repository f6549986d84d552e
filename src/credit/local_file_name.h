// Local names for files whose names come from the bank or from a person. Names are GBK: a
// double-byte character is kept whole, so its trail byte is never taken for "\" or another
// separator.
#ifndef OV_CREDIT_LOCAL_FILE_NAME_H_
#define OV_CREDIT_LOCAL_FILE_NAME_H_

#include <string>

// The last component of a path: the text after its last "\" or "/".
std::string BaseNameOf(const std::string& path);

// The extension of a path's last component without the dot, "" when it has none.
std::string ExtensionOf(const std::string& path);

// A name that stays inside whatever directory it is appended to: only the last component of
// `name` is kept (so "../../x", "..\x", "C:\x" and "/etc/x" all give "x"); control bytes, ":"
// (a drive or stream) and the characters no Windows name may hold become "_"; blanks and dots
// at either end are dropped; a name left empty becomes "_".
std::string SafeFileName(const std::string& name);

// The name under which a bank file is kept in the temporary directory: its file number (letters
// and digits only, anything else "_"), "-" and SafeFileName of its name.
std::string CachedFileName(const std::string& file_number, const std::string& file_name);

#endif  // OV_CREDIT_LOCAL_FILE_NAME_H_
