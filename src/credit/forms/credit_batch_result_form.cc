/*
 * Shows the outcome of a submitted batch in a dialog, and the constructor does nearly all the
 * work. It lays out the controls from a table and copies the items. For each copy it rebuilds the
 * account and amount texts, adds one list row and counts the item as succeeded or failed through
 * ResultFailed. The two counts, the note and a summary of the list then fill the labels.
 * PrintBtnClick later prints the same copies with a header holding the counts, and exitBtnClick
 * closes the dialog with mrOk.
 */
#include "credit/forms/credit_batch_result_form.h"

#include "base/ov_exception.h"
#include "credit/account_entry.h"
#include "credit/result_text.h"
#include "credit/forms/list_columns.h"
#include "credit/message_text.h"
#include "print/print_list.h"
#include "refdata/amount_text.h"
#include "toolkit/control_table.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

// Set by whoever opens the dialog and cleared by the destructor.
TCreditBatchResultFrm* CreditBatchResultFrm = nullptr;

namespace {

// Each entry is a caption, the record key whose value fills the column, and a width in pixels.
// Columns appear in this order, so the amount is column 1 and the result text is the last.
const ListColumns kBatchResultColumns = {{"申请人帐号", "C_ACCNBR", 200},
                                         {"开证金额", "C_TRSAMT", 110},
                                         {"受益人名称", "BNFNAM", 160},
                                         {"业务参考号", "YURREF", 130},
                                         {"处理结果", "RETMSG", 260}};

// The dialog as a desktop draws it (client area 940 x 440, wide enough for every column and
// the result beside them), in tab order.
const TControlRow kBatchResultControls[] = {
    {"TOvListView", "ResultLv", "", "", 8, 8, 924, 300},
    {"TOvLabel", "Sum", "", "", 8, 316, 340, 13},
    {"TOvLabel", "SucTotal", "", "", 8, 336, 160, 13},
    {"TOvLabel", "FailTotal", "", "", 176, 336, 160, 13},
    {"TOvLabel", "NoteLb", "", "", 8, 360, 924, 26},
    {"TOvButton", "PrintBtn", "", "打印(&P)", 748, 404, 88, 25},
    {"TOvButton", "exitBtn", "", "退出(&X)", 844, 404, 88, 25},
};

}  // namespace

TCreditBatchResultFrm::TCreditBatchResultFrm(const Records& items, const std::string& note,
                                             TComponent* owner)
    : TTemplateFrm(owner), items_(items) {
  SetName("CreditBatchResultFrm");
  SetCaption("信用证申请成批经办结果");
  SetHelpContext(kHelpContext);
  SetBounds(0, 0, 940, 440);
  BuildControls(*this, kBatchResultControls);
  ResultLv = ControlAs<TOvListView>(*this, "ResultLv");
  Sum = ControlAs<TOvLabel>(*this, "Sum");
  SucTotal = ControlAs<TOvLabel>(*this, "SucTotal");
  FailTotal = ControlAs<TOvLabel>(*this, "FailTotal");
  NoteLb = ControlAs<TOvLabel>(*this, "NoteLb");
  PrintBtn = ControlAs<TOvButton>(*this, "PrintBtn");
  exitBtn = ControlAs<TOvButton>(*this, "exitBtn");
  ResultLv->SetRowSelect(true);
  ResultLv->SetGridLines(true);
  AddListColumns(ResultLv, kBatchResultColumns);
  // As the Cancel button, exitBtn is also pressed by Escape, which closes the dialog with mrOk.
  exitBtn->SetCancel(true);
  PrintBtn->OnClick = Guarded(&TCreditBatchResultFrm::PrintBtnClick);
  exitBtn->OnClick = Guarded(&TCreditBatchResultFrm::exitBtnClick);

  // The loop works on items_, the form's own copy, so the caller's records keep their original
  // texts.
  for (Record& item : items_) {
    // The account and amount texts are rebuilt from the codes the bank was sent.
    try {
      // The two assignments run in order. If FormatAmount throws, C_ACCNBR already holds the
      // rebuilt text while C_TRSAMT keeps the old one.
      item["C_ACCNBR"] = FormatAccountEntry(Field(item, "ACCBBK"), Field(item, "ACCNBR"),
                                            Field(item, "CCYNBR"), "");
      item["C_TRSAMT"] = FormatAmount(Field(item, "TRSAMT"));
    } catch (const EOvException&) {
      // A code the tables cannot show leaves the texts the item had.
    }
    AddRecordRow(ResultLv, item, kBatchResultColumns);
    // Every item adds to exactly one of the two counts, so succeeded_ + failed_ always equals the
    // number of rows.
    ResultFailed(item) ? ++failed_ : ++succeeded_;
  }
  SucTotal->SetCaption(MessageText(MessageWithParams("OVPY261", std::to_string(succeeded_))));
  FailTotal->SetCaption(MessageText(MessageWithParams("OVPY262", std::to_string(failed_))));
  NoteLb->SetCaption(note);
  try {
    // A summary of the listed rows, built from the account and amount columns. If building it
    // throws, the label is left blank and the dialog still opens.
    Sum->SetCaption(ListViewSummary(ResultLv, ColumnOf(kBatchResultColumns, "C_ACCNBR"),
                                    ColumnOf(kBatchResultColumns, "C_TRSAMT"), false));
  } catch (const EOvException&) {
    Sum->SetCaption("");
  }
}

TCreditBatchResultFrm::~TCreditBatchResultFrm() {
  // The global is cleared only when it still points here, so a newer instance that replaced it
  // keeps its pointer.
  if (CreditBatchResultFrm == this) CreditBatchResultFrm = nullptr;
}

void TCreditBatchResultFrm::PrintBtnClick(TObject*) {
  // The first item's reference heads the printout. An empty batch prints an empty reference rather
  // than reading past the end.
  Record header = {{"YURREF", items_.empty() ? "" : Field(items_.front(), "YURREF")},
                   {"SUCCCOUNT", std::to_string(succeeded_)},
                   {"FAILCOUNT", std::to_string(failed_)},
                   {"TITLE", Caption()}};
  // The same copies the list shows are printed, including any texts rebuilt in the constructor.
  PrintList(items_, header, "CREDITBATCH_RESULT");
}

void TCreditBatchResultFrm::exitBtnClick(TObject*) { SetModalResult(mrOk); }
