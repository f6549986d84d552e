#include "credit/forms/credit_auth_result_form.h"

#include "base/ov_exception.h"
#include "credit/forms/list_columns.h"
#include "credit/list_process.h"
#include "credit/message_text.h"
#include "hostlink/common.h"
#include "print/print_list.h"
#include "toolkit/list_view.h"
#include "toolkit/control_table.h"
#include "toolkit/std_controls.h"

namespace {

// The request number is a hidden column; a saved result writes the columns shown.
const ListColumns kResultColumns = {
    {"请求号", "REQNBR", kHiddenColumn},
    {"期望日期", "C_EPTDAT", 120, kSavedColumn},
    {"申请人帐号", "C_ACCNBR", 190, kSavedColumn},
    {"开证金额", "C_TRSAMT", 110, kSavedColumn},
    {"受益人名称", "BNFNAM", 160, kSavedColumn},
    {"业务参考号", "YURREF", 120, kSavedColumn},
    {"处理结果", "RESULT", 200, kSavedColumn}};

// The dialog as a desktop draws it (client area 940 x 420, wide enough for every column and
// the result beside them), in tab order.
const TControlRow kResultControls[] = {
    {"TOvLabel", "ResultLb", "", "", 8, 8, 400, 13},
    {"TOvListView", "ResultLv", "", "", 8, 28, 924, 300},
    {"TOvLabel", "Sum", "", "", 8, 336, 340, 13},
    {"TOvLabel", "SucTotal", "", "", 8, 356, 160, 13},
    {"TOvLabel", "FailTotal", "", "", 176, 356, 160, 13},
    {"TOvButton", "SaveBtn", "", "保存(&S)", 652, 384, 88, 25},
    {"TOvButton", "PrintBtn", "", "打印(&P)", 748, 384, 88, 25},
    {"TOvButton", "exitBtn", "", "退出(&X)", 844, 384, 88, 25},
};

}  // namespace

TCreditAuthResultFrm::TCreditAuthResultFrm(const Records& records, TComponent* owner)
    : TBaseTemplateFrm(owner), records_(records) {
  SetName("CreditAuthResultFrm");
  SetCaption(MessageText("OVCD194"));
  SetBounds(0, 0, 940, 420);
  BuildControls(*this, kResultControls);
  ResultLb = ControlAs<TOvLabel>(*this, "ResultLb");
  ResultLv = ControlAs<TOvListView>(*this, "ResultLv");
  Sum = ControlAs<TOvLabel>(*this, "Sum");
  SucTotal = ControlAs<TOvLabel>(*this, "SucTotal");
  FailTotal = ControlAs<TOvLabel>(*this, "FailTotal");
  SaveBtn = ControlAs<TOvButton>(*this, "SaveBtn");
  PrintBtn = ControlAs<TOvButton>(*this, "PrintBtn");
  exitBtn = ControlAs<TOvButton>(*this, "exitBtn");
  ResultLb->SetCaption(MessageText("OVCD195"));
  ResultLv->SetRowSelect(true);
  ResultLv->SetGridLines(true);
  AddListColumns(ResultLv, kResultColumns);
  exitBtn->SetCancel(true);
  SaveBtn->OnClick = Guarded(&TCreditAuthResultFrm::SaveBtnClick);
  PrintBtn->OnClick = Guarded(&TCreditAuthResultFrm::PrintBtnClick);
  exitBtn->OnClick = Guarded(&TCreditAuthResultFrm::exitBtnClick);

  for (const Record& record : records_) {
    if (Field(record, "RESULT").empty()) continue;
    AddRecordRow(ResultLv, record, kResultColumns);
    shown_.push_back(record);
    ResultFailed(record) ? ++failed_ : ++succeeded_;
  }
  SucTotal->SetCaption(MessageText(MessageWithParams("OVPY261", std::to_string(succeeded_))));
  FailTotal->SetCaption(MessageText(MessageWithParams("OVPY262", std::to_string(failed_))));
  try {
    Sum->SetCaption(ListViewSummary(ResultLv, ColumnOf(kResultColumns, "C_ACCNBR"),
                                    ColumnOf(kResultColumns, "C_TRSAMT"), false));
  } catch (const EOvException&) {
    Sum->SetCaption("");
  }
}

void TCreditAuthResultFrm::FormCreate(TObject* sender) {
  TBaseTemplateFrm::FormCreate(sender);
  SetCaption(MessageText("OVCD194"));
  ResultLb->SetCaption(MessageText("OVCD195"));
}

Records TCreditAuthResultFrm::RowRecords() const {
  // Rows in their current order, which a sort may have changed.
  Records rows;
  for (int i = 0; i < ResultLv->ItemCount(); ++i) {
    std::string reqnbr = ResultLv->Item(i)->Caption();
    for (const Record& record : shown_) {
      if (Field(record, "REQNBR") == reqnbr) rows.push_back(record);
    }
  }
  return rows;
}

void TCreditAuthResultFrm::SaveBtnClick(TObject*) {
  SaveRecordsAsListFile(this, RowRecords(), kResultColumns);
}

void TCreditAuthResultFrm::PrintBtnClick(TObject*) {
  Records rows = RowRecords();
  const std::string title = MessageText("OVCD195");
  for (Record& row : rows) row["TITLE"] = title;
  PrintList(rows, Record{{"TITLE", title}}, "CREDITAUTH_RESULT");
}

void TCreditAuthResultFrm::exitBtnClick(TObject*) { SetModalResult(mrOk); }
