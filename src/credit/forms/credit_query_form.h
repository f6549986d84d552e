// The applicant query (menu command 7): the company's applications in any state by dates, date
// type, amounts, operator and state, with the detail, the issued L/C, the flow and the
// attachments of one; the list can be printed and saved as comma-separated text or a workbook.
// Its overview page draws the L/Cs of the current result (states, those expiring soon, amounts
// by month of expiry) without asking the bank again. One selected application can be copied into
// a new single application (CopyBtn, and CopyMnit of the list's pop-up menu).
#ifndef OV_CREDIT_FORMS_CREDIT_QUERY_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_QUERY_FORM_H_

#include "credit/forms/credit_query_list_form.h"

class TMenuItem;
class TOvPopupMenu;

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
  // The flow of the selected application when the flow page is shown, the overview when it is,
  // else the detail page.
  void PrintBtnClick(TObject* sender);
  // The days ahead of the overview: refused (OVCD433, back to the edit) unless 0 to 3660; the
  // overview drawn again with them.
  void DaysEdExit(TObject* sender);
  // The selected application copied into a new single application form (OpenApplicationCopy),
  // its contents document read as the detail page reads it. A user whose menu does not offer
  // the single application is refused ("OVCD470"); a failed fetch shows the bank's reason and
  // opens nothing.
  void CopyBtnClick(TObject* sender);

  TOvButton* GetBgnDatBtn;
  TOvButton* GetEndDatBtn;
  TOvButton* AdvanceQueryBtn;
  TTabSheet* CreditSht;
  TOvWebBrowser* wbCredit;
  TTabSheet* FlowSht;
  TOvListView* FlowLv;
  TTabSheet* StatSht;
  TOvLabel* DaysLb;
  TOvEdit* DaysEd;
  TOvWebBrowser* wbStat;
  TOvButton* CopyBtn;
  TOvPopupMenu* ResultPm;
  TMenuItem* CopyMnit;

 private:
  void QueryDone() override;
  void EnableForSelection() override;
  void PageShown() override;
  // Draws the overview of the list's records when its page is shown.
  void ShowOverview();
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditQueryFrm* CreditQueryFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_QUERY_FORM_H_
