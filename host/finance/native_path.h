// Client paths (GBK, "\" separators) as Linux paths (UTF-8, "/").
#ifndef OV_HOST_FINANCE_NATIVE_PATH_H_
#define OV_HOST_FINANCE_NATIVE_PATH_H_

#include <string>

namespace ovfin {

// Converts a client path to the native form; answers "" when the text is not valid GBK.
// The separator is replaced after the conversion, so a GBK trail byte equal to "\" is never taken
// for a separator.
std::string NativePath(const std::string& client_path);

}  // namespace ovfin

#endif  // OV_HOST_FINANCE_NATIVE_PATH_H_
