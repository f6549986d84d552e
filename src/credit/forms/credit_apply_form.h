// The single L/C issuance application (menu command 3).
#ifndef OV_CREDIT_FORMS_CREDIT_APPLY_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_APPLY_FORM_H_

#include <string>

#include "forms/template_form.h"

class TCreditApplyForm : public TTemplateFrm {
  OV_CLASS(TCreditApplyForm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10110100;

  explicit TCreditApplyForm(const std::string& crlnum, TComponent* owner = nullptr);
  ~TCreditApplyForm() override;
  // The CRLNUM handed over by the host command (may be empty).
  const std::string& Crlnum() const { return crlnum_; }

 private:
  std::string crlnum_;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditApplyForm* CreditApplyForm;

#endif  // OV_CREDIT_FORMS_CREDIT_APPLY_FORM_H_
