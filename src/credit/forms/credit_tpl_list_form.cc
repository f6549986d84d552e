/*
 * A modal picker over a TemplateStore. Query copies the store's list into entries_ and mirrors it
 * row by row in TemplateLv, so a row's index is also its index in entries_, which SelectedName
 * relies on. Rename and delete write to the store at once and then call Query again to reload.
 * AfterSelection enables the three buttons that need a selection. OK records the chosen name
 * before closing, and ChooseTemplate reads it only after an mrOk result.
 */
#include "credit/forms/credit_tpl_list_form.h"

#include <memory>

#include "credit/forms/credit_tpl_name_form.h"
#include "credit/forms/list_columns.h"
#include "credit/message_text.h"
#include "hostlink/common.h"
#include "refdata/field_rules.h"
#include "toolkit/control_table.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

namespace {

// Client area 600 x 360, in tab order.
const TControlRow kListControls[] = {
    {"TOvListView", "TemplateLv", "", "", 8, 8, 584, 300},
    {"TOvButton", "RenameBtn", "", "重命名(&R)", 8, 320, 90, 25},
    {"TOvButton", "DeleteBtn", "", "删除(&D)", 104, 320, 90, 25},
    {"TOvButton", "OkBtn", "", "填写(&F)", 416, 320, 85, 25},
    {"TOvButton", "CancelBtn", "", "取消(&C)", 507, 320, 85, 25},
};

// Widths 200+270+100=570 fit inside the list's 584-pixel width.
const ListColumns kTemplateColumns = {
    {"模板名称", "TPLNAM", 200}, {"受益人名称", "BNFNAM", 270}, {"最近使用", "TPLUSE", 100}};

const char kMsgChooseOne[] = "OVCD437";
const char kMsgDeleteQuestion[] = "OVCD436";
const char kRenameTitle[] = "重命名模板";

}  // namespace

TCreditTplListFrm::TCreditTplListFrm(TemplateStore& store, TComponent* owner)
    : TTemplateFrm(owner), store_(store) {
  SetName("CreditTplListFrm");
  SetCaption("从模板填写");
  SetHelpContext(kHelpContext);
  SetBounds(0, 0, 600, 360);
  BuildControls(*this, kListControls);
  TemplateLv = ControlAs<TOvListView>(*this, "TemplateLv");
  RenameBtn = ControlAs<TOvButton>(*this, "RenameBtn");
  DeleteBtn = ControlAs<TOvButton>(*this, "DeleteBtn");
  OkBtn = ControlAs<TOvButton>(*this, "OkBtn");
  CancelBtn = ControlAs<TOvButton>(*this, "CancelBtn");
  TemplateLv->SetRowSelect(true);
  TemplateLv->SetGridLines(true);
  AddListColumns(TemplateLv, kTemplateColumns);
  OkBtn->SetDefault(true);
  CancelBtn->SetCancel(true);
  TemplateLv->OnSelectItem = Guarded(&TCreditTplListFrm::TemplateLvSelectItem);
  TemplateLv->OnDblClick = Guarded(&TCreditTplListFrm::TemplateLvDblClick);
  RenameBtn->OnClick = Guarded(&TCreditTplListFrm::RenameBtnClick);
  DeleteBtn->OnClick = Guarded(&TCreditTplListFrm::DeleteBtnClick);
  OkBtn->OnClick = Guarded(&TCreditTplListFrm::OkBtnClick);
  CancelBtn->OnClick = Guarded(&TCreditTplListFrm::CancelBtnClick);
  AfterSelection();
}

void TCreditTplListFrm::Query(const std::string& selected) {
  entries_ = store_.List();
  TemplateLv->Clear();
  for (const TemplateEntry& entry : entries_) {
    TListItem* row =
        TemplateLv->AddItem(entry.name, {entry.beneficiary, FormatDate(entry.last_use)});
    if (entry.name == selected) row->SetSelected(true);
  }
  // When no entry matched `selected`, the first row is selected so the buttons stay usable; an
  // empty store leaves the index at -1 and AfterSelection disables them.
  if (TemplateLv->ItemIndex() < 0 && TemplateLv->ItemCount() > 0) TemplateLv->SetItemIndex(0);
  AfterSelection();
}

std::string TCreditTplListFrm::SelectedName() const {
  int index = TemplateLv->ItemIndex();
  // An index outside entries_, such as -1 with no selection, yields an empty name, which every
  // caller here treats as nothing selected.
  return index >= 0 && index < static_cast<int>(entries_.size()) ? entries_[index].name : "";
}

void TCreditTplListFrm::AfterSelection() {
  const bool one = TemplateLv->ItemIndex() >= 0;
  for (TOvButton* button : {RenameBtn, DeleteBtn, OkBtn}) button->SetEnabled(one);
}

void TCreditTplListFrm::TemplateLvSelectItem(TObject*, TListItem*, bool) { AfterSelection(); }

void TCreditTplListFrm::TemplateLvDblClick(TObject* sender) { OkBtnClick(sender); }

void TCreditTplListFrm::RenameBtnClick(TObject*) {
  const std::string name = SelectedName();
  if (name.empty()) return;
  std::string new_name = name;
  if (!AskTemplateName(this, kRenameTitle, &new_name)) return;
  // A refusal (a name taken or not allowed) is shown by the guard; the list stays as it was.
  store_.Rename(name, new_name);
  // Reloads with the new name so the renamed template stays selected wherever its position now
  // falls in the list.
  Query(new_name);
}

void TCreditTplListFrm::DeleteBtnClick(TObject*) {
  const std::string name = SelectedName();
  if (name.empty()) return;
  if (MessageDlg(MessageText(MessageWithParams(kMsgDeleteQuestion, name)), Caption(),
                 MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  store_.Delete(name);
  // Reloads with no name to select, so the fallback in Query selects the first remaining row.
  Query();
}

void TCreditTplListFrm::OkBtnClick(TObject*) {
  chosen_ = SelectedName();
  if (chosen_.empty()) {
    Common::ShowMessageCode(kMsgChooseOne, "", Common::MessageKind::kWarning);
    return;
  }
  // The modal result is set before Close so that ShowModal in ChooseTemplate returns mrOk.
  SetModalResult(mrOk);
  Close();
}

void TCreditTplListFrm::CancelBtnClick(TObject*) {
  SetModalResult(mrCancel);
  Close();
}

bool ChooseTemplate(TComponent* owner, TemplateStore& store, std::string* name) {
  std::unique_ptr<TCreditTplListFrm> picker(NewForm<TCreditTplListFrm>(store, owner));
  picker->Query();
  // Anything other than mrOk, including closing the window, counts as cancelled and leaves `name`
  // untouched.
  if (picker->ShowModal() != mrOk) return false;
  *name = picker->Chosen();
  return true;
}
