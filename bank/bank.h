// The simulated bank: answers record-set exchanges from its registry and state, or from answers a
// test queued, and can be told to fail.
//
// Every exchange is recorded (channel, transaction, request text) in arrival order. The order of
// decisions for one exchange: the delay, then an injected refusal or a timed-out session, then a
// scripted outcome queued for the transaction, then the registered handler. An unknown transaction
// is refused. All members are safe to call from several threads.
//
// Several banks (one per host process) may share one state file. A handler runs inside one
// transaction that holds the file's write lock: its changes are stored whole or not at all, and
// an exchange whose transaction fails answers an error. A bank that waits too long for another
// host's lock answers kBankBusyText.
#ifndef OV_BANK_BANK_H_
#define OV_BANK_BANK_H_

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bank/bank_state.h"
#include "bank/transaction_registry.h"
#include "message/ini_plus.h"

namespace ovbank {

// The error text of an exchange refused because the state file stayed locked by another host.
extern const char kBankBusyText[];

struct ExchangeOutcome {
  bool ok = false;
  std::string answer;  // record-set text when ok
  std::string error;   // the bank's error text when refused
};

struct RecordedRequest {
  int channel = 0;
  std::string transaction;
  std::string text;
  bool escape_breaks = false;
  Operator caller;

  // The request as a container.
  TIniPlus Parsed() const;
};

class Bank {
 public:
  // Opens the state at `db_path` (":memory:" for a private bank) with the standard transactions.
  explicit Bank(const std::string& db_path = ":memory:");

  // One exchange as the communication library carries it, made by `caller`.
  ExchangeOutcome Exchange(int channel, const std::string& transaction,
                           const std::string& request_text, bool escape_breaks,
                           const Operator& caller = Operator());

  // The state and the registry the handlers work with; both owned by the bank.
  BankState& state() { return *state_; }
  TransactionRegistry& registry() { return registry_; }

  // Rows per page of list answers (at least 1; 20 unless set).
  void SetPageSize(size_t rows);
  size_t PageSize() const;

  // --- Scripted mode: outcomes queued per transaction, taken before the registry. ---
  void QueueAnswer(const std::string& transaction, const std::string& answer_text);
  void QueueAnswer(const std::string& transaction, const TIniPlus& answer);
  void QueueRefusal(const std::string& transaction, const std::string& error_text);
  // Outcomes still queued for the transaction.
  size_t PendingScripts(const std::string& transaction) const;

  // --- Recorded requests. ---
  std::vector<RecordedRequest> Requests() const;
  // Requests of one transaction, in order.
  std::vector<RecordedRequest> RequestsOf(const std::string& transaction) const;
  void ClearRequests();

  // --- Faults. ---
  // Refuses the next `times` exchanges of `transaction` ("" for any) with `error_text`.
  void RefuseNext(const std::string& transaction, const std::string& error_text, int times = 1);
  // Ends the session: every exchange is refused with `code` + " 会话已超时，请重新登录" until
  // RestoreSession. `code` is "FSSC019" or "FSSC020".
  void TimeOutSession(const std::string& code = "FSSC019");
  void RestoreSession();
  // Each exchange first waits `milliseconds` through the sleeper (a real sleep unless replaced;
  // tests install one that records the wait instead).
  void SetDelay(int milliseconds);
  void SetSleeper(std::function<void(int milliseconds)> sleeper);

  // Forgets scripts, faults, delay and recorded requests (the state stays).
  void ResetScripting();

 private:
  struct Scripted {
    bool ok;
    std::string text;
  };
  struct Refusal {
    std::string transaction;
    std::string error;
    int times;
  };

  bool TakeRefusal(const std::string& transaction, std::string* error);
  ExchangeOutcome Answer(int channel, const std::string& transaction,
                         const std::string& request_text, const Operator& caller);

  mutable std::mutex mutex_;
  std::unique_ptr<BankState> state_;
  TransactionRegistry registry_;
  size_t page_size_ = 20;
  std::map<std::string, std::deque<Scripted>> scripts_;
  std::vector<RecordedRequest> requests_;
  std::vector<Refusal> refusals_;
  std::string session_timeout_;
  int delay_ms_ = 0;
  std::function<void(int)> sleeper_;
};

}  // namespace ovbank

#endif  // OV_BANK_BANK_H_
