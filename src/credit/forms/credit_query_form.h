// The applicant query with the L/C detail (menu command 7).
#ifndef OV_CREDIT_FORMS_CREDIT_QUERY_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_QUERY_FORM_H_

#include <string>

#include "forms/template_form.h"

class TCreditQueryFrm : public TTemplateFrm {
  OV_CLASS(TCreditQueryFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10170100;

  explicit TCreditQueryFrm(TComponent* owner = nullptr);
  ~TCreditQueryFrm() override;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditQueryFrm* CreditQueryFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_QUERY_FORM_H_
