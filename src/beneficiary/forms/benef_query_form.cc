#include "beneficiary/forms/benef_query_form.h"

TBenefQueryFrm* BenefQueryFrm = nullptr;

TBenefQueryFrm::TBenefQueryFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("BenefQueryFrm");
  SetCaption("选择受益人");
  SetHelpContext(kHelpContext);
}

TBenefQueryFrm::~TBenefQueryFrm() {
  if (BenefQueryFrm == this) BenefQueryFrm = nullptr;
}
