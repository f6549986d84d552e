/*
 * Shows the outcome of a batch of credit authorisations as a modal list. The constructor builds
 * the controls and fills the list from the given records, skipping any whose RESULT is missing or
 * empty. It keeps the listed records in shown_ and counts them as failed or succeeded through
 * ResultFailed. The print button sends those records to the "CREDITAUTH_RESULT" report in the
 * list's current order, and the exit button closes the form with mrOk.
 */
#include "credit/credit_auth_result_form.h"

#include "base/ov_exception.h"
#include "credit/auth_process.h"
#include "credit/list_print.h"
#include "credit/list_rows.h"
#include "credit/message_text.h"
#include "plugin/common.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

namespace {

const std::vector<std::string> kResultKeys = {"REQNBR", "C_EPTDAT", "C_ACCNBR", "C_TRSAMT",
                                              "BNFNAM", "YURREF",   "RESULT"};

}  // namespace

TCreditAuthResultFrm::TCreditAuthResultFrm(const std::vector<Record>& records, TComponent* owner)
    : TBaseTemplateFrm(owner), records_(records) {
  SetName("CreditAuthResultFrm");
  SetCaption(MessageText("OVCD194"));
  ResultLb = AddControl<TOvLabel>(this, "ResultLb", MessageText("OVCD195"));
  ResultLv = AddControl<TOvListView>(this, "ResultLv");
  const std::pair<const char*, int> columns[] = {
      {"请求号", 0},       {"期望日期", 120},   {"申请人帐号", 200}, {"开证金额", 110},
      {"受益人名称", 160}, {"业务参考号", 120}, {"处理结果", 200}};
  for (const auto& column : columns) ResultLv->AddColumn(column.first, column.second);
  Sum = AddControl<TOvLabel>(this, "Sum");
  SucTotal = AddControl<TOvLabel>(this, "SucTotal");
  FailTotal = AddControl<TOvLabel>(this, "FailTotal");
  PrintBtn = AddControl<TOvButton>(this, "PrintBtn", "打印(&P)");
  exitBtn = AddControl<TOvButton>(this, "exitBtn", "退出(&X)");
  exitBtn->SetCancel(true);
  PrintBtn->OnClick = [this](TObject* s) { PrintBtnClick(s); };
  exitBtn->OnClick = [this](TObject* s) { exitBtnClick(s); };

  // records_ holds the constructor's input; only the rows added here reach shown_ and the
  // counters.
  for (const Record& record : records_) {
    auto result = record.find("RESULT");
    if (result == record.end() || result->second.empty()) continue;
    AddRecordRow(ResultLv, record, kResultKeys);
    shown_.push_back(record);
    // Each listed record adds one to exactly one counter, so succeeded_ plus failed_ equals the
    // number of list rows.
    ResultFailed(record) ? ++failed_ : ++succeeded_;
  }
  SucTotal->SetCaption(MessageText(MessageWithParams("OVPY261", std::to_string(succeeded_))));
  FailTotal->SetCaption(MessageText(MessageWithParams("OVPY262", std::to_string(failed_))));
  try {
    // If ListViewSummary raises EOvException, the summary label is blanked and construction goes
    // on.
    Sum->SetCaption(ListViewSummary(ResultLv, 2, 3, false));
  } catch (const EOvException&) {
    Sum->SetCaption("");
  }
}

void TCreditAuthResultFrm::FormCreate(TObject* sender) {
  TBaseTemplateFrm::FormCreate(sender);
  // Sets the caption and label texts again after the base class's create step has run.
  SetCaption(MessageText("OVCD194"));
  ResultLb->SetCaption(MessageText("OVCD195"));
}

void TCreditAuthResultFrm::PrintBtnClick(TObject*) {
  // Rows in their current order, which a sort may have changed.
  std::vector<Record> rows;
  for (int i = 0; i < ResultLv->ItemCount(); ++i) {
    // The item caption is compared with the REQNBR field, the first of kResultKeys.
    std::string reqnbr = ResultLv->Item(i)->Caption();
    for (const Record& record : shown_) {
      auto key = record.find("REQNBR");
      // Every shown record whose REQNBR matches this caption is appended, so records sharing a
      // number are added once for each matching list row.
      if (key != record.end() && key->second == reqnbr) rows.push_back(record);
    }
  }
  // The rows are copies, so TITLE is added only to what is printed, never to shown_.
  for (Record& row : rows) row["TITLE"] = MessageText("OVCD195");
  try {
    PrintRecordList("CREDITAUTH_RESULT", rows);
  } catch (const EOvException& e) {
    // A print failure is reported in an error message box, and the form stays open.
    Common::ShowMessageText(e.Message(), "", Common::MessageKind::kError);
  }
}

// exitBtn is also the cancel button, so cancelling closes the form with mrOk as well.
void TCreditAuthResultFrm::exitBtnClick(TObject*) { SetModalResult(mrOk); }
