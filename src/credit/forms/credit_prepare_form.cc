#include "credit/forms/credit_prepare_form.h"

TCreditPrepareFrm* CreditPrepareFrm = nullptr;

TCreditPrepareFrm::TCreditPrepareFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditPrepareFrm");
  SetCaption("脱机制单");
  SetHelpContext(kHelpContext);
  SetTag(1);
}

TCreditPrepareFrm::~TCreditPrepareFrm() {
  if (CreditPrepareFrm == this) CreditPrepareFrm = nullptr;
}
