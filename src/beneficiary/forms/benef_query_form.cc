/*
 * A modal picker that lists the beneficiaries of the active section, filtered by a keyword, and
 * answers the index of the chosen one. Each query reads the section again into `list_` and fills
 * the list view with number, name, account and bank, along with a count label. Confirming maps the
 * selected row's caption, the number, back to an index in `list_` and stores it in BenefIndex. The
 * edit button opens the editor modally and queries again afterwards. ChooseBeneficiary creates the
 * form, lists it, shows it and answers that index, or -1.
 */
#include "beneficiary/forms/benef_query_form.h"

#include <memory>

#include "beneficiary/beneficiary_book.h"
#include "beneficiary/book_files.h"
#include "beneficiary/forms/beneficiary_edit_form.h"
#include "beneficiary/forms/beneficiary_fields.h"
#include "hostlink/common.h"
#include "toolkit/control_table.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

// The destructor clears this pointer only when it points at the form being destroyed.
TBenefQueryFrm* BenefQueryFrm = nullptr;

namespace {

// Client area 560 x 380, in tab order.
const TControlRow kQueryControls[] = {
    {"TOvLabel", "KeyLb", "", "关键字", 8, 11, 50, 13},
    {"TOvEdit", "KeyEd", "", "", 62, 8, 200, 21, 20},
    {"TOvButton", "QueryBtn", "", "查询(&Q)", 270, 7, 80, 23},
    {"TOvLabel", "Num", "", "", 360, 11, 190, 13},
    {"TOvListView", "BenefLv", "", "", 8, 38, 544, 290},
    {"TOvButton", "EditBtn", "", "编辑(&E)", 8, 340, 80, 25},
    {"TOvButton", "OkBtn", "", "确定(&O)", 386, 340, 80, 25},
    {"TOvButton", "CancelBtn", "", "取消(&C)", 472, 340, 80, 25},
};

// Four columns: the row caption holds the number, and the three subitems added in Query fill the
// rest in this order.
const char* const kColumns[] = {"编号", "名称", "账号", "开户行"};

}  // namespace

TBenefQueryFrm::TBenefQueryFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("BenefQueryFrm");
  SetCaption("选择受益人");
  SetHelpContext(kHelpContext);
  SetBounds(0, 0, 560, 380);
  BuildControls(*this, kQueryControls);
  KeyEd = ControlAs<TOvEdit>(*this, "KeyEd");
  QueryBtn = ControlAs<TOvButton>(*this, "QueryBtn");
  BenefLv = ControlAs<TOvListView>(*this, "BenefLv");
  Num = ControlAs<TOvLabel>(*this, "Num");
  OkBtn = ControlAs<TOvButton>(*this, "OkBtn");
  CancelBtn = ControlAs<TOvButton>(*this, "CancelBtn");
  EditBtn = ControlAs<TOvButton>(*this, "EditBtn");
  BenefLv->SetRowSelect(true);
  BenefLv->SetGridLines(true);
  // The captions go through BookMessageText before they are shown, and each column is 130 pixels
  // wide.
  for (const char* caption : kColumns) BenefLv->AddColumn(BookMessageText(caption), 130);
  OkBtn->SetDefault(true);
  CancelBtn->SetCancel(true);

  // Every handler is wrapped by Guarded rather than bound directly.
  QueryBtn->OnClick = Guarded(&TBenefQueryFrm::QueryBtnClick);
  OkBtn->OnClick = Guarded(&TBenefQueryFrm::OkBtnClick);
  CancelBtn->OnClick = Guarded(&TBenefQueryFrm::CancelBtnClick);
  EditBtn->OnClick = Guarded(&TBenefQueryFrm::EditBtnClick);
  BenefLv->OnDblClick = Guarded(&TBenefQueryFrm::BenefLvDblClick);
}

TBenefQueryFrm::~TBenefQueryFrm() {
  if (BenefQueryFrm == this) BenefQueryFrm = nullptr;
}

void TBenefQueryFrm::InitForm() { Query(); }

void TBenefQueryFrm::Query() {
  // Read again on every query, so changes made in the editor appear in the next listing.
  list_ = ActiveBeneficiaries();
  BenefLv->Clear();
  // An empty keyword lists every record.
  const std::vector<size_t> found = FindByKeyword(list_, KeyEd->Text());
  for (size_t index : found) {
    const Record& record = list_[index];
    // The number is the row caption; OkBtnClick finds the record again by it.
    BenefLv->AddItem(Field(record, "CRTSQN"),
                     {Field(record, "CRTNAM"), Field(record, "CRTACC"), Field(record, "CRTBNK")});
  }
  Num->SetCaption(BookMessageText("OVCD006  ;" + std::to_string(found.size())));
}

void TBenefQueryFrm::QueryBtnClick(TObject*) { Query(); }

void TBenefQueryFrm::OkBtnClick(TObject*) {
  TListItem* item = BenefLv->Selected();
  // Without a selection a warning is shown and the form stays open.
  if (item == nullptr) {
    Common::ShowMessageCode("OVPY134", "", Common::MessageKind::kWarning);
    return;
  }
  // The index refers to `list_` as the last query read it, and it is the first record with that
  // number.
  BenefIndex = FindBeneficiary(list_, item->Caption());
  SetModalResult(mrOk);
  Close();
}

void TBenefQueryFrm::BenefLvDblClick(TObject* sender) { OkBtnClick(sender); }

void TBenefQueryFrm::CancelBtnClick(TObject*) {
  SetModalResult(mrCancel);
  Close();
}

void TBenefQueryFrm::EditBtnClick(TObject*) {
  std::unique_ptr<TBeneficiaryEditFrm> editor(NewForm<TBeneficiaryEditFrm>(this));
  editor->ShowModal();
  // The editor is destroyed before the list is read again.
  editor.reset();
  Query();
}

// Answers -1 when the form is closed other than by confirming. Otherwise the index refers to the
// active list as read by the form's last query.
int ChooseBeneficiary(TComponent* owner) {
  std::unique_ptr<TBenefQueryFrm> picker(NewForm<TBenefQueryFrm>(owner));
  // Listed at once: a desktop that shows the form lists it again in the deferred start-up.
  picker->Query();
  if (picker->ShowModal() != mrOk) return -1;
  return picker->BenefIndex;
}
