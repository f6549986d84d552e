/*
 * Carries out the simulated bank's exchange path. Exchange holds the bank's mutex for the whole
 * call: it records the request, waits the configured delay, then answers from the session timeout,
 * an injected refusal, or a queued script. Failing those, Answer parses the request and runs the
 * registered handler inside a database transaction over the shared BankState. The scripting, fault
 * and recording members change their state under the same mutex, so they take effect between
 * exchanges and never during one.
 */
#include "bank/bank.h"

#include <chrono>
#include <thread>
#include <utility>

namespace ovbank {

const char kBankBusyText[] = "CSTX003 银行系统繁忙，请稍后重试";

TIniPlus RecordedRequest::Parsed() const {
  TIniPlus request;
  request.LoadStream(text, escape_breaks);
  return request;
}

Bank::Bank(const std::string& db_path)
    : state_(std::make_unique<BankState>(db_path)),
      sleeper_([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {
  RegisterStandardTransactions(registry_);
}

ExchangeOutcome Bank::Exchange(int channel, const std::string& transaction,
                               const std::string& request_text, bool escape_breaks,
                               const Operator& caller) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Recorded before any decision, so refused and timed-out exchanges also appear in Requests.
  requests_.push_back({channel, transaction, request_text, escape_breaks, caller});
  // The sleep happens while the mutex is held, so other exchanges on this bank wait behind it.
  if (delay_ms_ > 0) sleeper_(delay_ms_);

  ExchangeOutcome outcome;
  // Checked before injected refusals, so no refusal is consumed while the session is timed out.
  if (!session_timeout_.empty()) {
    outcome.error = session_timeout_ + " 会话已超时，请重新登录";
    return outcome;
  }
  if (TakeRefusal(transaction, &outcome.error)) return outcome;

  auto script = scripts_.find(transaction);
  // A transaction whose queue has been emptied falls through to its registered handler.
  if (script != scripts_.end() && !script->second.empty()) {
    Scripted next = std::move(script->second.front());
    script->second.pop_front();
    outcome.ok = next.ok;
    (next.ok ? outcome.answer : outcome.error) = std::move(next.text);
    return outcome;
  }
  return Answer(channel, transaction, request_text, caller);
}

ExchangeOutcome Bank::Answer(int channel, const std::string& transaction,
                             const std::string& request_text, const Operator& caller) {
  ExchangeOutcome outcome;
  const TransactionHandler* handler = registry_.Find(transaction);
  if (!handler) {
    outcome.error = "CSTX001 交易" + transaction + "未开通";
    return outcome;
  }
  // Requests are written with their line breaks escaped, so the plain parse restores them.
  TIniPlus request;
  request.LoadStream(request_text, false);
  TIniPlus answer;
  BankCall call{*state_, channel, transaction, page_size_, caller};
  try {
    // Whatever the handler changes is stored together or not at all; the answer is a success
    // only once the changes are committed.
    InTransaction(state_->db(), [&] { (*handler)(request, call, answer); });
  } catch (const BankBusy&) {
    outcome.error = kBankBusyText;
    return outcome;
  } catch (const std::exception& e) {
    outcome.error = e.what();
    // An exception with an empty message still yields a non-empty error text.
    if (outcome.error.empty()) outcome.error = "CSTX002 交易" + transaction + "处理失败";
    return outcome;
  }
  outcome.ok = true;
  outcome.answer = answer.ToStream();
  return outcome;
}

// Scans refusals in the order they were set and uses the first whose transaction is empty or
// equal. For example, after RefuseNext("X", e, 2) the first X exchange leaves times at 1, and the
// second drops it to 0 and erases the entry. Returning right after the erase keeps the loop from
// touching the invalidated iterator.
bool Bank::TakeRefusal(const std::string& transaction, std::string* error) {
  for (auto it = refusals_.begin(); it != refusals_.end(); ++it) {
    if (!it->transaction.empty() && it->transaction != transaction) continue;
    *error = it->error;
    if (--it->times <= 0) refusals_.erase(it);
    return true;
  }
  return false;
}

void Bank::SetPageSize(size_t rows) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A request for 0 rows becomes 1.
  page_size_ = rows < 1 ? 1 : rows;
}

size_t Bank::PageSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return page_size_;
}

void Bank::QueueAnswer(const std::string& transaction, const std::string& answer_text) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[transaction].push_back({true, answer_text});
}

void Bank::QueueAnswer(const std::string& transaction, const TIniPlus& answer) {
  QueueAnswer(transaction, answer.ToStream());
}

void Bank::QueueRefusal(const std::string& transaction, const std::string& error_text) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[transaction].push_back({false, error_text});
}

size_t Bank::PendingScripts(const std::string& transaction) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = scripts_.find(transaction);
  return it == scripts_.end() ? 0 : it->second.size();
}

std::vector<RecordedRequest> Bank::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<RecordedRequest> Bank::RequestsOf(const std::string& transaction) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<RecordedRequest> out;
  for (const RecordedRequest& r : requests_) {
    if (r.transaction == transaction) out.push_back(r);
  }
  return out;
}

void Bank::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

void Bank::RefuseNext(const std::string& transaction, const std::string& error_text, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (times > 0) refusals_.push_back({transaction, error_text, times});
}

void Bank::TimeOutSession(const std::string& code) {
  std::lock_guard<std::mutex> lock(mutex_);
  session_timeout_ = code;
}

void Bank::RestoreSession() {
  std::lock_guard<std::mutex> lock(mutex_);
  session_timeout_.clear();
}

void Bank::SetDelay(int milliseconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  delay_ms_ = milliseconds;
}

void Bank::SetSleeper(std::function<void(int)> sleeper) {
  std::lock_guard<std::mutex> lock(mutex_);
  sleeper_ = std::move(sleeper);
}

// The sleeper and the page size are kept.
void Bank::ResetScripting() {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.clear();
  requests_.clear();
  refusals_.clear();
  session_timeout_.clear();
  delay_ms_ = 0;
}

}  // namespace ovbank
