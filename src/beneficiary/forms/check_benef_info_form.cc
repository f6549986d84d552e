#include "beneficiary/forms/check_benef_info_form.h"

TCheckBenefInfoFrm* CheckBenefInfoFrm = nullptr;

TCheckBenefInfoFrm::TCheckBenefInfoFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CheckBenefInfoFrm");
  SetCaption("受益人信息检查");
  SetHelpContext(kHelpContext);
}

TCheckBenefInfoFrm::~TCheckBenefInfoFrm() {
  if (CheckBenefInfoFrm == this) CheckBenefInfoFrm = nullptr;
}
