// What the applicant and the beneficiary query add to a list form: their list ResultLv under the
// label ListLb, printed (btnPrintList) and saved as comma-separated text (btnSave), the print
// button of the selection (PrintBtn, whose handler each form keeps) and the help button helpBtn.
#ifndef OV_CREDIT_FORMS_CREDIT_QUERY_LIST_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_QUERY_LIST_FORM_H_

#include <string>
#include <vector>

#include "credit/forms/credit_list_form.h"

class TCreditQueryListFrm : public TCreditListFrm {
  OV_CLASS(TCreditQueryListFrm, TCreditListFrm)

 public:
  // The buttons a query form puts under its pages at `top`, left of ExitBtn: PrintBtn, btnSave
  // and btnPrintList; its description's rows end with them and name helpBtn its help button.
  static std::vector<TControlRow> ButtonRows(int top);

  // Event handlers of the controls both query forms publish.
  void ResultLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void ResultLvColumnClick(TObject* sender, int column);
  void btnSaveClick(TObject* sender);
  void btnPrintListClick(TObject* sender);
  void helpBtnClick(TObject* sender);

  TOvLabel* ListLb;
  TOvListView* ResultLv;
  TOvButton* PrintBtn;
  TOvButton* btnSave;
  TOvButton* btnPrintList;
  TOvButton* helpBtn;

 protected:
  // A list form of `description` whose list prints with report `report` (a static text).
  TCreditQueryListFrm(TComponent* owner, const ListFormDescription& description,
                      const ListColumns& columns, const char* report);

  // The header of the printed list: the dates of the bar; a form adds its own.
  virtual Record ListHeader() const;

 private:
  const char* report_;
};

#endif  // OV_CREDIT_FORMS_CREDIT_QUERY_LIST_FORM_H_
