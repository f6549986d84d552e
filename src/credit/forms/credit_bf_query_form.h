// The beneficiary query (menu command 8).
#ifndef OV_CREDIT_FORMS_CREDIT_BF_QUERY_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_BF_QUERY_FORM_H_

#include <string>

#include "forms/template_form.h"

class TCreditBFQueryFrm : public TTemplateFrm {
  OV_CLASS(TCreditBFQueryFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10180100;

  explicit TCreditBFQueryFrm(TComponent* owner = nullptr);
  ~TCreditBFQueryFrm() override;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditBFQueryFrm* CreditBFQueryFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_BF_QUERY_FORM_H_
