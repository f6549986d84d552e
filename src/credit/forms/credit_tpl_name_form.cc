#include "credit/forms/credit_tpl_name_form.h"

#include <memory>

#include "base/text_trim.h"
#include "credit/message_text.h"
#include "credit/template_store.h"
#include "hostlink/common.h"
#include "toolkit/control_table.h"
#include "toolkit/std_controls.h"

namespace {

// Client area 380 x 88, in tab order.
const TControlRow kNameControls[] = {
    {"TOvLabel", "NameLb", "", "模板名称", 8, 15, 100, 13},
    {"TOvEdit", "NameEd", "", "", 112, 12, 260, 21, static_cast<int>(kMaxTemplateNameBytes)},
    {"TOvButton", "OkBtn", "", "确定(&O)", 196, 52, 85, 25},
    {"TOvButton", "CancelBtn", "", "取消(&C)", 287, 52, 85, 25},
};

// An empty name: what the person must enter.
const char kMsgNoName[] = "OVCD403";

}  // namespace

TCreditTplNameFrm::TCreditTplNameFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditTplNameFrm");
  SetCaption("模板名称");
  SetHelpContext(kHelpContext);
  SetBounds(0, 0, 380, 88);
  BuildControls(*this, kNameControls);
  NameEd = ControlAs<TOvEdit>(*this, "NameEd");
  OkBtn = ControlAs<TOvButton>(*this, "OkBtn");
  CancelBtn = ControlAs<TOvButton>(*this, "CancelBtn");
  OkBtn->SetDefault(true);
  CancelBtn->SetCancel(true);
  OkBtn->OnClick = Guarded(&TCreditTplNameFrm::OkBtnClick);
  CancelBtn->OnClick = Guarded(&TCreditTplNameFrm::CancelBtnClick);
  SetActiveControl(NameEd);
}

void TCreditTplNameFrm::OkBtnClick(TObject*) {
  if (TrimBlanks(NameEd->Text()).empty()) {
    Common::ShowMessageCode(kMsgNoName, "", Common::MessageKind::kWarning);
    NameEd->SetFocus();
    return;
  }
  // A name the store would refuse is refused here, so the person corrects it in the dialog.
  NameEd->SetFocus();
  CheckedTemplateName(NameEd->Text());
  SetModalResult(mrOk);
  Close();
}

void TCreditTplNameFrm::CancelBtnClick(TObject*) {
  SetModalResult(mrCancel);
  Close();
}

bool AskTemplateName(TComponent* owner, const std::string& title, std::string* name) {
  std::unique_ptr<TCreditTplNameFrm> dialog(NewForm<TCreditTplNameFrm>(owner));
  // The form's caption takes the help digits when it is shown; the title is set before.
  dialog->SetCaption(MessageText(title));
  dialog->NameEd->SetText(*name);
  if (dialog->ShowModal() != mrOk) return false;
  *name = TrimBlanks(dialog->NameEd->Text());
  return true;
}
