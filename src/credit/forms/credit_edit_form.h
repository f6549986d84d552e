// The editor of one offline draft of an L/C file, with navigation to the previous and next draft.
#ifndef OV_CREDIT_FORMS_CREDIT_EDIT_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_EDIT_FORM_H_

#include "forms/template_form.h"

class TCreditEditFrm : public TTemplateFrm {
  OV_CLASS(TCreditEditFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10120200;

  explicit TCreditEditFrm(TComponent* owner = nullptr);
  ~TCreditEditFrm() override;
};

// The instance most recently opened; null when none is alive.
extern TCreditEditFrm* CreditEditFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_EDIT_FORM_H_
