// TOvCom: the module's road to the bank through the host communication library.
//
// The library is bound by ordinal from its module handle ("SYS:BASEDLL:OVCOM"). Every business
// exchange confirms the certificate password when the transaction must be signed, refuses at once
// while the host's session-timeout latch is set, logs the send, calls the library, logs and raises
// a refusal with the bank's error text (latching a session time-out), and notifies the host main
// form (message 1260) either way. Failures raise EOvException carrying a text; the answer
// container is then left as it was.
#ifndef OV_COMM_OV_COM_H_
#define OV_COMM_OV_COM_H_

#include <windows.h>

#include <functional>
#include <string>

#include "base/export.h"
#include "message/ini.h"
#include "message/ini_plus.h"
#include "message/ov_types.h"

class OV_EXPORT TOvCom {
 public:
  // Binds the library (Init); raises EOvException("OVFR036") when a required entry point is
  // missing.
  explicit TOvCom(HMODULE library);
  TOvCom(const TOvCom&) = delete;
  TOvCom& operator=(const TOvCom&) = delete;

  // Binds every ordinal of the library and records the calling thread as the creating thread.
  void Init(HMODULE library);

  // Business exchange with TIniPlus messages: request.ToStream() is sent; the answer text is
  // loaded into `answer` with the same `escapeBreaks`. A request field the text cannot carry
  // raises "OVMF150  ;<key>" before anything is asked or sent (both record-set forms).
  void Comm(int channel, const std::string& transaction, TIniPlus& request, TIniPlus& answer,
            bool escapeBreaks = false);
  // Same with the exported record set; every request value is checked first (CheckRequest) and
  // both texts are wiped after the exchange.
  void Comm(int channel, const OvString& transaction, OvIniPlus& request, OvIniPlus& answer,
            bool escapeBreaks = false);
  // The text exchange itself (entry point 22).
  void Comm(int channel, const OvString& transaction, const OvString& requestText,
            OvString& answerText, bool escapeFlag);

  // Exchange with every field value Base64-encoded on the way out and decoded on the way back
  // (entry point 34; image uploads use channel 2010).
  void CommBase64(int channel, const OvString& transaction, OvIniPlus& request,
                  OvIniPlus& answer);

  // Fetches the named INI text from the bank (entry point 11) into `ini`.
  void GetIni(const std::string& name, TIni& ini);
  // Fetches a named file's bytes from the bank (entry point 11).
  std::string GetFile(const std::string& name);

  // Last transfer speed reported by the library: "12.3KB" for 12345; "" when negative.
  std::string GetSpeed() const;

  // Registers the creating thread (or `threadId`) with the library; raises its error text.
  void InitThreadGlobalData();
  void InitThreadGlobalData(DWORD threadId);

  // Starts the library with its configuration text (entry point 1); raises its error text.
  void InitCom(const std::string& config);

  // Posts `data` to a bank web address (completed by CompleteUrl) and answers the reply.
  std::string RequestUrl(const std::string& address, const std::string& data);

  // Asks for the certificate password before a transaction that must be signed; raises
  // "您已取消操作" when the user does not confirm.
  void CheckCertPwd(const std::string& transaction);

  // Where the certificate key number comes from; unset, the module's cryptography service
  // (g_OvCrypt->GetKeyNo) answers, and without one no key number is known.
  void SetKeyNoSource(std::function<std::string()> source);

  // Raises "请求消息包含非法字符(不支持非可见字符及|):" + value for the first value that fails
  // IsValidRequestValue.
  static void CheckRequest(const OvIniPlus& request);
  // Printable ASCII except "|", TAB, LF, FF, CR and complete GBK double-byte characters.
  static bool IsValidRequestValue(const std::string& value);
  // "http://" or "https://" (for ":443", which is removed) before an address without a scheme.
  static std::string CompleteUrl(const std::string& address);
  // The speed text of a reported value (see GetSpeed).
  static std::string SpeedText(int speed);

  DWORD CreatorThreadId() const { return thread_id_; }

 private:
  std::string Exchange(int ordinal, int channel, const std::string& transaction,
                       const std::string& request, bool escape);
  std::string CertificateKeyNo() const;
  void RefuseWhileSessionTimedOut();
  void NotifyMainForm();
  std::string TakeAnswer(char* out);
  void RememberSpeed();

  HMODULE library_ = nullptr;
  DWORD thread_id_ = 0;
  int lastSpeed_ = 0;
  void* entries_[35] = {};
  std::function<std::string()> key_no_source_;
};

// The module-wide instance, created and destroyed by the plug-in entry points.
extern TOvCom* g_OvCom;

// Sends `transaction` on channel 2002 through g_OvCom and keeps requesting while the answer's
// "CLTDALCOD"/"DALCOD" is "Y" (the next request being the answer's copies of the request's
// sections); every page's sections are appended to `result`. Raises what Comm raises.
void CommAllPages(TIniPlus& request, TIniPlus& result, const std::string& transaction);

#endif  // OV_COMM_OV_COM_H_
