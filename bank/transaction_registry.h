// Transactions the simulated bank answers: name -> handler.
#ifndef OV_BANK_TRANSACTION_REGISTRY_H_
#define OV_BANK_TRANSACTION_REGISTRY_H_

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "bank/bank_state.h"
#include "message/ini_plus.h"

namespace ovbank {

// Raised by a handler to refuse the exchange; the text reaches the client as the bank's error
// text (GBK), e.g. "CSAC034 账户不存在".
class BankRefusal : public std::runtime_error {
 public:
  explicit BankRefusal(const std::string& text) : std::runtime_error(text) {}
};

// What a handler sees besides the request: the bank's state, the exchange's parameters and who
// is calling (as the client's session reports it; empty fields when it does not know).
struct BankCall {
  BankState& state;
  int channel;
  std::string transaction;
  size_t page_size;  // rows per page of a list answer
  Operator caller;
};

// Reads `request` (sections as the client sent them) and fills `answer`. Throws BankRefusal to
// refuse; any other exception also refuses, with its text.
using TransactionHandler =
    std::function<void(TIniPlus& request, BankCall& call, TIniPlus& answer)>;

class TransactionRegistry {
 public:
  // Adds or replaces the handler of `name`.
  void Register(const std::string& name, TransactionHandler handler);
  void Unregister(const std::string& name);
  // Null when the bank does not offer the transaction.
  const TransactionHandler* Find(const std::string& name) const;

 private:
  std::map<std::string, TransactionHandler> handlers_;
};

// Registers every transaction the simulator implements (grows with the business areas).
void RegisterStandardTransactions(TransactionRegistry& registry);

}  // namespace ovbank

#endif  // OV_BANK_TRANSACTION_REGISTRY_H_
