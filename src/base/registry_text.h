// Text values of the registry under HKEY_LOCAL_MACHINE (the module's settings under
// "SOFTWARE\KVR\...").
#ifndef OV_BASE_REGISTRY_TEXT_H_
#define OV_BASE_REGISTRY_TEXT_H_

#include <string>

// The REG_SZ value `name` of the key HKEY_LOCAL_MACHINE\`sub_key`, whole whatever its length and
// without its terminating zero. "" when the key or the value is absent or the value is not a
// text; `found` (when given) tells an absent value from an empty one.
std::string ReadRegistryText(const std::string& sub_key, const std::string& name,
                             bool* found = nullptr);

#endif  // OV_BASE_REGISTRY_TEXT_H_
