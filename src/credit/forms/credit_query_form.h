// The applicant query (menu command 7): the company's applications in any state by dates, date
// type, amounts, operator and state, with the detail, the issued L/C, the flow and the
// attachments of one; the list can be printed and saved as comma-separated text.
#ifndef OV_CREDIT_FORMS_CREDIT_QUERY_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_QUERY_FORM_H_

#include "credit/forms/credit_query_list_form.h"

class TCreditQueryFrm : public TCreditQueryListFrm {
  OV_CLASS(TCreditQueryFrm, TCreditQueryListFrm)

 public:
  static constexpr int kHelpContext = 10170100;
  // The list's columns.
  static const ListColumns kColumns;

  // A list with other columns than kColumns shows, sorts, prints and saves them as their table
  // says.
  explicit TCreditQueryFrm(TComponent* owner = nullptr, const ListColumns& columns = kColumns);
  ~TCreditQueryFrm() override;

  // Event handlers of its own controls and of the shared ones it names.
  void QueryBtnClick(TObject* sender);
  void AdvanceQueryBtnClick(TObject* sender);
  void GetBgnDatBtnClick(TObject* sender);
  void GetEndDatBtnClick(TObject* sender);
  // The flow of the selected application when the flow page is shown, else the detail page.
  void PrintBtnClick(TObject* sender);

  TOvButton* GetBgnDatBtn;
  TOvButton* GetEndDatBtn;
  TOvButton* AdvanceQueryBtn;
  TTabSheet* CreditSht;
  TOvWebBrowser* wbCredit;
  TTabSheet* FlowSht;
  TOvListView* FlowLv;

 private:
  void QueryDone() override;
  void EnableForSelection() override;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditQueryFrm* CreditQueryFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_QUERY_FORM_H_
