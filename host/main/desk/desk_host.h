// What the browser desktop needs of the host: the module's menu and commands, the close of a
// docked form as the host client does it, the messages its main window received and the PDF
// files printed. `ovhost serve` gives it the running host session (session_desk_host.h); the
// tests and the fuzz target a stand-in without the module (desk_rig.h).
#ifndef OV_HOST_MAIN_DESK_DESK_HOST_H_
#define OV_HOST_MAIN_DESK_DESK_HOST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "host_session.h"

namespace ovdesk {

class DeskHost {
 public:
  virtual ~DeskHost() = default;
  // As HostSession's of the same names (host_session.h).
  virtual std::string Menu() const = 0;
  virtual int32_t Call(const std::string& command, const std::string& parameter) const = 0;
  virtual bool CloseDocked(void* form) const = 0;
  virtual void SetPrintObserver(OvPrintObserver observer, void* context) const = 0;
  virtual std::vector<ovhost::WindowRecord> WindowRecordsFrom(size_t from) const = 0;
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_DESK_HOST_H_
