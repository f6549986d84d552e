#include "credit/forms/credit_edit_form.h"

TCreditEditFrm* CreditEditFrm = nullptr;

TCreditEditFrm::TCreditEditFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditEditFrm");
  SetCaption("信用证信息编辑");
  SetHelpContext(kHelpContext);
}

TCreditEditFrm::~TCreditEditFrm() {
  if (CreditEditFrm == this) CreditEditFrm = nullptr;
}
