// The advanced query dialog of the approval form: dates, date type, amount range and operator.
#ifndef OV_CREDIT_FORMS_CREDIT_AUTH_CONDITION_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_AUTH_CONDITION_FORM_H_

#include <memory>

#include "base/record.h"
#include "credit/forms/condition_fields.h"
#include "forms/template_form.h"

class TCreditAuthConditionFrm : public TBaseTemplateFrm, public ConditionFieldControls {
  OV_CLASS(TCreditAuthConditionFrm, TBaseTemplateFrm)

 public:
  // Shows BGNDAT, ENDDAT, the date type whose text is C_DATFLG and the operator of `condition`
  // (a copy).
  explicit TCreditAuthConditionFrm(const Record& condition, TComponent* owner = nullptr);

  // The condition as the dialog left it; complete after OkBtn closed it.
  const Record& Condition() const { return condition_; }

  void OkBtnClick(TObject* sender);
  void CancelBtnClick(TObject* sender);
  // The operator is free text (ValidateFreeTextField), unchecked when leaving for Cancel.
  void OprUsrEdExit(TObject* sender);

  TOvEdit* OprUsrEd;

 private:
  Record condition_;
  std::unique_ptr<ConditionFields> fields_;
};

#endif  // OV_CREDIT_FORMS_CREDIT_AUTH_CONDITION_FORM_H_
