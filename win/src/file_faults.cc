// The injected file faults of OvSetFileFault.
#include <mutex>
#include <string>

#include "internal.h"
#include "ovwin.h"

namespace {

std::mutex g_fault_mutex;
OvFileFault g_fault = OvFileFault::kNone;  // guarded by g_fault_mutex
std::string g_folder;                      // guarded by g_fault_mutex; "" for every path

}  // namespace

void OvSetFileFault(OvFileFault fault, const std::string& utf8_folder) {
  std::string folder = utf8_folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::lock_guard<std::mutex> lock(g_fault_mutex);
  g_fault = fault;
  g_folder = fault == OvFileFault::kNone ? std::string() : folder;
}

namespace ovwin {

bool AnyFault() {
  std::lock_guard<std::mutex> lock(g_fault_mutex);
  return g_fault != OvFileFault::kNone;
}

OvFileFault FaultFor(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_fault_mutex);
  if (g_fault == OvFileFault::kNone || g_folder.empty()) return g_fault;
  // Inside the folder at any depth: the folder's name followed by a separator.
  const std::string prefix = g_folder == "/" ? g_folder : g_folder + "/";
  return path.compare(0, prefix.size(), prefix) == 0 ? g_fault : OvFileFault::kNone;
}

}  // namespace ovwin
