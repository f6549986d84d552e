#include "credit/forms/credit_batch_form.h"

TCreditBatchFrm* CreditBatchFrm = nullptr;

TCreditBatchFrm::TCreditBatchFrm(const std::string& crlnum, TComponent* owner)
    : TTemplateFrm(owner), crlnum_(crlnum) {
  SetName("CreditBatchFrm");
  SetCaption("信用证成批申请经办");
  SetHelpContext(kHelpContext);
}

TCreditBatchFrm::~TCreditBatchFrm() {
  if (CreditBatchFrm == this) CreditBatchFrm = nullptr;
}
