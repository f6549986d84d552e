#include "beneficiary/forms/beneficiary_edit_form.h"

TBeneficiaryEditFrm* BeneficiaryEditFrm = nullptr;

TBeneficiaryEditFrm::TBeneficiaryEditFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("BeneficiaryEditFrm");
  SetCaption("脱机受益人信息编辑");
  SetHelpContext(kHelpContext);
  SetTag(1);
}

TBeneficiaryEditFrm::~TBeneficiaryEditFrm() {
  if (BeneficiaryEditFrm == this) BeneficiaryEditFrm = nullptr;
}
