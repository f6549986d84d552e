#include "bank/transaction_registry.h"

namespace ovbank {

// Each business area adds its transactions here as they are built.
void RegisterStandardTransactions(TransactionRegistry& /*registry*/) {}

}  // namespace ovbank
