#include "credit/forms/credit_apply_form.h"

TCreditApplyForm* CreditApplyForm = nullptr;

TCreditApplyForm::TCreditApplyForm(const std::string& crlnum, TComponent* owner)
    : TTemplateFrm(owner), crlnum_(crlnum) {
  SetName("CreditApplyForm");
  SetCaption("信用证开证申请");
  SetHelpContext(kHelpContext);
  SetTag(1);
}

TCreditApplyForm::~TCreditApplyForm() {
  if (CreditApplyForm == this) CreditApplyForm = nullptr;
}
