#include "credit/forms/credit_bf_query_form.h"

TCreditBFQueryFrm* CreditBFQueryFrm = nullptr;

TCreditBFQueryFrm::TCreditBFQueryFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditBFQueryFrm");
  SetCaption("受益人信用证查询");
  SetHelpContext(kHelpContext);
}

TCreditBFQueryFrm::~TCreditBFQueryFrm() {
  if (CreditBFQueryFrm == this) CreditBFQueryFrm = nullptr;
}
