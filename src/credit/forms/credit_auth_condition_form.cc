#include "credit/forms/credit_auth_condition_form.h"

#include "base/text_trim.h"
#include "credit/list_query.h"
#include "refdata/field_rules.h"
#include "toolkit/control_table.h"
#include "toolkit/std_controls.h"

namespace {

// The dialog as a desktop draws it (client area 400 x 230), in tab order.
const TControlRow kConditionControls[] = {
    {"TOvEdit", "BgnDatEd", "", "", 16, 16, 90, 21, 8, TTextType::ttDate},
    {"TOvEdit", "EndDatEd", "", "", 124, 16, 90, 21, 8, TTextType::ttDate},
    {"TOvComboBox", "DateTypeCbx", "", "", 232, 16, 150, 21},
    {"TOvLabel", "MaxAmtLb", "", "最小金额:", 16, 56, 70, 13},
    {"TOvEdit", "MinAmtEd", "", "", 90, 52, 110, 21, 14, TTextType::ttCurrency},
    {"TOvLabel", "MinAmtLb", "", "最大金额:", 210, 56, 70, 13},
    {"TOvEdit", "MaxAmtEd", "", "", 282, 52, 100, 21, 14, TTextType::ttCurrency},
    {"TOvEdit", "OprUsrEd", "", "", 90, 88, 150, 21, 20},
    {"TOvLabel", "NoteLb", "", "提示: 某个域为空表示对该条件不设限制", 16, 130, 366, 13},
    {"TOvButton", "OkBtn", "", "确定(&O)", 206, 186, 84, 25},
    {"TOvButton", "CancelBtn", "", "取消(&C)", 298, 186, 84, 25},
};

}  // namespace

TCreditAuthConditionFrm::TCreditAuthConditionFrm(const Record& condition, TComponent* owner)
    : TBaseTemplateFrm(owner), condition_(condition) {
  SetName("CreditAuthConditionFrm");
  SetCaption("查询条件");
  SetBounds(0, 0, 400, 230);
  BuildControls(*this, kConditionControls);
  BgnDatEd = ControlAs<TOvEdit>(*this, "BgnDatEd");
  EndDatEd = ControlAs<TOvEdit>(*this, "EndDatEd");
  DateTypeCbx = ControlAs<TOvComboBox>(*this, "DateTypeCbx");
  MaxAmtLb = ControlAs<TOvLabel>(*this, "MaxAmtLb");
  MinAmtEd = ControlAs<TOvEdit>(*this, "MinAmtEd");
  MinAmtLb = ControlAs<TOvLabel>(*this, "MinAmtLb");
  MaxAmtEd = ControlAs<TOvEdit>(*this, "MaxAmtEd");
  OprUsrEd = ControlAs<TOvEdit>(*this, "OprUsrEd");
  NoteLb = ControlAs<TOvLabel>(*this, "NoteLb");
  OkBtn = ControlAs<TOvButton>(*this, "OkBtn");
  CancelBtn = ControlAs<TOvButton>(*this, "CancelBtn");
  DateTypeCbx->SetDropDownList(true);
  // The labels' names are crossed over: each names the other amount.
  MaxAmtLb->SetFocusControl(MinAmtEd);
  MinAmtLb->SetFocusControl(MaxAmtEd);
  OprUsrEd->SetHint("经办人的用户号");
  CancelBtn->SetCancel(true);
  fields_ = std::make_unique<ConditionFields>(
      this, ConditionControls{BgnDatEd, EndDatEd, DateTypeCbx, MinAmtEd, MaxAmtEd, CancelBtn},
      kProcessingDateTypes, kOptionalDates);
  fields_->WireEvents();
  OprUsrEd->OnExit = Guarded(&TCreditAuthConditionFrm::OprUsrEdExit);
  OkBtn->OnClick = Guarded(&TCreditAuthConditionFrm::OkBtnClick);
  CancelBtn->OnClick = Guarded(&TCreditAuthConditionFrm::CancelBtnClick);

  fields_->Show(condition_);
  OprUsrEd->SetText(condition_["OPRLGN"] == kAnyOperator ? "" : condition_["OPRLGN"]);
}

void TCreditAuthConditionFrm::OprUsrEdExit(TObject*) {
  ApplyFieldCheck(ValidateFreeTextField(OprUsrEd->Text(), ActiveControl() == CancelBtn), OprUsrEd);
}

void TCreditAuthConditionFrm::OkBtnClick(TObject*) {
  if (!CheckAllExits() || !fields_->Check()) return;
  fields_->WriteTo(condition_);
  condition_["OPRLGN"] = TrimBlanks(OprUsrEd->Text());
  SetModalResult(mrOk);
}

void TCreditAuthConditionFrm::CancelBtnClick(TObject*) { SetModalResult(mrCancel); }
