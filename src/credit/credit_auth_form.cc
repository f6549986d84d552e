#include "credit/credit_auth_form.h"

TCreditAuthFrm* CreditAuthFrm = nullptr;

TCreditAuthFrm::TCreditAuthFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditAuthFrm");
  SetCaption("信用证开证申请业务审批");
  SetHelpContext(kHelpContext);
  SetTag(1);
}

TCreditAuthFrm::~TCreditAuthFrm() {
  if (CreditAuthFrm == this) CreditAuthFrm = nullptr;
}
