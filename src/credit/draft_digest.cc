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
  TOvCrypt* crypt = &ModuleCrypt();
  return [crypt](const std::string& text) { return crypt->SEDigest(text); };
}
