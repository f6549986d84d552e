#include "credit/forms/credit_query_form.h"

TCreditQueryFrm* CreditQueryFrm = nullptr;

TCreditQueryFrm::TCreditQueryFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditQueryFrm");
  SetCaption("查询信用证开证申请业务");
  SetHelpContext(kHelpContext);
}

TCreditQueryFrm::~TCreditQueryFrm() {
  if (CreditQueryFrm == this) CreditQueryFrm = nullptr;
}
