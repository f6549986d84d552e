/*
 * Builds the advanced query dialog from the shared condition-field layout plus a group of nine
 * state check boxes, all ticked when it opens. The constructor shows the fields from its own copy
 * of the given condition. On OK the fields check and write back into that copy, and the ticked
 * boxes are turned into AUTSTR and RTNSTR by ComposeStatusStrings before the dialog closes with
 * mrOk. Cancel closes with mrCancel and computes no states. The global pointer is cleared by the
 * destructor only while it still names this instance.
 */
#include "credit/forms/credit_qry_condition_form.h"

#include <string>
#include <utility>
#include <vector>

#include "credit/list_query.h"
#include "toolkit/std_controls.h"

TCreditQryConditionFrm* CreditQryConditionFrm = nullptr;

namespace {

// The dialog as a desktop draws it (client area 420 x 330): the states between the operator and
// the note.
// clang-format off
const ConditionPlace kQryCondition = {
    420, 330, 120, 222, 292, "OprLgnEd", 86,
    {{"TOvGroupBox", "StateGbx", "", "请在此选择业务状态", 16, 118, 386, 120},
     {"TOvCheckBox", "AutChk", "StateGbx", "等待审批", 12, 22, 110, 17},
     {"TOvCheckBox", "BnkChk", "StateGbx", "银行受理", 136, 22, 110, 17},
     {"TOvCheckBox", "NteChk", "StateGbx", "终审完毕", 260, 22, 110, 17},
     {"TOvCheckBox", "SChk", "StateGbx", "执行成功", 12, 52, 110, 17},
     {"TOvCheckBox", "RChk", "StateGbx", "审批人否决", 136, 52, 110, 17},
     {"TOvCheckBox", "FChk", "StateGbx", "执行失败", 260, 52, 110, 17},
     {"TOvCheckBox", "DChk", "StateGbx", "过期", 12, 82, 110, 17},
     {"TOvCheckBox", "CChk", "StateGbx", "撤消", 136, 82, 110, 17},
     {"TOvCheckBox", "BChk", "StateGbx", "退票", 260, 82, 110, 17}},
    "提示: 某个域为空表示对该条件不设限制。", 250};
// clang-format on

}  // namespace

TCreditQryConditionFrm::TCreditQryConditionFrm(const Record& condition, TComponent* owner)
    : TTemplateFrm(owner), condition_(condition) {
  SetName("CreditQryConditionFrm");
  SetCaption("查询条件");
  SetHelpContext(kHelpContext);
  // Build creates the controls named in kQryCondition, the state group and its boxes among them,
  // so the ControlAs lookups below find them only after this call.
  fields_ =
      ConditionFields::Build(this, *this, kQryCondition, kApplicantDateTypes, kRequiredHundredDays);
  OprLgnEd = fields_->operator_edit();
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
  // With every box ticked, pressing OK without touching them asks for all nine states.
  for (TOvCheckBox* box : {AutChk, BnkChk, NteChk, SChk, RChk, FChk, DChk, CChk, BChk}) {
    box->SetChecked(true);
  }
  OkBtn->SetDefault(true);
  OkBtn->OnClick = Guarded(&TCreditQryConditionFrm::OkBtnClick);
  CancelBtn->OnClick = Guarded(&TCreditQryConditionFrm::CancelBtnClick);
  fields_->Show(condition_);
}

TCreditQryConditionFrm::~TCreditQryConditionFrm() {
  // A newer instance may already be in the global; only this one's own entry is cleared.
  if (CreditQryConditionFrm == this) CreditQryConditionFrm = nullptr;
}

void TCreditQryConditionFrm::OkBtnClick(TObject*) {
  // When the fields refuse their input the dialog stays open, no states are composed and no modal
  // result is set.
  if (!fields_->Accept(condition_)) return;
  std::vector<std::string> ticked;
  // Each box maps to one code, and only the ticked codes reach ComposeStatusStrings in this order;
  // with only NteChk ticked the test below sees AUTSTR "NTE" and an empty RTNSTR.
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
