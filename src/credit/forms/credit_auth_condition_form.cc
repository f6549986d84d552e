/*
 * Builds the approval form's advanced query dialog from the kAuthCondition layout through
 * ConditionFields and shows a copy of the given condition in it. On OK, ConditionFields::Accept
 * writes the fields back into that copy, and the dialog closes with mrOk only if Accept succeeds.
 * The operator edit is the one field this class checks itself, when the focus leaves it.
 */
#include "credit/forms/credit_auth_condition_form.h"

#include "credit/list_query.h"
#include "refdata/field_rules.h"
#include "toolkit/std_controls.h"

namespace {

// The dialog as a desktop draws it (client area 400 x 230).
// clang-format off
const ConditionPlace kAuthCondition = {
    400, 230, 110, 210, 282, "OprUsrEd", 88, {}, "提示: 某个域为空表示对该条件不设限制", 130};
// clang-format on

}  // namespace

TCreditAuthConditionFrm::TCreditAuthConditionFrm(const Record& condition, TComponent* owner)
    : TBaseTemplateFrm(owner), condition_(condition) {
  SetName("CreditAuthConditionFrm");
  SetCaption("查询条件");
  fields_ =
      ConditionFields::Build(this, *this, kAuthCondition, kProcessingDateTypes, kOptionalDates);
  OprUsrEd = fields_->operator_edit();
  OprUsrEd->OnExit = Guarded(&TCreditAuthConditionFrm::OprUsrEdExit);
  OkBtn->OnClick = Guarded(&TCreditAuthConditionFrm::OkBtnClick);
  CancelBtn->OnClick = Guarded(&TCreditAuthConditionFrm::CancelBtnClick);

  fields_->Show(condition_);
  // An operator equal to kAnyOperator is shown as an empty edit, so an empty field stands for no
  // operator limit.
  OprUsrEd->SetText(condition_["OPRLGN"] == kAnyOperator ? "" : condition_["OPRLGN"]);
}

void TCreditAuthConditionFrm::OprUsrEdExit(TObject*) {
  // The check is skipped when the focus is moving to CancelBtn, so a bad entry never stops the
  // person cancelling.
  ApplyFieldCheck(ValidateFreeTextField(OprUsrEd->Text(), ActiveControl() == CancelBtn), OprUsrEd);
}

void TCreditAuthConditionFrm::OkBtnClick(TObject*) {
  if (fields_->Accept(condition_)) SetModalResult(mrOk);
}

void TCreditAuthConditionFrm::CancelBtnClick(TObject*) { SetModalResult(mrCancel); }
