#include "credit/forms/credit_auth_condition_form.h"

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "credit/forms/query_bar.h"
#include "credit/list_query.h"
#include "credit/message_text.h"
#include "hostlink/common.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"
#include "toolkit/std_controls.h"

namespace {

// The amount without its display formatting; "" stays "".
std::string PlainAmount(const std::string& text) {
  std::string trimmed = TrimBlanks(text);
  return trimmed.empty() ? "" : PrepareAmountField(trimmed);
}

}  // namespace

TCreditAuthConditionFrm::TCreditAuthConditionFrm(const Record& condition, TComponent* owner)
    : TBaseTemplateFrm(owner), condition_(condition) {
  SetName("CreditAuthConditionFrm");
  SetCaption("查询条件");
  BgnDatEd = AddControl<TOvEdit>(this, "BgnDatEd");
  BgnDatEd->SetMaxLength(8);
  EndDatEd = AddControl<TOvEdit>(this, "EndDatEd");
  EndDatEd->SetMaxLength(8);
  DateTypeCbx = AddControl<TOvComboBox>(this, "DateTypeCbx");
  DateTypeCbx->SetDropDownList(true);
  MaxAmtLb = AddControl<TOvLabel>(this, "MaxAmtLb", "最小金额:");
  MinAmtEd = AddControl<TOvEdit>(this, "MinAmtEd");
  MinAmtLb = AddControl<TOvLabel>(this, "MinAmtLb", "最大金额:");
  MaxAmtEd = AddControl<TOvEdit>(this, "MaxAmtEd");
  MaxAmtLb->SetFocusControl(MinAmtEd);
  MinAmtLb->SetFocusControl(MaxAmtEd);
  for (TOvEdit* amount : {MinAmtEd, MaxAmtEd}) {
    amount->SetMaxLength(14);
    amount->OnEnter = [this, amount](TObject*) { RunGuarded([&] { AmountEdEnter(amount); }); };
    amount->OnExit = [this, amount](TObject*) { RunGuarded([&] { AmountEdExit(amount); }); };
  }
  OprUsrEd = AddControl<TOvEdit>(this, "OprUsrEd");
  OprUsrEd->SetMaxLength(20);
  OprUsrEd->SetHint("经办人的用户号");
  NoteLb = AddControl<TOvLabel>(this, "NoteLb", "提示: 某个域为空表示对该条件不设限制");
  OkBtn = AddControl<TOvButton>(this, "OkBtn", "确定(&O)");
  CancelBtn = AddControl<TOvButton>(this, "CancelBtn", "取消(&C)");
  CancelBtn->SetCancel(true);
  BgnDatEd->OnExit = [this](TObject*) { RunGuarded([&] { DateEdExit(BgnDatEd); }); };
  EndDatEd->OnExit = [this](TObject*) { RunGuarded([&] { DateEdExit(EndDatEd); }); };
  OkBtn->OnClick = Guarded(&TCreditAuthConditionFrm::OkBtnClick);
  CancelBtn->OnClick = Guarded(&TCreditAuthConditionFrm::CancelBtnClick);

  BgnDatEd->SetText(condition_["BGNDAT"]);
  EndDatEd->SetText(condition_["ENDDAT"]);
  DateTypeCbx->SetItems(DateTypeTexts(kProcessingDateTypes));
  int index = DateTypeCbx->IndexOf(condition_["C_DATFLG"]);
  DateTypeCbx->SetItemIndex(index < 0 ? 0 : index);
  OprUsrEd->SetText(condition_["OPRLGN"] == kAnyOperator ? "" : condition_["OPRLGN"]);
}

void TCreditAuthConditionFrm::DateEdExit(TOvEdit* edit) {
  ApplyFieldCheck(ValidateDateField(edit->Text(), ActiveControl() == CancelBtn), edit);
}

void TCreditAuthConditionFrm::AmountEdEnter(TOvEdit* edit) {
  edit->SetText(PrepareAmountField(edit->Text()));
}

void TCreditAuthConditionFrm::AmountEdExit(TOvEdit* edit) {
  ApplyFieldCheck(ValidateAmountField(edit->Text(), ActiveControl() == CancelBtn), edit);
}

void TCreditAuthConditionFrm::OkBtnClick(TObject*) {
  if (!CheckAllExits()) return;
  std::string begin = TrimBlanks(BgnDatEd->Text());
  std::string end = TrimBlanks(EndDatEd->Text());
  ConditionFault dates = CheckDateRange(begin, end, kOptionalDates);
  if (!dates.Accepted()) {
    QueryBar::ShowFault(dates, dates.key == "ENDDAT" ? EndDatEd : BgnDatEd);
    return;
  }
  std::string min = PlainAmount(MinAmtEd->Text());
  std::string max = PlainAmount(MaxAmtEd->Text());
  ConditionFault amounts = CheckAmountRange(min, max);
  if (!amounts.Accepted()) {
    QueryBar::ShowFault(amounts, amounts.key == "MAXAMT" ? MaxAmtEd : MinAmtEd);
    return;
  }
  condition_["C_DATFLG"] = DateTypeCbx->Text();
  condition_["DATFLG"] = DateFlagOf(kProcessingDateTypes, DateTypeCbx->Text());
  condition_["BGNDAT"] = begin;
  condition_["ENDDAT"] = end;
  condition_["MINAMT"] = min.empty() ? kMinAmountDefault : NormalizeAmount(min);
  condition_["MAXAMT"] = max.empty() ? kMaxAmountDefault : NormalizeAmount(max);
  condition_["OPRLGN"] = TrimBlanks(OprUsrEd->Text());
  SetModalResult(mrOk);
}

void TCreditAuthConditionFrm::CancelBtnClick(TObject*) { SetModalResult(mrCancel); }
