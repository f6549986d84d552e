/*
 * Builds the part shared by the two query list forms on top of TCreditListFrm. The constructor
 * looks up controls already created from the description's rows, with ButtonRows supplying the
 * three print and save buttons, and starts both print buttons disabled. Every event goes through
 * Guarded to the base class's list operations. Printing the list combines ListHeader, which a
 * derived form may extend, with the report text kept from construction.
 */
#include "credit/forms/credit_query_list_form.h"

#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

std::vector<TControlRow> TCreditQueryListFrm::ButtonRows(int top) {
  // Each button is 90 wide with a 6-pixel gap (394+90+6=490, 490+90+6=586), so the row ends at
  // 676, just left of ExitBtn.
  return {{"TOvButton", "PrintBtn", "", "打印(&P)", 394, top, 90, 25},
          {"TOvButton", "btnSave", "", "保存(&S)", 490, top, 90, 25},
          {"TOvButton", "btnPrintList", "", "打印列表(&T)", 586, top, 90, 25}};
}

TCreditQueryListFrm::TCreditQueryListFrm(TComponent* owner, const ListFormDescription& description,
                                         const ListColumns& columns, const char* report)
    : TCreditListFrm(owner, description, columns), report_(report) {
  ListLb = Own<TOvLabel>("ListLb");
  ResultLv = list().view();
  PrintBtn = Own<TOvButton>("PrintBtn");
  btnSave = Own<TOvButton>("btnSave");
  btnPrintList = Own<TOvButton>("btnPrintList");
  helpBtn = Own<TOvButton>("helpBtn");
  PrintBtn->SetEnabled(false);
  btnPrintList->SetEnabled(false);

  ResultLv->OnSelectItem = Guarded(&TCreditQueryListFrm::ResultLvSelectItem);
  ResultLv->OnColumnClick = Guarded(&TCreditQueryListFrm::ResultLvColumnClick);
  btnSave->OnClick = Guarded(&TCreditQueryListFrm::btnSaveClick);
  btnPrintList->OnClick = Guarded(&TCreditQueryListFrm::btnPrintListClick);
  helpBtn->OnClick = Guarded(&TCreditQueryListFrm::helpBtnClick);
}

Record TCreditQueryListFrm::ListHeader() const {
  return {{"BEGINDATE", BgnDatEd->Text()}, {"ENDDATE", EndDatEd->Text()}};
}

void TCreditQueryListFrm::ResultLvSelectItem(TObject*, TListItem*, bool) { ListSelectItem(); }
void TCreditQueryListFrm::ResultLvColumnClick(TObject*, int column) {
  SortListByColumn(ResultLv, column);
}
void TCreditQueryListFrm::btnSaveClick(TObject*) { SaveList(); }
void TCreditQueryListFrm::btnPrintListClick(TObject*) { PrintRows(ListHeader(), report_); }
void TCreditQueryListFrm::helpBtnClick(TObject*) { ShowHelp(); }
