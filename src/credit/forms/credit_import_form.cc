/*
 * Builds a modal dialog that reviews one read workbook. The controls come from a table, and two
 * list views are filled: one with the drafts that passed, one with the rows that were refused.
 * Acceptance is offered only when at least one draft passed. AcceptWorkbookDrafts owns the dialog
 * for the length of one ShowModal and reports whether the caller may append the workbook's drafts.
 * The dialog only reads the workbook and never changes it.
 */
#include "credit/forms/credit_import_form.h"

#include <memory>
#include <string>

#include "credit/application_record.h"
#include "credit/forms/list_columns.h"
#include "credit/message_text.h"
#include "toolkit/control_table.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

namespace {

// Client area 720 x 500, in tab order.
const TControlRow kImportControls[] = {
    {"TOvLabel", "SumLb", "", "", 8, 8, 704, 13},
    {"TOvLabel", "PassLb", "", "通过检查的申请（确认后添加到列表）", 8, 30, 704, 13},
    {"TOvListView", "PassLv", "", "", 8, 48, 704, 160},
    {"TOvLabel", "FaultLb", "", "未通过检查的行（不会添加）", 8, 218, 704, 13},
    {"TOvListView", "FaultLv", "", "", 8, 236, 704, 180},
    {"TOvLabel", "NoteLb", "", "", 8, 424, 704, 26},
    {"TOvButton", "OkBtn", "", "添加到列表(&A)", 502, 464, 110, 25},
    {"TOvButton", "CancelBtn", "", "取消(&C)", 620, 464, 92, 25},
};

// The rows that passed: the sheet row, then the draft's columns.
const ListColumns kPassColumns = {{"行号", "", 60},
                                  {"业务参考号", "YURREF", 150},
                                  {"受益人名称", "BNFNAM", 230},
                                  {"开证金额", "C_TRSAMT", 120},
                                  {"期望日期", "C_EPTDAT", 120}};
// Fault rows are filled straight from WorkbookRowFault members rather than from a record, so these
// columns name no record key.
const ListColumns kFaultColumns = {
    {"行号", "", 60}, {"业务参考号", "", 150}, {"字段", "", 160}, {"原因", "", 310}};

// The refused rows are not added: what to do with them, or that nothing is left to add.
const char kMsgFixRefusedRows[] = "OVCD438";
const char kMsgNothingToAdd[] = "OVCD439";

}  // namespace

TCreditImportFrm::TCreditImportFrm(const DraftWorkbook& workbook, TComponent* owner)
    : TTemplateFrm(owner) {
  SetName("CreditImportFrm");
  SetCaption("导入工作簿");
  SetHelpContext(kHelpContext);
  SetBounds(0, 0, 720, 500);
  BuildControls(*this, kImportControls);
  SumLb = ControlAs<TOvLabel>(*this, "SumLb");
  PassLb = ControlAs<TOvLabel>(*this, "PassLb");
  PassLv = ControlAs<TOvListView>(*this, "PassLv");
  FaultLb = ControlAs<TOvLabel>(*this, "FaultLb");
  FaultLv = ControlAs<TOvListView>(*this, "FaultLv");
  NoteLb = ControlAs<TOvLabel>(*this, "NoteLb");
  OkBtn = ControlAs<TOvButton>(*this, "OkBtn");
  CancelBtn = ControlAs<TOvButton>(*this, "CancelBtn");
  for (TOvListView* list : {PassLv, FaultLv}) {
    list->SetRowSelect(true);
    list->SetGridLines(true);
  }
  AddListColumns(PassLv, kPassColumns);
  AddListColumns(FaultLv, kFaultColumns);
  CancelBtn->SetCancel(true);
  OkBtn->OnClick = Guarded(&TCreditImportFrm::OkBtnClick);
  CancelBtn->OnClick = Guarded(&TCreditImportFrm::CancelBtnClick);

  SumLb->SetCaption(WorkbookSummaryLine(workbook));
  // draft_rows is read at the drafts' index, so it must hold at least as many entries as drafts;
  // its value is the sheet row shown in the first column.
  for (size_t i = 0; i < workbook.drafts.size(); ++i) {
    const Record& draft = workbook.drafts[i];
    PassLv->AddItem(std::to_string(workbook.draft_rows[i]),
                    {Field(draft, lc_key::kYurref), Field(draft, lc_key::kBnfnam),
                     Field(draft, "C_TRSAMT"), Field(draft, "C_EPTDAT")});
  }
  for (const WorkbookRowFault& fault : workbook.faults) {
    FaultLv->AddItem(std::to_string(fault.row), {fault.reference, fault.field, fault.reason});
  }
  // With no passed draft, OK is disabled and is not the default button, so Enter cannot accept an
  // empty workbook.
  const bool any = !workbook.drafts.empty();
  OkBtn->SetEnabled(any);
  OkBtn->SetDefault(any);
  // The note is set only when some row was refused; which message it shows depends on whether
  // anything is still left to add.
  if (!workbook.faults.empty())
    NoteLb->SetCaption(MessageText(any ? kMsgFixRefusedRows : kMsgNothingToAdd));
}

void TCreditImportFrm::OkBtnClick(TObject*) {
  // The modal result is set before Close so that ShowModal in AcceptWorkbookDrafts returns mrOk.
  SetModalResult(mrOk);
  Close();
}

void TCreditImportFrm::CancelBtnClick(TObject*) {
  // mrCancel makes AcceptWorkbookDrafts return false.
  SetModalResult(mrCancel);
  Close();
}

bool AcceptWorkbookDrafts(TComponent* owner, const DraftWorkbook& workbook) {
  std::unique_ptr<TCreditImportFrm> dialog(NewForm<TCreditImportFrm>(workbook, owner));
  // Even when the dialog returns mrOk, an empty drafts list gives false, so the caller never
  // appends nothing and reports it as added.
  return dialog->ShowModal() == mrOk && !workbook.drafts.empty();
}
