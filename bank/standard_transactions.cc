#include "bank/transaction_registry.h"

#include "bank/lc_transactions.h"

namespace ovbank {

// Each business area adds its transactions here as they are built.
void RegisterStandardTransactions(TransactionRegistry& registry) {
  RegisterLcControlTransactions(registry);
  RegisterApprovalTransactions(registry);
  RegisterDetailTransactions(registry);
  RegisterQueryTransactions(registry);
  RegisterFileTransactions(registry);
  RegisterSubmissionTransactions(registry);
}

}  // namespace ovbank
