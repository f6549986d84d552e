/*
 * Binds the bank communication library's entry points by ordinal into a table and sends every
 * business exchange through Exchange. Exchange checks the certificate password and the
 * session-timeout latch, converts the request to GBK and calls entry 22 or 34. It then frees the
 * library's answer buffer through entry 5 and converts the answer back. The Comm overloads and
 * CommBase64 differ only in how they turn record sets into text and back, while GetFile,
 * RequestUrl, InitCom and InitThreadGlobalData call their entry points directly. Init must succeed
 * before any other member is called, since every call goes through entries_.
 */
#include "comm/ov_com.h"

#include <cstring>
#include <utility>

#include "base/ov_exception.h"
#include "crypto/base64.h"
#include "crypto/ov_crypt.h"
#include "hostlink/host_window.h"
#include "hostlink/log.h"
#include "hostlink/sys_command.h"
#include "resources/data_text.h"

// CommAllPages refuses with "OVFR036" while this is null.
TOvCom* g_OvCom = nullptr;

namespace {

// C shapes of the library's entry points (documented with the library).
using InitComFn = BYTE (*)(const char* config, char* error);
using FreeBufferFn = void (*)(char* buffer);
using GetNamedFn = BYTE (*)(const char* name, char** out, int32_t* out_length, int32_t reserved,
                            char* error);
using SpeedFn = int32_t (*)();
using CommFn = BYTE (*)(int32_t channel, const char* transaction, const char* request, char** out,
                        char* error, BYTE escape);
using ThreadFn = BYTE (*)(DWORD thread_id, char* error);
using RequestUrlFn = BYTE (*)(const char* address, const char* data, char** out, char* error);
using CommBase64Fn = BYTE (*)(int32_t channel, const char* transaction, const char* request,
                              char** out, char* error, int32_t reserved, int32_t base64);

// Ordinals that must resolve; Init raises "OVFR036" at the first one that does not. Each ordinal
// is also its index in entries_, so the table needs 35 slots to hold ordinal 34.
constexpr int kRequired[] = {1,  2,  5,  8,  11, 13, 14, 15, 16, 17, 18, 19,
                             21, 22, 23, 24, 25, 26, 27, 28, 29, 32, 33, 34};
// Ordinals bound when present; a missing one stays null in entries_ and Init goes on.
constexpr int kOptional[] = {7, 20, 30, 31};
constexpr size_t kErrorSize = 256;
constexpr size_t kThreadErrorSize = 128;
const char kSessionLatch[] = "SessionOutOfTime";
constexpr int32_t kModalOk = 1;  // the modal result of a dialog closed with OK

std::string ErrorText(const char* buffer, size_t size) {
  // Copies the library's NUL-terminated error text, reading at most `size` bytes, so a buffer
  // filled without a terminator still gives a bounded string.
  return std::string(buffer, strnlen(buffer, size));
}

// A flag of the host's store; one never written reads as unset.
bool FlagSet(const std::string& key) {
  try {
    return SysCommand::ReadBool(key);
  } catch (const EOvException&) {
    return false;
  }
}

void Wipe(std::string& text) {
  // The zeroing goes through a volatile pointer so the stores are not dropped as dead before
  // clear. An empty string takes no pointer, and the loop does nothing.
  volatile char* bytes = text.empty() ? nullptr : &text[0];
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
  text.clear();
}

}  // namespace

TOvCom::TOvCom(HMODULE library) { Init(library); }

void TOvCom::Init(HMODULE library) {
  // Binds into a local table and copies it into entries_ only after every required ordinal
  // resolved. A failed Init therefore leaves the object's previous bindings, handle and thread id
  // untouched.
  void* entries[35] = {};
  auto bind = [&](int ordinal) {
    // A null module handle binds nothing, so the first required ordinal raises.
    entries[ordinal] =
        library ? reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal)))
                : nullptr;
  };
  for (int ordinal : kOptional) bind(ordinal);
  for (int ordinal : kRequired) {
    bind(ordinal);
    if (!entries[ordinal]) throw EOvException("OVFR036");
  }
  library_ = library;
  std::memcpy(entries_, entries, sizeof entries_);
  // The parameterless InitThreadGlobalData registers this thread later.
  thread_id_ = GetCurrentThreadId();
}

void TOvCom::SetKeyNoSource(std::function<std::string()> source) {
  key_no_source_ = std::move(source);
}

void TOvCom::CheckCertPwd(const std::string& transaction) {
  // The password is asked only when the login mode text is exactly "Y", the user logged in with a
  // certificate, and the certificate was not already checked with a known key number. Any of these
  // failing returns without asking.
  if (!SysCommand::HasText("SYS:LOGIN:EWM") || SysCommand::ReadText("SYS:LOGIN:EWM") != "Y") return;
  if (!FlagSet("SYS:USER:CERTLOGIN")) return;
  if (FlagSet("SYS:APP:CERTHASCHECK") && !CertificateKeyNo().empty()) return;

  // The signed transactions are the keys of the system parameter section SIGNEDPRID.
  TIni signed_list;
  // The section body gets a header line so that TIni parses it as one section whose keys are
  // transaction codes.
  signed_list.LoadFromStream("[SIGNEDPRID]\r\n" +
                             SysCommand::ReadTableSection("SYS:PROP:SYSPARAM", "SIGNEDPRID"));
  if (!signed_list.ContainsKey("SIGNEDPRID", transaction)) return;

  // The host's password dialog answers its modal result; only OK confirms, and a dialog the host
  // could not show confirms nothing.
  std::string error;
  int32_t modal_result = 0;
  // A nonzero return from the host command, or any modal result other than kModalOk, raises the
  // cancel text.
  if (SysCommand::RunSystemCommand("", "22", "Common", &error, &modal_result) != 0 ||
      modal_result != kModalOk) {
    throw EOvException("您已取消操作");
  }
}

std::string TOvCom::CertificateKeyNo() const {
  // A source set by SetKeyNoSource wins even when it answers an empty text.
  if (key_no_source_) return key_no_source_();
  return g_OvCrypt ? g_OvCrypt->GetKeyNo() : std::string();
}

void TOvCom::RefuseWhileSessionTimedOut() {
  // Exchange sets the latch in the host's store, and nothing in this class clears it.
  if (FlagSet(kSessionLatch)) throw EOvException("会话超时，请重新登录");
}

void TOvCom::NotifyMainForm() {
  // The notice must not turn a finished exchange into a failure, nor hide the bank's error.
  try {
    HWND main_form = HostMainWindow();
    // A missing main window skips the notice without error.
    if (main_form) SendMessageA(main_form, HostMessage::kExchangeDone, 0, 0);
  } catch (const EOvException& e) {
    LogError("TOvCom", "主窗体通知失败：" + e.Message());
  }
}

std::string TOvCom::TakeAnswer(char* out) {
  // Copies up to the first NUL and hands the buffer back to the library through entry 5. A null
  // buffer gives an empty text and frees nothing.
  std::string answer = out ? std::string(out) : std::string();
  if (out) reinterpret_cast<FreeBufferFn>(entries_[5])(out);
  return answer;
}

// Entry 21 reports the last transfer; GetSpeed formats the value through SpeedText.
void TOvCom::RememberSpeed() { lastSpeed_ = reinterpret_cast<SpeedFn>(entries_[21])(); }

std::string TOvCom::Exchange(int ordinal, int channel, const std::string& transaction,
                             const std::string& request, bool escape) {
  char error[kErrorSize] = {};
  char* out = nullptr;
  // The password and latch checks come before the send log and the call, so a refusal leaves
  // neither a log line nor traffic.
  CheckCertPwd(transaction);
  RefuseWhileSessionTimedOut();
  LogInfo("即将发送请求" + std::to_string(channel) + " " + transaction);

  // The bank reads and writes GBK; a Traditional Chinese session's Big5 is converted here, once
  // each way. The error text stays as the bank wrote it: it is shown through Localize, which
  // translates and converts it.
  std::string sent = UserTextToGbk(request);
  // Ordinal 34 takes the Base64 entry with reserved 0 and flag 1 and ignores `escape`. Any other
  // ordinal takes entry 22, passing `escape` as 1 or 0.
  BYTE done = ordinal == 34
                  ? reinterpret_cast<CommBase64Fn>(entries_[34])(channel, transaction.c_str(),
                                                                 sent.c_str(), &out, error, 0, 1)
                  : reinterpret_cast<CommFn>(entries_[22])(
                        channel, transaction.c_str(), sent.c_str(), &out, error, escape ? 1 : 0);
  // The converted request is wiped as soon as the call returns, before either result path.
  Wipe(sent);
  if (!done) {
    std::string text = ErrorText(error, kErrorSize);
    std::string log = "主机报错" + text;
    // A partial answer is still freed and logged before the refusal.
    std::string returned = TakeAnswer(out);
    if (out) log += "  主机返回接口数据：" + returned;
    LogError(log);
    // An error text containing either code sets the session latch. After that, every later
    // Exchange raises in RefuseWhileSessionTimedOut before sending.
    if (text.find("FSSC020") != std::string::npos || text.find("FSSC019") != std::string::npos) {
      SysCommand::WriteBool(kSessionLatch, true);
    }
    // The main form is notified on the failure path too, before the raise, as on success.
    NotifyMainForm();
    throw EOvException(text);
  }
  std::string answer = TakeAnswer(out);
  NotifyMainForm();
  std::string shown = GbkToUserText(answer);
  // The GBK copy is wiped, and only the user-code-page text is returned.
  Wipe(answer);
  return shown;
}

void TOvCom::Comm(int channel, const std::string& transaction, TIniPlus& request, TIniPlus& answer,
                  bool escapeBreaks) {
  // The text is built before anything else happens: a request holding a field the text cannot
  // carry is refused (ToStream raises) before the password is asked or anything is sent.
  const std::string request_text = request.ToStream();
  // An exception from Exchange leaves `answer` untouched, since it is loaded only after a
  // successful exchange.
  std::string text = Exchange(22, channel, transaction, request_text, escapeBreaks);
  answer.LoadStream(text, escapeBreaks);
}

void TOvCom::Comm(int channel, const OvString& transaction, OvIniPlus& request, OvIniPlus& answer,
                  bool escapeBreaks) {
  // Values are checked before any text is built, so a bad value raises before the password check
  // or the send.
  CheckRequest(request);
  std::string request_text = request.ToText();
  std::string answer_text;
  // The texts are wiped on both paths: the catch wipes them and rethrows the original exception.
  try {
    answer_text = Exchange(22, channel, transaction, request_text, escapeBreaks);
    answer.LoadText(answer_text, escapeBreaks);
  } catch (...) {
    Wipe(request_text);
    Wipe(answer_text);
    throw;
  }
  Wipe(request_text);
  Wipe(answer_text);
}

void TOvCom::Comm(int channel, const OvString& transaction, const OvString& requestText,
                  OvString& answerText, bool escapeFlag) {
  // `answerText` is assigned only when Exchange returns.
  answerText = Exchange(22, channel, transaction, requestText, escapeFlag);
}

void TOvCom::CommBase64(int channel, const OvString& transaction, OvIniPlus& request,
                        OvIniPlus& answer) {
  OvIniPlus encoded;
  // Builds a copy whose every value is encoded, leaving `request` itself unchanged.
  for (const auto& [name, records] : request.GetSections()) {
    auto& target = encoded.GetSections()[name];
    for (const OvProperty& record : records) {
      OvProperty copy;
      for (const auto& [key, value] : record) copy[key] = Base64Encode(value);
      target.push_back(std::move(copy));
    }
  }
  // Ordinal 34 selects the Base64 entry; escaping is off on both sides.
  std::string answer_text = Exchange(34, channel, transaction, encoded.ToText(), false);
  answer.LoadText(answer_text, false);
  // Each answer value is decoded in place after the whole text is loaded.
  for (auto& [name, records] : answer.GetSections()) {
    for (OvProperty& record : records) {
      for (auto& [key, value] : record) value = Base64Decode(value);
    }
  }
}

std::string TOvCom::GetFile(const std::string& name) {
  char error[kErrorSize] = {};
  char* out = nullptr;
  int32_t length = 0;
  // On failure, any buffer returned is freed before the library's error text is raised.
  if (!reinterpret_cast<GetNamedFn>(entries_[11])(name.c_str(), &out, &length, 0, error)) {
    if (out) reinterpret_cast<FreeBufferFn>(entries_[5])(out);
    throw EOvException(ErrorText(error, kErrorSize));
  }
  // The speed is recorded only after a successful fetch.
  RememberSpeed();
  // Exactly `length` bytes are copied, so embedded NULs survive. A null buffer or a length of zero
  // or below gives an empty text.
  std::string bytes = out && length > 0 ? std::string(out, static_cast<size_t>(length)) : "";
  if (out) reinterpret_cast<FreeBufferFn>(entries_[5])(out);
  return bytes;
}

void TOvCom::GetIni(const std::string& name, TIni& ini) { ini.LoadFromStream(GetFile(name)); }

std::string TOvCom::SpeedText(int speed) {
  if (speed < 0) return "";
  // 12345 gives 12345/1000 = 12 and 12345/100 % 10 = 3, so "12.3KB". The tenths digit is
  // truncated, not rounded, and 0 gives "0.0KB".
  return std::to_string(speed / 1000) + "." + std::to_string(speed / 100 % 10) + "KB";
}

std::string TOvCom::GetSpeed() const { return SpeedText(lastSpeed_); }

void TOvCom::InitThreadGlobalData() { InitThreadGlobalData(thread_id_); }

void TOvCom::InitThreadGlobalData(DWORD threadId) {
  char error[kThreadErrorSize] = {};
  // Entry 29 writes its error into a 128-byte buffer, smaller than the other calls' buffers.
  if (!reinterpret_cast<ThreadFn>(entries_[29])(threadId, error)) {
    throw EOvException(ErrorText(error, kThreadErrorSize));
  }
}

void TOvCom::InitCom(const std::string& config) {
  char error[kErrorSize] = {};
  if (!reinterpret_cast<InitComFn>(entries_[1])(config.c_str(), error)) {
    throw EOvException(ErrorText(error, kErrorSize));
  }
}

std::string TOvCom::CompleteUrl(const std::string& address) {
  // A leading "http" in any case returns the address unchanged, which also covers "https". An
  // address shorter than four characters compares only what it has.
  std::string scheme = address.substr(0, 4);
  for (char& c : scheme) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  if (scheme == "http") return address;
  size_t port = address.find(":443");
  if (port == std::string::npos) return "http://" + address;
  std::string rest = address;
  rest.erase(port, 4);
  return "https://" + rest;
}

std::string TOvCom::RequestUrl(const std::string& address, const std::string& data) {
  char error[kErrorSize] = {};
  char* out = nullptr;
  std::string url = CompleteUrl(address);
  if (!reinterpret_cast<RequestUrlFn>(entries_[33])(url.c_str(), data.c_str(), &out, error)) {
    // The failed call's buffer is freed through TakeAnswer and its text discarded.
    TakeAnswer(out);
    throw EOvException(ErrorText(error, kErrorSize));
  }
  return TakeAnswer(out);
}

bool TOvCom::IsValidRequestValue(const std::string& value) {
  const size_t n = value.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    // Printable ASCII passes except '|', and TAB, LF, FF and CR pass. A lead byte 0x81 to 0xFE
    // passes only with a following trail 0x40 to 0x7E or 0x80 to 0xFE, and the trail is consumed.
    // Anything else fails: DEL, 0x80, 0xFF, other control bytes, and a lead byte at the very end.
    if (c >= 0x20 && c <= 0x7E) {
      if (c == '|') return false;
    } else if (c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D) {
    } else if (c >= 0x81 && c <= 0xFE && i + 1 < n) {
      unsigned char trail = static_cast<unsigned char>(value[++i]);
      bool valid_trail = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE);
      if (!valid_trail) return false;
    } else {
      return false;
    }
  }
  return true;
}

void TOvCom::CheckRequest(const OvIniPlus& request) {
  // Stops at the first failing value in section, record and key order; the value joins the message
  // in GBK.
  for (const auto& [name, records] : request.GetSections()) {
    for (const OvProperty& record : records) {
      for (const auto& [key, value] : record) {
        if (!IsValidRequestValue(value)) {
          // A base text for the message service: the value joins it in GBK.
          throw EOvException("请求消息包含非法字符(不支持非可见字符及|):" + UserTextToGbk(value));
        }
      }
    }
  }
}

void CommAllPages(TIniPlus& request, TIniPlus& result, const std::string& transaction) {
  if (!g_OvCom) throw EOvException("OVFR036");
  // The first request's section names fix which sections are carried into every following request.
  const std::vector<std::string> names = request.ListSectionName();
  std::string mark;
  do {
    TIniPlus answer;
    g_OvCom->Comm(2002, transaction, request, answer);
    // The paging mark is the first record's DALCOD; a missing or empty CLTDALCOD section ends the
    // loop.
    mark = answer.IsSectionExist("CLTDALCOD") && answer.GetSectionSize("CLTDALCOD") > 0
               ? answer.GetField("CLTDALCOD", "DALCOD", 0)
               : "";
    if (mark == "Y") {
      // A bank that asks for the same request again would page forever.
      std::string previous = request.ToStream();
      // The request is emptied and refilled only with the answer's non-empty sections of those
      // names. A section the answer lacks is dropped from the next request.
      request.LoadStream("", false);
      for (const std::string& name : names) {
        if (answer.IsSectionExist(name) && answer.GetSectionSize(name) > 0) {
          request.SetVecProperty(name, answer.GetVecProperty(name));
        }
      }
      // Raised before this page is added to `result`.
      if (request.ToStream() == previous) throw EOvException("OVCD264  ;" + transaction);
    }
    // Each page is appended, the last one included.
    result.Add(answer);
  } while (mark == "Y");
}
