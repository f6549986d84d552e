// The advanced query dialog of the approval form: dates, date type, amount range and operator.
#ifndef OV_CREDIT_FORMS_CREDIT_AUTH_CONDITION_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_AUTH_CONDITION_FORM_H_

#include <memory>

#include "base/record.h"
#include "credit/forms/condition_fields.h"
#include "credit/list_query.h"
#include "forms/template_form.h"

class TOvButton;
class TOvComboBox;
class TOvEdit;
class TOvLabel;

class TCreditAuthConditionFrm : public TBaseTemplateFrm {
  OV_CLASS(TCreditAuthConditionFrm, TBaseTemplateFrm)

 public:
  // Shows BGNDAT, ENDDAT and the date type whose text is C_DATFLG of `condition` (a copy).
  explicit TCreditAuthConditionFrm(const Record& condition, TComponent* owner = nullptr);

  // The condition as the dialog left it; complete after OkBtn closed it.
  const Record& Condition() const { return condition_; }

  void OkBtnClick(TObject* sender);
  void CancelBtnClick(TObject* sender);
  // The operator is free text (ValidateFreeTextField), unchecked when leaving for Cancel.
  void OprUsrEdExit(TObject* sender);

  TOvEdit* BgnDatEd;
  TOvEdit* EndDatEd;
  TOvComboBox* DateTypeCbx;
  TOvLabel* MaxAmtLb;  // carries "最小金额:" and belongs to MinAmtEd
  TOvEdit* MinAmtEd;
  TOvLabel* MinAmtLb;  // carries "最大金额:" and belongs to MaxAmtEd
  TOvEdit* MaxAmtEd;
  TOvEdit* OprUsrEd;
  TOvLabel* NoteLb;
  TOvButton* OkBtn;
  TOvButton* CancelBtn;

 private:
  Record condition_;
  std::unique_ptr<ConditionFields> fields_;
};

#endif  // OV_CREDIT_FORMS_CREDIT_AUTH_CONDITION_FORM_H_
