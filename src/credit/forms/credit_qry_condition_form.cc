#include "credit/forms/credit_qry_condition_form.h"

#include <string>
#include <vector>

#include "base/text_trim.h"
#include "credit/list_query.h"
#include "toolkit/control_table.h"
#include "toolkit/std_controls.h"

TCreditQryConditionFrm* CreditQryConditionFrm = nullptr;

namespace {

// The dialog as a desktop draws it (client area 420 x 330), in tab order.
const TControlRow kQryConditionControls[] = {
    {"TOvEdit", "BgnDatEd", "", "", 16, 16, 90, 21, 8, TTextType::ttDate},
    {"TOvEdit", "EndDatEd", "", "", 124, 16, 90, 21, 8, TTextType::ttDate},
    {"TOvComboBox", "DateTypeCbx", "", "", 232, 16, 170, 21},
    {"TOvLabel", "MaxAmtLb", "", "最小金额:", 16, 56, 70, 13},
    {"TOvEdit", "MinAmtEd", "", "", 90, 52, 120, 21, 14, TTextType::ttCurrency},
    {"TOvLabel", "MinAmtLb", "", "最大金额:", 222, 56, 70, 13},
    {"TOvEdit", "MaxAmtEd", "", "", 292, 52, 110, 21, 14, TTextType::ttCurrency},
    {"TOvEdit", "OprLgnEd", "", "", 90, 86, 150, 21, 20},
    {"TOvGroupBox", "StateGbx", "", "请在此选择业务状态", 16, 118, 386, 120},
    {"TOvCheckBox", "AutChk", "StateGbx", "等待审批", 12, 22, 110, 17},
    {"TOvCheckBox", "BnkChk", "StateGbx", "银行受理", 136, 22, 110, 17},
    {"TOvCheckBox", "NteChk", "StateGbx", "终审完毕", 260, 22, 110, 17},
    {"TOvCheckBox", "SChk", "StateGbx", "执行成功", 12, 52, 110, 17},
    {"TOvCheckBox", "RChk", "StateGbx", "审批人否决", 136, 52, 110, 17},
    {"TOvCheckBox", "FChk", "StateGbx", "执行失败", 260, 52, 110, 17},
    {"TOvCheckBox", "DChk", "StateGbx", "过期", 12, 82, 110, 17},
    {"TOvCheckBox", "CChk", "StateGbx", "撤消", 136, 82, 110, 17},
    {"TOvCheckBox", "BChk", "StateGbx", "退票", 260, 82, 110, 17},
    {"TOvLabel", "NoteLb", "", "提示: 某个域为空表示对该条件不设限制。", 16, 250, 386, 13},
    {"TOvButton", "OkBtn", "", "确定(&O)", 226, 286, 84, 25},
    {"TOvButton", "CancelBtn", "", "取消(&C)", 318, 286, 84, 25},
};

}  // namespace

TCreditQryConditionFrm::TCreditQryConditionFrm(const Record& condition, TComponent* owner)
    : TTemplateFrm(owner), condition_(condition) {
  SetName("CreditQryConditionFrm");
  SetCaption("查询条件");
  SetHelpContext(kHelpContext);
  SetBounds(0, 0, 420, 330);
  BuildControls(*this, kQryConditionControls);
  BgnDatEd = ControlAs<TOvEdit>(*this, "BgnDatEd");
  EndDatEd = ControlAs<TOvEdit>(*this, "EndDatEd");
  DateTypeCbx = ControlAs<TOvComboBox>(*this, "DateTypeCbx");
  MaxAmtLb = ControlAs<TOvLabel>(*this, "MaxAmtLb");
  MinAmtEd = ControlAs<TOvEdit>(*this, "MinAmtEd");
  MinAmtLb = ControlAs<TOvLabel>(*this, "MinAmtLb");
  MaxAmtEd = ControlAs<TOvEdit>(*this, "MaxAmtEd");
  OprLgnEd = ControlAs<TOvEdit>(*this, "OprLgnEd");
  StateGbx = ControlAs<TOvGroupBox>(*this, "StateGbx");
  AutChk = ControlAs<TOvCheckBox>(*this, "AutChk");
  BnkChk = ControlAs<TOvCheckBox>(*this, "BnkChk");
  NteChk = ControlAs<TOvCheckBox>(*this, "NteChk");
  SChk = ControlAs<TOvCheckBox>(*this, "SChk");
  RChk = ControlAs<TOvCheckBox>(*this, "RChk");
  FChk = ControlAs<TOvCheckBox>(*this, "FChk");
  DChk = ControlAs<TOvCheckBox>(*this, "DChk");
  CChk = ControlAs<TOvCheckBox>(*this, "CChk");
  BChk = ControlAs<TOvCheckBox>(*this, "BChk");
  NoteLb = ControlAs<TOvLabel>(*this, "NoteLb");
  OkBtn = ControlAs<TOvButton>(*this, "OkBtn");
  CancelBtn = ControlAs<TOvButton>(*this, "CancelBtn");

  DateTypeCbx->SetDropDownList(true);
  // The labels' names are crossed over: each names the other amount.
  MaxAmtLb->SetFocusControl(MinAmtEd);
  MinAmtLb->SetFocusControl(MaxAmtEd);
  OprLgnEd->SetHint("经办人的用户号");
  for (TOvCheckBox* box : {AutChk, BnkChk, NteChk, SChk, RChk, FChk, DChk, CChk, BChk}) {
    box->SetChecked(true);
  }
  OkBtn->SetDefault(true);
  CancelBtn->SetCancel(true);
  fields_ = std::make_unique<ConditionFields>(
      this, ConditionControls{BgnDatEd, EndDatEd, DateTypeCbx, MinAmtEd, MaxAmtEd, CancelBtn},
      kApplicantDateTypes, kRequiredHundredDays);
  fields_->WireEvents();
  OkBtn->OnClick = Guarded(&TCreditQryConditionFrm::OkBtnClick);
  CancelBtn->OnClick = Guarded(&TCreditQryConditionFrm::CancelBtnClick);
  fields_->Show(condition_);
}

TCreditQryConditionFrm::~TCreditQryConditionFrm() {
  if (CreditQryConditionFrm == this) CreditQryConditionFrm = nullptr;
}

void TCreditQryConditionFrm::OkBtnClick(TObject*) {
  if (!CheckAllExits() || !fields_->Check()) return;
  fields_->WriteTo(condition_);
  condition_["OPRLGN"] = TrimBlanks(OprLgnEd->Text());
  std::vector<std::string> ticked;
  const std::pair<TOvCheckBox*, const char*> boxes[] = {
      {AutChk, "AUT"}, {BnkChk, "BNK"}, {NteChk, "NTE"}, {SChk, "S"}, {RChk, "R"},
      {FChk, "F"},     {DChk, "D"},     {CChk, "C"},     {BChk, "B"}};
  for (const auto& [box, code] : boxes) {
    if (box->Checked()) ticked.push_back(code);
  }
  StatusStrings states = ComposeStatusStrings(ticked);
  condition_["AUTSTR"] = states.autstr;
  condition_["RTNSTR"] = states.rtnstr;
  SetModalResult(mrOk);
}

void TCreditQryConditionFrm::CancelBtnClick(TObject*) { SetModalResult(mrCancel); }
