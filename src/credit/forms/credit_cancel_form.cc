#include "credit/forms/credit_cancel_form.h"

TCreditCancelFrm* CreditCancelFrm = nullptr;

TCreditCancelFrm::TCreditCancelFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditCancelFrm");
  SetCaption("撤消信用证申请业务");
  SetHelpContext(kHelpContext);
}

TCreditCancelFrm::~TCreditCancelFrm() {
  if (CreditCancelFrm == this) CreditCancelFrm = nullptr;
}
