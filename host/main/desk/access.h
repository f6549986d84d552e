// Who may drive the browser desktop: a request carrying the session token, addressed to the
// loopback address the server listens on, and, when it changes anything, sent by the desktop's
// own page (its Origin).
#ifndef OV_HOST_MAIN_DESK_ACCESS_H_
#define OV_HOST_MAIN_DESK_ACCESS_H_

#include <string>

namespace ovdesk {

// A new session token: 32 random bytes from the system, as 64 hexadecimal digits. Throws
// std::runtime_error when the system gives no random bytes.
std::string NewToken();

// What a request brings for the checks (empty when absent).
struct RequestFacts {
  std::string host;          // Host header
  std::string origin;        // Origin header
  std::string token_header;  // X-Ov-Token header
  std::string token_query;   // "token" query parameter
  std::string cookie;        // Cookie header
  bool changes_state = false;
};

// The name of the cookie that carries the token of the desktop on `port`. Browsers share
// cookies across the ports of one host: two desktops on one machine each keep their own.
std::string TokenCookieName(int port);

// Why a request is refused ("" when it may go on): a Host other than 127.0.0.1:PORT or
// localhost:PORT (a name rebound to the loopback address), no token or a wrong one (header,
// query or the cookie TokenCookieName(port)), or, for a request that changes state, an Origin
// other than the page's own.
std::string Refusal(const RequestFacts& facts, const std::string& token, int port);

// Compares two texts in a time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b);

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_ACCESS_H_
