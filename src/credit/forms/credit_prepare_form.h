// The offline drafts of one L/C file (menu command 2).
#ifndef OV_CREDIT_FORMS_CREDIT_PREPARE_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_PREPARE_FORM_H_

#include <string>

#include "forms/template_form.h"

class TCreditPrepareFrm : public TTemplateFrm {
  OV_CLASS(TCreditPrepareFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10120100;

  explicit TCreditPrepareFrm(TComponent* owner = nullptr);
  ~TCreditPrepareFrm() override;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditPrepareFrm* CreditPrepareFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_PREPARE_FORM_H_
