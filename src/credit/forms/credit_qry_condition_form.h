// The advanced query dialog of the applicant query: dates, date type, amounts, operator, states.
#ifndef OV_CREDIT_FORMS_CREDIT_QRY_CONDITION_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_QRY_CONDITION_FORM_H_

#include "forms/template_form.h"

class TCreditQryConditionFrm : public TTemplateFrm {
  OV_CLASS(TCreditQryConditionFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10170200;

  explicit TCreditQryConditionFrm(TComponent* owner = nullptr);
  ~TCreditQryConditionFrm() override;
};

// The instance most recently opened; null when none is alive.
extern TCreditQryConditionFrm* CreditQryConditionFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_QRY_CONDITION_FORM_H_
