/*
 * Edits an advanced approval query condition in a modal dialog. The constructor shows the caller's
 * condition in the controls, and the date and amount edits check themselves on exit. OK re-checks
 * the whole form, writes the values into condition_ and closes with mrOk. Cancel closes with
 * mrCancel and leaves condition_ as it was copied. An empty amount is stored as a default bound,
 * while empty dates and an empty operator are stored as empty text.
 */
#include "credit/credit_auth_condition_form.h"

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "credit/message_text.h"
#include "plugin/common.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"
#include "toolkit/std_controls.h"

namespace {

// The amount without its display formatting; "" stays "".
std::string PlainAmount(const std::string& text) {
  // Blank input yields "" so OkBtnClick can tell an unset bound from a typed one: "  " gives ""
  // and never reaches PrepareAmountField.
  std::string trimmed = TrimBlanks(text);
  return trimmed.empty() ? "" : PrepareAmountField(trimmed);
}

}  // namespace

TCreditAuthConditionFrm::TCreditAuthConditionFrm(const AuthCondition& condition,
                                                 TComponent* owner)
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
    // Each edit captures itself, so one pair of handlers serves both fields. Entering strips the
    // display formatting for editing; leaving validates and reformats.
    amount->OnEnter = [this, amount](TObject*) { AmountEdEnter(amount); };
    amount->OnExit = [this, amount](TObject*) { AmountEdExit(amount); };
  }
  OprUsrEd = AddControl<TOvEdit>(this, "OprUsrEd");
  OprUsrEd->SetMaxLength(20);
  OprUsrEd->SetHint("经办人的用户号");
  NoteLb = AddControl<TOvLabel>(this, "NoteLb", "提示: 某个域为空表示对该条件不设限制");
  OkBtn = AddControl<TOvButton>(this, "OkBtn", "确定(&O)");
  CancelBtn = AddControl<TOvButton>(this, "CancelBtn", "取消(&C)");
  CancelBtn->SetCancel(true);
  BgnDatEd->OnExit = [this](TObject*) { DateEdExit(BgnDatEd); };
  EndDatEd->OnExit = [this](TObject*) { DateEdExit(EndDatEd); };
  OkBtn->OnClick = [this](TObject* s) { OkBtnClick(s); };
  CancelBtn->OnClick = [this](TObject* s) { CancelBtnClick(s); };

  BgnDatEd->SetText(condition_["BGNDAT"]);
  EndDatEd->SetText(condition_["ENDDAT"]);
  DateTypeCbx->SetItems({MessageText("OVCD098"), MessageText("OVCD099")});
  // IndexOf is negative when C_DATFLG matches neither message text; the first date type is then
  // selected.
  int index = DateTypeCbx->IndexOf(condition_["C_DATFLG"]);
  DateTypeCbx->SetItemIndex(index < 0 ? 0 : index);
  // The any-operator marker shows as an empty edit, matching the note that an empty field sets no
  // limit.
  OprUsrEd->SetText(condition_["OPRLGN"] == kAnyOperator ? "" : condition_["OPRLGN"]);
}

void TCreditAuthConditionFrm::DateEdExit(TOvEdit* edit) {
  // The flag tells the validator that focus is moving to Cancel. A rejected date sets the
  // input-error state, shows the validator's message and puts focus back.
  FieldCheck check = ValidateDateField(edit->Text(), ActiveControl() == CancelBtn);
  SetInputError(!check.Accepted());
  if (check.Accepted()) return;
  Common::ShowMessageCode(check.message, "", Common::MessageKind::kError);
  edit->SetFocus();
}

void TCreditAuthConditionFrm::AmountEdEnter(TOvEdit* edit) {
  edit->SetText(PrepareAmountField(edit->Text()));
}

void TCreditAuthConditionFrm::AmountEdExit(TOvEdit* edit) {
  FieldCheck check = ValidateAmountField(edit->Text(), ActiveControl() == CancelBtn);
  SetInputError(!check.Accepted());
  if (!check.Accepted()) {
    Common::ShowMessageCode(check.message, "", Common::MessageKind::kError);
    edit->SetFocus();
    return;
  }
  edit->SetText(check.text);
}

void TCreditAuthConditionFrm::OkBtnClick(TObject*) {
  if (!CheckAllExits()) return;
  std::string begin = TrimBlanks(BgnDatEd->Text());
  std::string end = TrimBlanks(EndDatEd->Text());
  std::string min;
  std::string max;
  // Both bounds are stripped and normalized in one try, so either failing shows the bad-amount
  // message and writes nothing.
  try {
    min = PlainAmount(MinAmtEd->Text());
    max = PlainAmount(MaxAmtEd->Text());
    if (!min.empty()) min = NormalizeAmount(min);
    if (!max.empty()) max = NormalizeAmount(max);
  } catch (const EOvException&) {
    Common::ShowMessageCode(kMsgBadAmount, "", Common::MessageKind::kError);
    return;
  }
  if (DatesReversed(begin, end)) {
    Common::ShowMessageCode("OVCD097", "", Common::MessageKind::kError);
    BgnDatEd->SetFocus();
    return;
  }
  // The bounds are compared as numbers only when both are set. With min 500.00 and max 100.00, 500
  // > 100 gives OVCD100.
  if (!min.empty() && !max.empty() && std::stod(min) > std::stod(max)) {
    Common::ShowMessageCode("OVCD100", "", Common::MessageKind::kError);
    MinAmtEd->SetFocus();
    return;
  }
  // Writing starts only after every check has passed, so a refused OK never leaves condition_ half
  // updated. C_DATFLG keeps the shown text for reopening the dialog; DATFLG holds the flag derived
  // from it.
  condition_["C_DATFLG"] = DateTypeCbx->Text();
  condition_["DATFLG"] = DateFlagOf(DateTypeCbx->Text());
  condition_["BGNDAT"] = begin;
  condition_["ENDDAT"] = end;
  condition_["MINAMT"] = min.empty() ? kMinAmountDefault : min;
  condition_["MAXAMT"] = max.empty() ? kMaxAmountDefault : max;
  condition_["OPRLGN"] = TrimBlanks(OprUsrEd->Text());
  SetModalResult(mrOk);
}

void TCreditAuthConditionFrm::CancelBtnClick(TObject*) { SetModalResult(mrCancel); }
