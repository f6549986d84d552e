// The advanced query dialog of the applicant query: dates, date type, amounts, operator and the
// states of the applications asked for.
#ifndef OV_CREDIT_FORMS_CREDIT_QRY_CONDITION_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_QRY_CONDITION_FORM_H_

#include <memory>

#include "base/record.h"
#include "credit/forms/condition_fields.h"
#include "forms/template_form.h"

class TOvCheckBox;
class TOvGroupBox;

class TCreditQryConditionFrm : public TTemplateFrm, public ConditionFieldControls {
  OV_CLASS(TCreditQryConditionFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10170200;

  // Shows BGNDAT, ENDDAT and the date type whose text is C_DATFLG of `condition` (a copy); every
  // state is ticked.
  explicit TCreditQryConditionFrm(const Record& condition = Record(), TComponent* owner = nullptr);
  ~TCreditQryConditionFrm() override;

  // The condition as the dialog left it; complete after OkBtn closed it.
  const Record& Condition() const { return condition_; }

  // The fields' checks, then AUTSTR and RTNSTR from the states ticked.
  void OkBtnClick(TObject* sender);
  void CancelBtnClick(TObject* sender);

  TOvEdit* OprLgnEd;
  TOvGroupBox* StateGbx;
  TOvCheckBox* AutChk;
  TOvCheckBox* BnkChk;
  TOvCheckBox* NteChk;
  TOvCheckBox* SChk;
  TOvCheckBox* RChk;
  TOvCheckBox* FChk;
  TOvCheckBox* DChk;
  TOvCheckBox* CChk;
  TOvCheckBox* BChk;

 private:
  Record condition_;
  std::unique_ptr<ConditionFields> fields_;
};

// The instance most recently opened; null when none is alive.
extern TCreditQryConditionFrm* CreditQryConditionFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_QRY_CONDITION_FORM_H_
