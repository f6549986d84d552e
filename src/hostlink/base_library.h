// Binding of the host base library ("SYS:BASEDLL:OVBASE") by its six named entry points. The
// module keeps the binding and calls none of them.
#ifndef OV_HOSTLINK_BASE_LIBRARY_H_
#define OV_HOSTLINK_BASE_LIBRARY_H_

#include <windows.h>

namespace BaseLibrary {

// Looks up InitModule, Login, Logout, GetSysInfo, SetConfig and FreeBuffer in `library`. When one
// is missing, the binding drops the handle (the host keeps its own reference) and raises
// EOvException("SDK0002 Get function address of OvBase failed!").
void Bind(HMODULE library);
bool IsBound();
// Forgets the binding.
void Unbind();

}  // namespace BaseLibrary

#endif  // OV_HOSTLINK_BASE_LIBRARY_H_
