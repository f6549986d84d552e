// The running host session as the browser desktop's host (ovhost serve).
#ifndef OV_HOST_MAIN_DESK_SESSION_DESK_HOST_H_
#define OV_HOST_MAIN_DESK_SESSION_DESK_HOST_H_

#include "desk/desk_host.h"
#include "host_session.h"

namespace ovdesk {

// Adapts one HostSession to the DeskHost interface: each override forwards its arguments to the
// session's method of the same name and hands back whatever that method returns, keeping no state
// of its own.
class SessionDeskHost : public DeskHost {
 public:
  explicit SessionDeskHost(ovhost::HostSession& session) : session_(session) {}
  std::string Menu() const override { return session_.Menu(); }
  int32_t Call(const std::string& command, const std::string& parameter) const override {
    return session_.Call(command, parameter);
  }
  bool CloseDocked(void* form) const override { return session_.CloseDocked(form); }
  void SetPrintObserver(OvPrintObserver observer, void* context) const override {
    session_.SetPrintObserver(observer, context);
  }
  std::vector<ovhost::WindowRecord> WindowRecordsFrom(size_t from) const override {
    return session_.WindowRecordsFrom(from);
  }

 private:
  // Held by reference, so the session must outlive this host, and every call reaches that one
  // session object.
  ovhost::HostSession& session_;
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_SESSION_DESK_HOST_H_
