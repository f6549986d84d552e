// Approval of submitted applications (menu command 5).
#ifndef OV_CREDIT_CREDIT_AUTH_FORM_H_
#define OV_CREDIT_CREDIT_AUTH_FORM_H_

#include <string>

#include "plugin/template_form.h"

class TCreditAuthFrm : public TTemplateFrm {
  OV_CLASS(TCreditAuthFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10150100;

  explicit TCreditAuthFrm(TComponent* owner = nullptr);
  ~TCreditAuthFrm() override;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditAuthFrm* CreditAuthFrm;

#endif  // OV_CREDIT_CREDIT_AUTH_FORM_H_
