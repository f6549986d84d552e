#include "credit/forms/credit_batch_result_form.h"

TCreditBatchResultFrm* CreditBatchResultFrm = nullptr;

TCreditBatchResultFrm::TCreditBatchResultFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditBatchResultFrm");
  SetCaption("信用证申请成批经办结果");
  SetHelpContext(kHelpContext);
}

TCreditBatchResultFrm::~TCreditBatchResultFrm() {
  if (CreditBatchResultFrm == this) CreditBatchResultFrm = nullptr;
}
