#include "credit/draft_digest.h"

#include "crypto/ov_crypt.h"
#include "message/ini_plus.h"

std::string DraftTextForm(const Record& record) { return TIniPlus::ToString(record, " ;", true); }

std::string DraftDigest(const Record& record, const DigestService& digest) {
  std::string text = DraftTextForm(record);
  std::string answer = digest ? digest(text) : "";
  return answer.empty() ? "text:" + text : "digest:" + answer;
}

DigestService HostDigest() {
  // Looked up at each use: the module's crypto object is the one alive when the draft is left.
  return [](const std::string& text) {
    return g_OvCrypt != nullptr ? g_OvCrypt->SEDigest(text) : std::string();
  };
}
