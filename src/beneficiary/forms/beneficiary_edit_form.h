// The offline beneficiary book editor (menu command 1).
#ifndef OV_BENEFICIARY_FORMS_BENEFICIARY_EDIT_FORM_H_
#define OV_BENEFICIARY_FORMS_BENEFICIARY_EDIT_FORM_H_

#include <string>

#include "forms/template_form.h"

class TBeneficiaryEditFrm : public TTemplateFrm {
  OV_CLASS(TBeneficiaryEditFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10140100;

  explicit TBeneficiaryEditFrm(TComponent* owner = nullptr);
  ~TBeneficiaryEditFrm() override;
};

// The instance most recently opened from the menu; null when none is alive.
extern TBeneficiaryEditFrm* BeneficiaryEditFrm;

#endif  // OV_BENEFICIARY_FORMS_BENEFICIARY_EDIT_FORM_H_
