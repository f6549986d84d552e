/*
 * Keeps the bank's transaction handlers in a map by name; registering adds or replaces a handler,
 * and lookup gives a pointer or null.
 */
#include "bank/transaction_registry.h"

#include <utility>

namespace ovbank {

void TransactionRegistry::Register(const std::string& name, TransactionHandler handler) {
  handlers_[name] = std::move(handler);
}

void TransactionRegistry::Unregister(const std::string& name) { handlers_.erase(name); }

const TransactionHandler* TransactionRegistry::Find(const std::string& name) const {
  auto it = handlers_.find(name);
  // The pointer points into the map, so it stays valid until `name` is unregistered; registering
  // `name` again changes the handler it points at.
  return it == handlers_.end() ? nullptr : &it->second;
}

}  // namespace ovbank
