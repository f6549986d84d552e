/*
 * Decides whether a browser request may drive the desktop: Refusal checks the Host, then a token
 * carried by header, query or this port's cookie, then, for requests that change state, the
 * Origin, and returns the first reason or "". NewToken makes the token, and SameSecret compares
 * each candidate with it.
 */
#include "desk/access.h"

#include <sys/random.h>

#include <stdexcept>

namespace ovdesk {

namespace {

std::string CookieValue(const std::string& cookies, const std::string& name) {
  size_t at = 0;
  while (at < cookies.size()) {
    size_t end = cookies.find(';', at);
    if (end == std::string::npos) end = cookies.size();
    std::string pair = cookies.substr(at, end - at);
    pair.erase(0, pair.find_first_not_of(' '));
    // Matches the whole name plus "=": for "a=1; ov_token_8080=ab" and the name ov_token_8080 the
    // value is "ab"; an empty result means absent.
    if (pair.compare(0, name.size() + 1, name + "=") == 0) return pair.substr(name.size() + 1);
    at = end + 1;
  }
  return std::string();
}

}  // namespace

std::string NewToken() {
  unsigned char bytes[32];
  size_t got = 0;
  // getrandom may return fewer bytes than asked, so the loop keeps filling until all 32 are set.
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) throw std::runtime_error("no random bytes for the session token");
    got += static_cast<size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token.push_back(kHex[b >> 4]);
    token.push_back(kHex[b & 0xF]);
  }
  return token;
}

bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // With equal lengths, every byte pair is folded in, so the loop does not stop at the first
  // difference.
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string TokenCookieName(int port) { return "ov_token_" + std::to_string(port); }

std::string Refusal(const RequestFacts& facts, const std::string& token, int port) {
  const std::string suffix = ":" + std::to_string(port);
  if (facts.host != "127.0.0.1" + suffix && facts.host != "localhost" + suffix) {
    return "this desktop answers only at 127.0.0.1" + suffix;
  }
  const std::string cookie = CookieValue(facts.cookie, TokenCookieName(port));
  bool carried = (!facts.token_header.empty() && SameSecret(facts.token_header, token)) ||
                 (!facts.token_query.empty() && SameSecret(facts.token_query, token)) ||
                 (!cookie.empty() && SameSecret(cookie, token));
  if (!carried) return "the session token is missing or wrong";
  if (facts.changes_state && facts.origin != "http://" + facts.host) {
    return "the request does not come from the desktop's page";
  }
  return std::string();
}

}  // namespace ovdesk
