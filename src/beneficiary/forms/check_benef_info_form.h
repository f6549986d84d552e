// The correction dialog of an import: lists the faulty records with their error texts.
#ifndef OV_BENEFICIARY_FORMS_CHECK_BENEF_INFO_FORM_H_
#define OV_BENEFICIARY_FORMS_CHECK_BENEF_INFO_FORM_H_

#include "forms/template_form.h"

class TCheckBenefInfoFrm : public TTemplateFrm {
  OV_CLASS(TCheckBenefInfoFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10140900;

  explicit TCheckBenefInfoFrm(TComponent* owner = nullptr);
  ~TCheckBenefInfoFrm() override;
};

// The instance most recently opened; null when none is alive.
extern TCheckBenefInfoFrm* CheckBenefInfoFrm;

#endif  // OV_BENEFICIARY_FORMS_CHECK_BENEF_INFO_FORM_H_
