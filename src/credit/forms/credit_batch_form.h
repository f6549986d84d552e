// The batch application from an L/C file (menu command 4).
#ifndef OV_CREDIT_FORMS_CREDIT_BATCH_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_BATCH_FORM_H_

#include <string>

#include "forms/template_form.h"

class TCreditBatchFrm : public TTemplateFrm {
  OV_CLASS(TCreditBatchFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10130100;

  explicit TCreditBatchFrm(const std::string& crlnum, TComponent* owner = nullptr);
  ~TCreditBatchFrm() override;
  // The CRLNUM handed over by the host command (may be empty).
  const std::string& Crlnum() const { return crlnum_; }

 private:
  std::string crlnum_;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditBatchFrm* CreditBatchFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_BATCH_FORM_H_
