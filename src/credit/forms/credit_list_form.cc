/*
 * Holds what every list form shares. It joins the control rows of the query bar, the record list,
 * the detail pages and the form's own rows, then adds the bottom buttons and builds them all. It
 * creates the QueryBar, RecordList and DetailPages helpers over those controls and copies their
 * control pointers into the published fields. It wires the shared handlers. Queries go through the
 * record list with the stored condition, and the list's completion callback refreshes the
 * summaries before the QueryDone hook. Selection changes go through EnableForSelection and then
 * ShowSelection.
 */
#include "credit/forms/credit_list_form.h"

#include "credit/forms/list_columns.h"
#include "hostlink/bank_date.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

// The rows of the form: the query bar, the record list, the detail pages, its own, then the exit
// and help buttons on the bottom line.
std::vector<TControlRow> FormRows(const ListFormDescription& description) {
  // The order of the concatenation is the tab order: bar, list, pages, then the form's own rows,
  // with the exit and help buttons last.
  std::vector<TControlRow> rows = QueryBar::Rows(description.bar);
  for (const std::vector<TControlRow>& part :
       {RecordList::Rows(description.list), DetailPages::Rows(description.pages),
        description.rows}) {
    rows.insert(rows.end(), part.begin(), part.end());
  }
  // The bottom buttons sit 36 above the client height; for example, a height of 560 puts them at y
  // 524, and ExitBtn is always at x 682.
  const int bottom = description.height - 36;
  rows.push_back({"TOvButton", "ExitBtn", "", "退出(&X)", 682, bottom, 90, 25});
  rows.push_back({"TOvButton", description.help_button, "", "帮助(&H)", description.help_left,
                  bottom, 90, 25});
  return rows;
}

}  // namespace

TCreditListFrm::TCreditListFrm(TComponent* owner, const ListFormDescription& description,
                               const ListColumns& columns)
    : TTemplateFrm(owner), query_(description.query) {
  SetName(description.name);
  SetCaption(description.caption);
  SetHelpContext(description.help_context);
  SetBounds(0, 0, description.width, description.height);
  // The helpers are created after this, once every named control they bind exists.
  const std::vector<TControlRow> rows = FormRows(description);
  ::BuildControls(*this, rows.data(), rows.size());
  bar_ = std::make_unique<QueryBar>(this, description.bar, description.date_types,
                                    description.date_rule);
  list_ = std::make_unique<RecordList>(*this, description.list, columns);
  pages_ = std::make_unique<DetailPages>(*this, description.pages, description.detail,
                                         description.credit);

  // The published fields are copied from the helpers, so handlers and derived forms reach the same
  // controls the helpers drive.
  BgnDatEd = bar_->begin();
  EndDatEd = bar_->end();
  DateTypeCbx = bar_->date_type();
  QueryBtn = bar_->query();
  SelNum = list_->sel_num();
  Sum = list_->sum();
  SelectAllBtn = Own<TOvButton>("SelectAllBtn");
  const DetailSheets& sheets = pages_->sheets();
  DetailPctr = sheets.pages;
  DetailSht = sheets.detail;
  IeWeb = sheets.web;
  AttachSht = sheets.attach;
  AttachLv = sheets.attach_list;
  DownloadBtn = sheets.download;
  ViewBtn = sheets.view;
  ExitBtn = Own<TOvButton>("ExitBtn");
  // The help button is found under the name the description gives. It stays hidden, and ShowHelp
  // reaches the topic through F1 instead.
  TOvButton* help = Own<TOvButton>(description.help_button);
  help->SetHelpKeyword(description.help_keyword);
  help->SetVisible(false);
  // Columns that the column table marks as numeric sort by number rather than by text.
  SetNumericSortColumns(NumericColumns(columns));
  WireEvents();
}

TCreditListFrm::~TCreditListFrm() = default;

void TCreditListFrm::WireEvents() {
  BgnDatEd->OnExit = Guarded(&TCreditListFrm::BgnDatEdExit);
  EndDatEd->OnExit = Guarded(&TCreditListFrm::EndDatEdExit);
  SelectAllBtn->OnClick = Guarded(&TCreditListFrm::SelectAllBtnClick);
  DetailPctr->OnChange = Guarded(&TCreditListFrm::DetailPctrChange);
  AttachLv->OnSelectItem = Guarded(&TCreditListFrm::AttachLvSelectItem);
  AttachLv->OnDblClick = Guarded(&TCreditListFrm::ViewBtnClick);
  ViewBtn->OnClick = Guarded(&TCreditListFrm::ViewBtnClick);
  DownloadBtn->OnClick = Guarded(&TCreditListFrm::DownloadBtnClick);
  ExitBtn->OnClick = Guarded(&TCreditListFrm::ExitBtnClick);
  // The close action is left unchanged; the list is only cleared, and an exception from that is
  // handled by RunGuarded.
  OnClose = [this](TObject* s, TCloseAction&) { RunGuarded([&] { FormClose(s); }); };
}

void TCreditListFrm::FormCreate(TObject* sender) {
  TTemplateFrm::FormCreate(sender);
  // The bar's dates start from the bank's date, not the local clock.
  bar_->Init(BankToday());
  pages_->HideOptionalPages();
}

// --- Query ---------------------------------------------------------------------------------

bool TCreditListFrm::ReadQuickCondition() {
  // A refusal returns before condition_ is written, so the previous condition stays intact.
  if (!bar_->CheckDates()) return false;
  bar_->WriteTo(condition_);
  // The amount range is cleared so that a range left by an advanced query does not narrow a quick
  // query.
  condition_["MINAMT"] = "";
  condition_["MAXAMT"] = "";
  return true;
}

void TCreditListFrm::Query() {
  list_->Query(query_, condition_, *pages_, [this] {
    // The summaries are updated before QueryDone, so the form's hook sees the new totals.
    list_->UpdateSum();
    list_->UpdateSelNum();
    QueryDone();
  });
}

void TCreditListFrm::BgnDatEdExit(TObject*) { bar_->CheckDateEdit(BgnDatEd, ExitBtn); }
void TCreditListFrm::EndDatEdExit(TObject*) { bar_->CheckDateEdit(EndDatEd, ExitBtn); }

// --- Selection and detail pages --------------------------------------------------------------

void TCreditListFrm::ListSelectItem() {
  // Selection events that the list raises while it refills or changes itself are ignored.
  if (!list_->Updating()) SelectionChanged();
}

void TCreditListFrm::SelectionChanged() {
  EnableForSelection();
  ShowSelection();
}

void TCreditListFrm::ShowSelection() {
  // The optional pages are left before the new selection decides what to show.
  pages_->LeaveOptionalPages();
  list_->UpdateSelNum();
  // Zero or several selected rows blank the pages; only one selected row loads its detail.
  if (list_->SelCount() != 1) {
    pages_->Blank();
    return;
  }
  // Only the applicant query lists BUSSTS; "F" (an issued L/C) shows its L/C page.
  pages_->Select(list_->SelectedValue("REQNBR"), list_->SelectedValue("ATHFLG") == "Y",
                 list_->SelectedValue("BUSSTS") == "F");
}

void TCreditListFrm::SelectAllBtnClick(TObject*) {
  list_->SelectAll();
  // SelectionChanged is called directly so the buttons and pages follow the new selection, then
  // focus returns to the list.
  SelectionChanged();
  list_->view()->SetFocus();
}

void TCreditListFrm::DetailPctrChange(TObject*) {
  // The active page is loaded first, so PageShown runs after its content arrived.
  pages_->LoadActivePage();
  PageShown();
}
void TCreditListFrm::AttachLvSelectItem(TObject*, TListItem*, bool) {
  pages_->AttachmentSelectionChanged();
}
void TCreditListFrm::ViewBtnClick(TObject*) { pages_->ViewAttachment(); }
void TCreditListFrm::DownloadBtnClick(TObject*) { pages_->DownloadAttachment(Handle()); }

// --- Saving, printing, closing ---------------------------------------------------------------

void TCreditListFrm::SaveList() { SaveRecordsAsListFile(this, list_->records(), list_->columns()); }

void TCreditListFrm::PrintRows(Record header, const std::string& report) {
  PrintListRows(list_->view(), list_->columns(), std::move(header), report);
}

void TCreditListFrm::ShowHelp() {
  // Help goes through the form's F1 key handling, as pressing F1 does.
  WORD key = VK_F1;
  FormKeyDown(this, key, 0);
}

void TCreditListFrm::ExitBtnClick(TObject*) { Close(); }
// Closing the form empties the list.
void TCreditListFrm::FormClose(TObject*) { list_->Clear(); }
