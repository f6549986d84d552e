#include "credit/forms/credit_qry_condition_form.h"

TCreditQryConditionFrm* CreditQryConditionFrm = nullptr;

TCreditQryConditionFrm::TCreditQryConditionFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditQryConditionFrm");
  SetCaption("查询条件");
  SetHelpContext(kHelpContext);
}

TCreditQryConditionFrm::~TCreditQryConditionFrm() {
  if (CreditQryConditionFrm == this) CreditQryConditionFrm = nullptr;
}
