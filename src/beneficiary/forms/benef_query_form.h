// The beneficiary picker: searches the active beneficiary list and hands the chosen record back.
#ifndef OV_BENEFICIARY_FORMS_BENEF_QUERY_FORM_H_
#define OV_BENEFICIARY_FORMS_BENEF_QUERY_FORM_H_

#include "forms/template_form.h"

class TBenefQueryFrm : public TTemplateFrm {
  OV_CLASS(TBenefQueryFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10140200;

  explicit TBenefQueryFrm(TComponent* owner = nullptr);
  ~TBenefQueryFrm() override;
};

// The instance most recently opened; null when none is alive.
extern TBenefQueryFrm* BenefQueryFrm;

#endif  // OV_BENEFICIARY_FORMS_BENEF_QUERY_FORM_H_
