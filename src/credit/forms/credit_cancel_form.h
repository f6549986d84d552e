// Withdrawal of submitted applications (menu command 6).
#ifndef OV_CREDIT_FORMS_CREDIT_CANCEL_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_CANCEL_FORM_H_

#include <string>

#include "forms/template_form.h"

class TCreditCancelFrm : public TTemplateFrm {
  OV_CLASS(TCreditCancelFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10160100;

  explicit TCreditCancelFrm(TComponent* owner = nullptr);
  ~TCreditCancelFrm() override;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditCancelFrm* CreditCancelFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_CANCEL_FORM_H_
