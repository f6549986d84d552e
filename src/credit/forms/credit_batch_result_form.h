// The result dialog of a batch submission: the outcome of every submitted application.
#ifndef OV_CREDIT_FORMS_CREDIT_BATCH_RESULT_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_BATCH_RESULT_FORM_H_

#include "forms/template_form.h"

class TCreditBatchResultFrm : public TTemplateFrm {
  OV_CLASS(TCreditBatchResultFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10130200;

  explicit TCreditBatchResultFrm(TComponent* owner = nullptr);
  ~TCreditBatchResultFrm() override;
};

// The instance most recently opened; null when none is alive.
extern TCreditBatchResultFrm* CreditBatchResultFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_BATCH_RESULT_FORM_H_
