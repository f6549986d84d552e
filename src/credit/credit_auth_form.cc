/*
 * Drives the approval screen. The date fields and the advanced-condition dialog fill condition_,
 * and Query pages results into AuthLv while records_ receives one record per added row. When
 * exactly one row is selected, the detail, flow or attachment page is loaded through caches that a
 * new query clears. Agree and Refuse send the selected request numbers in packages and store each
 * outcome under RESULT in records_. They then show all records in the result dialog and drop the
 * processed rows. processing_ mutes the selection handler while code changes many selections at
 * once.
 */
#include "credit/credit_auth_form.h"

#include <algorithm>
#include <memory>

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "credit/attachment_service.h"
#include "credit/credit_auth_condition_form.h"
#include "credit/credit_auth_result_form.h"
#include "credit/list_rows.h"
#include "credit/message_text.h"
#include "plugin/bank_date.h"
#include "plugin/common.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

// The destructor resets this only when it still points at the instance being destroyed.
TCreditAuthFrm* CreditAuthFrm = nullptr;

namespace {

// List columns of AuthLv: request number (hidden), expected date, account, amount, beneficiary
// name and account, reference, attachment flag (hidden).
constexpr int kAccountColumn = 2;
// The account and amount columns feed ListViewSummary for the Sum and SelNum captions.
constexpr int kAmountColumn = 3;
// UpdateSelection offers the attachments tab only when this hidden column reads "Y".
constexpr int kAttachColumn = 7;
// AttachLv: file name, description, then hidden file number, type, path and filter.
constexpr int kFileNameColumn = 0;
// The view and download handlers identify a file by this hidden number and name it by column 0.
constexpr int kFileNumberColumn = 2;

void ShowError(const std::string& text) {
  Common::ShowMessageText(text, "", Common::MessageKind::kError);
}

}  // namespace

TCreditAuthFrm::TCreditAuthFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditAuthFrm");
  SetCaption("信用证开证申请业务审批");
  SetHelpContext(kHelpContext);
  SetTag(1);
  BuildControls();
  WireEvents();
  SetNumericSortColumns({kAmountColumn});
}

TCreditAuthFrm::~TCreditAuthFrm() {
  if (CreditAuthFrm == this) CreditAuthFrm = nullptr;
}

void TCreditAuthFrm::BuildControls() {
  BgnDatEd = AddControl<TOvEdit>(this, "BgnDatEd");
  BgnDatEd->SetMaxLength(8);
  BgnDatBtn = AddControl<TOvButton>(this, "BgnDatBtn", "...");
  EndDatEd = AddControl<TOvEdit>(this, "EndDatEd");
  EndDatEd->SetMaxLength(8);
  EndDatBtn = AddControl<TOvButton>(this, "EndDatBtn", "...");
  DateTypeCbx = AddControl<TOvComboBox>(this, "DateTypeCbx");
  DateTypeCbx->SetDropDownList(true);
  QueryBtn = AddControl<TOvButton>(this, "QueryBtn", "查询(&Q)");
  AdvanceQueryBtn = AddControl<TOvButton>(this, "AdvanceQueryBtn", "高级查询(&D)");

  AuthLv = AddControl<TOvListView>(this, "AuthLv");
  AuthLv->SetMultiSelect(true);
  AuthLv->SetRowSelect(true);
  // A width of 0 hides the request number and the attachment flag, but their text stays readable;
  // LoadActivePage takes the request number from the row caption.
  const std::pair<const char*, int> columns[] = {
      {"实例号", 0},       {"期望日期", 120},   {"申请人帐号", 200}, {"开证金额", 110},
      {"受益人名称", 160}, {"受益人帐号", 140}, {"业务参考号", 120}, {"附件", 0}};
  for (const auto& column : columns) AuthLv->AddColumn(column.first, column.second);
  SelNum = AddControl<TOvLabel>(this, "SelNum");
  Sum = AddControl<TOvLabel>(this, "Sum");
  SelectAllBtn = AddControl<TOvButton>(this, "SelectAllBtn", "全选(&L)");
  HintLb = AddControl<TOvLabel>(this, "HintLb", "提示：Ctrl/Shift加鼠标点击选择多笔记录");

  DetailPctr = AddControl<TOvPageControl>(this, "DetailPctr");
  DetailSht = AddControl<TTabSheet>(DetailPctr, "DetailSht", "业务明细");
  DetailSht->SetPageControl(DetailPctr);
  IeWeb = AddControl<TOvWebBrowser>(DetailSht, "IeWeb");
  FlowSht = AddControl<TTabSheet>(DetailPctr, "FlowSht", "业务流程");
  FlowSht->SetPageControl(DetailPctr);
  FlowLv = AddControl<TOvListView>(FlowSht, "FlowLv");
  FlowLv->AddColumn("", 120);
  FlowLv->AddColumn("", 300);
  AttachSht = AddControl<TTabSheet>(DetailPctr, "AttachSht", "附件");
  AttachSht->SetPageControl(DetailPctr);
  AttachLv = AddControl<TOvListView>(AttachSht, "AttachLv");
  const std::pair<const char*, int> files[] = {{"文件名称", 200}, {"文件描述", 200},
                                               {"文件编号", 0},   {"类型代码", 0},
                                               {"路径", 0},       {"文件过滤", 0}};
  for (const auto& column : files) AttachLv->AddColumn(column.first, column.second);
  DownloadBtn = AddControl<TOvButton>(AttachSht, "DownloadBtn", "下载(&D)");
  ViewBtn = AddControl<TOvButton>(AttachSht, "ViewBtn", "查看(&V)");
  DetailPctr->SetActivePage(DetailSht);

  PrcLb = AddControl<TOvLabel>(this, "PrcLb", "请在此输入审批意见");
  PrcTxt = AddControl<TOvRichEdit>(this, "PrcTxt");
  PrcLb->SetFocusControl(PrcTxt);
  AgreeBtn = AddControl<TOvButton>(this, "AgreeBtn", "同意(&A)");
  RefuseBtn = AddControl<TOvButton>(this, "RefuseBtn", "否决(&R)");
  PrintBtn = AddControl<TOvButton>(this, "PrintBtn", "打印(&P)");
  ExitBtn = AddControl<TOvButton>(this, "ExitBtn", "退出(&X)");
  HelpBtn = AddControl<TOvButton>(this, "HelpBtn", "帮助(&H)");
  HelpBtn->SetHelpKeyword("Services/Credit/Approve Payment Settlement Service");
  HelpBtn->SetVisible(false);
  // These actions start disabled; AfterQuery, UpdateSelection and AttachLvSelectItem enable them
  // once a list or selection exists.
  for (TOvButton* button : {AgreeBtn, RefuseBtn, PrintBtn, DownloadBtn, ViewBtn}) {
    button->SetEnabled(false);
  }
}

void TCreditAuthFrm::WireEvents() {
  QueryBtn->OnClick = [this](TObject* s) { QueryBtnClick(s); };
  AdvanceQueryBtn->OnClick = [this](TObject* s) { AdvanceQueryBtnClick(s); };
  BgnDatBtn->OnClick = [this](TObject* s) { BgnDatBtnClick(s); };
  EndDatBtn->OnClick = [this](TObject* s) { EndDatBtnClick(s); };
  BgnDatEd->OnExit = [this](TObject* s) { BgnDatEdExit(s); };
  EndDatEd->OnExit = [this](TObject* s) { EndDatEdExit(s); };
  AuthLv->OnSelectItem = [this](TObject* s, TListItem* i, bool on) { AuthLvSelectItem(s, i, on); };
  AuthLv->OnColumnClick = [this](TObject* s, int column) { AuthLvColumnClick(s, column); };
  SelectAllBtn->OnClick = [this](TObject* s) { SelectAllBtnClick(s); };
  DetailPctr->OnChange = [this](TObject* s) { DetailPctrChange(s); };
  AttachLv->OnSelectItem = [this](TObject* s, TListItem* i, bool on) {
    AttachLvSelectItem(s, i, on);
  };
  AttachLv->OnDblClick = [this](TObject* s) { ViewBtnClick(s); };
  ViewBtn->OnClick = [this](TObject* s) { ViewBtnClick(s); };
  DownloadBtn->OnClick = [this](TObject* s) { DownloadBtnClick(s); };
  AgreeBtn->OnClick = [this](TObject* s) { AgreeBtnClick(s); };
  RefuseBtn->OnClick = [this](TObject* s) { RefuseBtnClick(s); };
  PrintBtn->OnClick = [this](TObject* s) { PrintBtnClick(s); };
  ExitBtn->OnClick = [this](TObject* s) { ExitBtnClick(s); };
  // The hidden help button feeds an F1 key press to FormKeyDown, so the button and the key share
  // one help path.
  HelpBtn->OnClick = [this](TObject*) {
    WORD key = VK_F1;
    FormKeyDown(this, key, 0);
  };
  OnClose = [this](TObject* s, TCloseAction&) { FormClose(s); };
}

void TCreditAuthFrm::FormCreate(TObject* sender) {
  // The template's creation step runs first. Then the range defaults to the start of the previous
  // month up to the bank's today, and the attachments tab starts hidden.
  TTemplateFrm::FormCreate(sender);
  std::string today = BankToday();
  EndDatEd->SetText(today);
  BgnDatEd->SetText(PreviousMonthStart(today));
  DateTypeCbx->SetItems({MessageText("OVCD098"), MessageText("OVCD099")});
  DateTypeCbx->SetItemIndex(0);
  HideAttachments();
}

// --- Query ---------------------------------------------------------------------------------

void TCreditAuthFrm::QueryBtnClick(TObject*) {
  try {
    std::string begin = TrimBlanks(BgnDatEd->Text());
    std::string end = TrimBlanks(EndDatEd->Text());
    // CheckQueryDate raises EOvException for a bad date, and the catch below shows it.
    CheckQueryDate(begin);
    CheckQueryDate(end);
    if (DatesReversed(begin, end)) {
      Common::ShowMessageCode("OVCD097", "", Common::MessageKind::kError);
      BgnDatEd->SetFocus();
      return;
    }
    condition_["BGNDAT"] = begin;
    condition_["ENDDAT"] = end;
    condition_["DATFLG"] = DateFlagOf(DateTypeCbx->Text());
    // A plain query drops any amount bounds from an earlier advanced query, while the operator and
    // C_DATFLG in condition_ stay as they were.
    condition_["MINAMT"] = "";
    condition_["MAXAMT"] = "";
    Query();
  } catch (const EOvException& e) {
    ShowError(e.Message());
  }
}

void TCreditAuthFrm::AdvanceQueryBtnClick(TObject*) {
  // The visible dates and date type are copied in first so the dialog opens with them; they stay
  // in condition_ even if the dialog is cancelled.
  condition_["BGNDAT"] = TrimBlanks(BgnDatEd->Text());
  condition_["ENDDAT"] = TrimBlanks(EndDatEd->Text());
  condition_["C_DATFLG"] = DateTypeCbx->Text();
  std::unique_ptr<TCreditAuthConditionFrm> dialog(NewForm<TCreditAuthConditionFrm>(condition_));
  if (dialog->ShowModal() != mrOk) return;
  // The dialog's condition replaces condition_ whole, and the edits are refreshed from it before
  // the query runs.
  condition_ = dialog->Condition();
  BgnDatEd->SetText(condition_["BGNDAT"]);
  EndDatEd->SetText(condition_["ENDDAT"]);
  DateTypeCbx->SetItemIndex(DateTypeCbx->IndexOf(condition_["C_DATFLG"]));
  Query();
}

void TCreditAuthFrm::Query() {
  // AfterQuery's EndUpdate closes this BeginUpdate on both the success and the error path, and the
  // error is shown only after the list is restored. ClearList runs only when the first page
  // arrives, so a query that fails before any page keeps the previous rows.
  AuthLv->BeginUpdate();
  try {
    RunAuthQuery(
        condition_, [this](std::vector<AuthRecord>& page, bool first) { AppendPage(page, first); },
        [] { Common::ShowMainStatus("OVCD085"); });
  } catch (const EOvException& e) {
    AfterQuery();
    ShowError(e.Message());
    return;
  }
  AfterQuery();
}

// The detail and flow caches are cleared with the records, so a new result set never shows data
// loaded for an earlier one.
void TCreditAuthFrm::ClearList() {
  records_.clear();
  detail_cache_.clear();
  flow_cache_.clear();
  IeWeb->Navigate("about:blank");
  FlowLv->Clear();
  AuthLv->Clear();
}

void TCreditAuthFrm::AppendPage(std::vector<AuthRecord>& page, bool first_page) {
  if (first_page) ClearList();
  for (AuthRecord& record : page) {
    // The row is built from the record before the record is moved into records_.
    AddRecordRow(AuthLv, record, kAuthRowKeys);
    records_.push_back(std::move(record));
  }
}

void TCreditAuthFrm::AfterQuery() {
  AuthLv->EndUpdate();
  // Print needs exactly one row in the list, whatever is selected; UpdateSelection later ties it
  // to the selection instead.
  PrintBtn->SetEnabled(AuthLv->ItemCount() == 1);
  bool any = AuthLv->SelCount() > 0;
  AgreeBtn->SetEnabled(any);
  RefuseBtn->SetEnabled(any);
  UpdateSum();
  SelNum->SetCaption(ListSummary(true));
  HideAttachments();
  Common::ShowMainStatus("");
}

std::string TCreditAuthFrm::ListSummary(bool selected_only) const {
  try {
    // A summary that cannot be built becomes an empty caption rather than an error message.
    return ListViewSummary(AuthLv, kAccountColumn, kAmountColumn, selected_only);
  } catch (const EOvException&) {
    return "";
  }
}

void TCreditAuthFrm::UpdateSum() { Sum->SetCaption(ListSummary(false)); }

// --- Dates -----------------------------------------------------------------------------------

void TCreditAuthFrm::CheckDateEdit(TOvEdit* edit) {
  // The flag tells the validator whether Exit is the active control. A rejection sets the
  // input-error state, shows the message and returns focus to the edit.
  FieldCheck check = ValidateDateField(edit->Text(), ActiveControl() == ExitBtn);
  SetInputError(!check.Accepted());
  if (check.Accepted()) return;
  Common::ShowMessageCode(check.message, "", Common::MessageKind::kError);
  edit->SetFocus();
}

void TCreditAuthFrm::BgnDatEdExit(TObject*) { CheckDateEdit(BgnDatEd); }
void TCreditAuthFrm::EndDatEdExit(TObject*) { CheckDateEdit(EndDatEd); }

void TCreditAuthFrm::PickDate(TOvEdit* edit) {
  std::string date = TrimBlanks(edit->Text());
  // The current text seeds the picker, and the edit changes only when the picker reports a choice.
  if (Desktop().PickDate(&date)) edit->SetText(date);
}

void TCreditAuthFrm::BgnDatBtnClick(TObject*) { PickDate(BgnDatEd); }
void TCreditAuthFrm::EndDatBtnClick(TObject*) { PickDate(EndDatEd); }

// --- Selection and detail pages --------------------------------------------------------------

void TCreditAuthFrm::AuthLvSelectItem(TObject*, TListItem*, bool) {
  // Bulk changes set processing_ so this does not refresh once per row; their callers run
  // UpdateSelection once afterwards.
  if (!processing_) UpdateSelection();
}

void TCreditAuthFrm::HideAttachments() {
  // Leaving the attachments page before hiding its tab keeps the page control off a hidden page.
  if (DetailPctr->ActivePage() == AttachSht) DetailPctr->SetActivePage(DetailSht);
  AttachSht->SetTabVisible(false);
}

void TCreditAuthFrm::UpdateSelection() {
  // Every selection change blanks the detail views and resets the buttons. Only a single selected
  // row loads a page, and its hidden flag decides whether the attachments tab is offered.
  if (DetailPctr->ActivePage() == AttachSht) DetailPctr->SetActivePage(DetailSht);
  SelNum->SetCaption(ListSummary(true));
  bool any = AuthLv->SelCount() > 0;
  AgreeBtn->SetEnabled(any);
  RefuseBtn->SetEnabled(any);
  PrintBtn->SetEnabled(any);
  IeWeb->Navigate("about:blank");
  FlowLv->Clear();
  if (AuthLv->SelCount() != 1) {
    HideAttachments();
    return;
  }
  // The file list is cleared first, so the next row never shows the previous row's files.
  AttachLv->Clear();
  bool has_attachments = AuthLv->Selected()->ColumnText(kAttachColumn) == "Y";
  if (has_attachments) {
    AttachSht->SetTabVisible(true);
  } else {
    HideAttachments();
  }
  LoadActivePage();
}

void TCreditAuthFrm::LoadActivePage() {
  // Only the active page is loaded, so switching tabs fetches just that page. The status line is
  // cleared on both success and error.
  if (AuthLv->SelCount() != 1) return;
  std::string reqnbr = AuthLv->Selected()->Caption();
  try {
    TTabSheet* page = DetailPctr->ActivePage();
    if (page == DetailSht) {
      Common::ShowMainStatus("OVCD088");
      ShowLcDetail(reqnbr, detail_cache_, IeWeb);
    } else if (page == FlowSht) {
      Common::ShowMainStatus("OVCD089");
      Common::QueryFlow(reqnbr, flow_cache_, FlowLv);
    } else if (page == AttachSht) {
      Common::ShowMainStatus("OVCD090");
      Common::QueryFileInfo(reqnbr, "", AttachLv);
    }
  } catch (const EOvException& e) {
    Common::ShowMainStatus("");
    ShowError(e.Message());
    return;
  }
  Common::ShowMainStatus("");
}

void TCreditAuthFrm::DetailPctrChange(TObject*) { LoadActivePage(); }

void TCreditAuthFrm::SelectAllBtnClick(TObject*) {
  processing_ = true;
  for (int i = 0; i < AuthLv->ItemCount(); ++i) AuthLv->Item(i)->SetSelected(true);
  processing_ = false;
  UpdateSelection();
  AuthLv->SetFocus();
}

void TCreditAuthFrm::AuthLvColumnClick(TObject*, int column) { SortListByColumn(AuthLv, column); }

void TCreditAuthFrm::AttachLvSelectItem(TObject*, TListItem*, bool) {
  bool any = AttachLv->SelCount() > 0;
  DownloadBtn->SetEnabled(any);
  ViewBtn->SetEnabled(any);
}

void TCreditAuthFrm::ViewBtnClick(TObject*) {
  TListItem* file = AttachLv->Selected();
  if (file == nullptr) return;
  try {
    Common::ViewFile(file->ColumnText(kFileNumberColumn), file->ColumnText(kFileNameColumn));
  } catch (const EOvException& e) {
    ShowError(e.Message());
  }
}

void TCreditAuthFrm::DownloadBtnClick(TObject*) {
  TListItem* file = AttachLv->Selected();
  if (file == nullptr) return;
  try {
    Common::DownloadFile(Handle(), file->ColumnText(kFileNumberColumn),
                         file->ColumnText(kFileNameColumn));
  } catch (const EOvException& e) {
    ShowError(e.Message());
  }
}

// --- Processing ------------------------------------------------------------------------------

void TCreditAuthFrm::AgreeBtnClick(TObject*) {
  if (MessageDlg(MessageText("OVCD086"), Caption(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
    Process(true);
  }
}

void TCreditAuthFrm::RefuseBtnClick(TObject*) {
  if (MessageDlg(MessageText("OVCD087"), Caption(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
    Process(false);
  }
}

// Every item is scanned, so request numbers come in the list's displayed order.
std::vector<TListItem*> TCreditAuthFrm::SelectedRows() const {
  std::vector<TListItem*> rows;
  for (int i = 0; i < AuthLv->ItemCount(); ++i) {
    if (AuthLv->Item(i)->Selected()) rows.push_back(AuthLv->Item(i));
  }
  return rows;
}

// This is a linear search by request number. It returns null when no record carries the number,
// and every caller skips that case.
AuthRecord* TCreditAuthFrm::RecordOf(const std::string& reqnbr) {
  for (AuthRecord& record : records_) {
    if (record["REQNBR"] == reqnbr) return &record;
  }
  return nullptr;
}

void TCreditAuthFrm::Process(bool agree) {
  std::vector<std::string> numbers;
  for (TListItem* row : SelectedRows()) numbers.push_back(row->Caption());
  if (numbers.empty()) return;
  long max = 0;
  try {
    // Without a system property object, the limit passed to SplitIntoPackages is 0. A failure
    // reading the limit is shown, and nothing is sent.
    max = g_SysProperty ? g_SysProperty->GetMaxPackageAuth() : 0;
  } catch (const EOvException& e) {
    ShowError(e.Message());
    return;
  }
  for (const AuthPackage& package : SplitIntoPackages(numbers, max)) {
    // The first package that fails stops the loop, and later packages are never sent.
    if (!SendPackage(agree, package.first_ordinal, package.numbers)) break;
  }
  std::string unprocessed = MessageText("OVCD091");
  // Records still without a RESULT get the unprocessed text: those in unsent packages or missing
  // from an outcome map.
  for (const std::string& number : numbers) {
    AuthRecord* record = RecordOf(number);
    if (record != nullptr && (*record)["RESULT"].empty()) (*record)["RESULT"] = unprocessed;
  }
  // The dialog receives all of records_, not only the selected records, and is destroyed before
  // RemoveProcessedRows edits records_.
  std::unique_ptr<TCreditAuthResultFrm> result(NewForm<TCreditAuthResultFrm>(records_));
  result->ShowModal();
  result.reset();
  RemoveProcessedRows(numbers);
  UpdateSum();
  UpdateSelection();
}

bool TCreditAuthFrm::SendPackage(bool agree, int first_ordinal,
                                 const std::vector<std::string>& numbers) {
  // The opinion is rebuilt and size-checked for every package. An oversized one fails the first
  // package, so nothing is sent.
  std::string opinion = JoinOpinion(PrcTxt->Lines());
  if (opinion.size() > kMaxOpinionBytes) {
    Common::ShowMessageCode("OVCD186", "", Common::MessageKind::kError);
    PrcTxt->SetFocus();
    return false;
  }
  AuthPackage package{first_ordinal, numbers};
  try {
    Common::ShowMainStatus(PackageStatus(package));
    std::map<std::string, AuthOutcome> outcomes = SendAuthPackage(package, agree, opinion);
    Common::ShowMainStatus("");
    // Outcomes are matched back by request number; numbers not in records_ are ignored, and a
    // failed outcome also sets the failure key.
    for (const auto& [reqnbr, outcome] : outcomes) {
      AuthRecord* record = RecordOf(reqnbr);
      if (record == nullptr) continue;
      (*record)["RESULT"] = outcome.result;
      if (outcome.failed) (*record)[kProcessFailedKey] = "Y";
    }
    return true;
  } catch (const EOvException& e) {
    // On an exchange error, each number in the package gets the OVCD094 text and the failure key.
    // The error is shown inside OVCD095, and false stops the remaining packages.
    Common::ShowMainStatus("");
    MarkPackage(numbers, MessageText("OVCD094"));
    Common::ShowMessageCode(MessageWithParams("OVCD095", e.Message()), "",
                            Common::MessageKind::kError);
    return false;
  }
}

void TCreditAuthFrm::MarkPackage(const std::vector<std::string>& numbers,
                                 const std::string& result) {
  for (const std::string& number : numbers) {
    AuthRecord* record = RecordOf(number);
    if (record == nullptr) continue;
    (*record)["RESULT"] = result;
    (*record)[kProcessFailedKey] = "Y";
  }
}

void TCreditAuthFrm::RemoveProcessedRows(const std::vector<std::string>& selected) {
  processing_ = true;
  // Each selected number is looked up on its own. A record kept by RowStaysAfterProcessing loses
  // RESULT and the failure key, so a later Process can fill them afresh.
  for (auto number = selected.rbegin(); number != selected.rend(); ++number) {
    auto record = std::find_if(records_.begin(), records_.end(),
                               [&](const AuthRecord& r) {
                                 auto key = r.find("REQNBR");
                                 return key != r.end() && key->second == *number;
                               });
    if (record == records_.end()) continue;
    if (RowStaysAfterProcessing(*record)) {
      record->erase("RESULT");
      record->erase(kProcessFailedKey);
      continue;
    }
    records_.erase(record);
    // Deleting from the last index down keeps the remaining indices valid and removes every row
    // with this caption.
    for (int i = AuthLv->ItemCount() - 1; i >= 0; --i) {
      if (AuthLv->Item(i)->Caption() == *number) AuthLv->DeleteItem(i);
    }
  }
  processing_ = false;
}

void TCreditAuthFrm::PrintBtnClick(TObject*) {
  // A cancelled print job is the person's choice, not an error.
  IeWeb->Print(true);
}

void TCreditAuthFrm::ExitBtnClick(TObject*) { Close(); }

// Closing empties the list view only; records_ and the caches stay until the next query's first
// page clears them.
void TCreditAuthFrm::FormClose(TObject*) { AuthLv->Clear(); }
