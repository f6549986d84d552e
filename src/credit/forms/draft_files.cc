/*
 * Shared helpers for the draft list forms: the list's column table and row key, an own-bank test
 * handed to the file reader, loading a mode's L/C control data under a status code, choosing and
 * reading an L/C file, running the draft editor modally over a RecordList, and building the list's
 * pop-up menu. ChooseAndReadLcFile passes DraftBankIsOwn and a yes/no prompt to ReadLcFile.
 * EditDraftList refreshes the list and its sum only after the editor has been destroyed.
 */
#include "credit/forms/draft_files.h"

#include <memory>
#include <tuple>

#include "base/ov_exception.h"
#include "credit/application_record.h"
#include "credit/forms/credit_edit_form.h"
#include "credit/lc_control.h"
#include "credit/lc_file.h"
#include "credit/message_text.h"
#include "credit/own_bank.h"
#include "hostlink/bank_date.h"
#include "hostlink/common.h"
#include "hostlink/sys_command.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/menus.h"

// Each entry is a caption, a record key and a width, six columns in all, and the widths add up to
// 890.
const ListColumns kDraftColumns = {{"期望日期", "C_EPTDAT", 120}, {"申请人帐号", "C_ACCNBR", 220},
                                   {"开证金额", "C_TRSAMT", 110}, {"受益人名称", "BNFNAM", 170},
                                   {"受益人帐号", "BNFACC", 140}, {"业务参考号", "YURREF", 130}};
const char kDraftRowKey[] = "YURREF";

bool DraftBankIsOwn(const std::string& bank) { return NamesOwnBank(bank, OwnBankNames()); }

void LoadModeControl(const std::string& bus_mod) {
  Record control;
  // StatusScope shows OVCD083 while the load runs and, being a scope object, clears it when the
  // function leaves, including when LoadLcControl raises.
  Common::StatusScope status("OVCD083");
  LoadLcControl(kLcBusCod, bus_mod, control);
}

bool ChooseAndReadLcFile(const char* failure_code, Records& drafts, std::string& path) {
  TOvOpenDialog dialog(nullptr);
  dialog.SetFilter(MessageText(kLcFileFilter));
  dialog.SetInitialDir(SysCommand::ReadText("SYS:LOCALFILE:PAYDIR"));
  // Cancel answers false before anything is touched, so the caller's drafts and path keep their
  // old values.
  if (!dialog.Execute()) return false;
  path = dialog.FileName();
  // Cleared before the read, so a read that raises before assigning cannot leave earlier drafts in
  // place.
  drafts.clear();
  try {
    drafts = ReadLcFile(path, BankToday(), DraftBankIsOwn, [] {
      // The prompt shows OVPY069 and answers true only on Yes; ReadLcFile decides whether and when
      // to call it.
      return MessageDlg(MessageText("OVPY069"), "", MB_YESNO | MB_ICONQUESTION) == IDYES;
    });
  } catch (const std::exception& e) {
    drafts.clear();
    path.clear();
    // The message is the failure code, two spaces, a semicolon and the localized reason; a code C
    // with reason R gives "C  ;R".
    Common::ShowMessageCode(std::string(failure_code) + "  ;" + MessageText(e.what()), "",
                            Common::MessageKind::kError);
  }
  // True even after a failed read, because the person did choose a file; the empty drafts and path
  // tell the caller that the read failed.
  return true;
}

bool EditDraftList(RecordList& list, int index) {
  std::unique_ptr<TCreditEditFrm> editor(NewForm<TCreditEditFrm>(list.records(), index));
  editor->ShowModal();
  bool saved = editor->Saved();
  // Saved is read before the editor is destroyed. The list is refilled and its sum updated whether
  // or not anything was saved.
  editor.reset();
  list.Refill();
  list.UpdateSum();
  return saved;
}

TOvPopupMenu* BuildDraftListMenu(TComponent* owner, TMenuItem** add, TMenuItem** modify,
                                 TMenuItem** remove) {
  auto* menu = new TOvPopupMenu(owner);
  menu->SetName("CreditPm");
  // Each tuple pairs an out-pointer with the item's name and caption. The items are created with
  // `owner` as their owner and added to the menu in add, modify, delete order.
  for (auto [item, name, caption] : {std::make_tuple(add, "AddMnit", "增加"),
                                     std::make_tuple(modify, "ModifyMnit", "修改"),
                                     std::make_tuple(remove, "DeleteMnit", "删除")}) {
    *item = new TMenuItem(owner);
    (*item)->SetName(name);
    (*item)->SetCaption(caption);
    menu->Items()->Add(*item);
  }
  return menu;
}
