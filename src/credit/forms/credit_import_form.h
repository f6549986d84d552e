// What an application workbook gave (modal): the rows that passed the draft editor's checks, to
// be added to the drafts list, and the rows refused with their row number, reference, field and
// reason. Nothing is added unless the person accepts; with no row passed there is nothing to
// accept.
//
//   DraftWorkbook book = ReadDraftWorkbook(...);
//   if (AcceptWorkbookDrafts(owner, book)) list.Append(book.drafts);
#ifndef OV_CREDIT_FORMS_CREDIT_IMPORT_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_IMPORT_FORM_H_

#include "credit/draft_workbook.h"
#include "forms/template_form.h"

class TOvButton;
class TOvLabel;
class TOvListView;

class TCreditImportFrm : public TTemplateFrm {
  OV_CLASS(TCreditImportFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10120300;

  // Shows `workbook` (the caller's, kept alive while the form is).
  explicit TCreditImportFrm(const DraftWorkbook& workbook, TComponent* owner = nullptr);

  // Event handlers.
  void OkBtnClick(TObject* sender);
  void CancelBtnClick(TObject* sender);

  TOvLabel* SumLb;
  TOvLabel* PassLb;
  TOvListView* PassLv;
  TOvLabel* FaultLb;
  TOvListView* FaultLv;
  TOvLabel* NoteLb;
  TOvButton* OkBtn;
  TOvButton* CancelBtn;
};

// Shows `workbook` over `owner`; true when the person accepted its drafts (there are some), false
// when they cancelled.
bool AcceptWorkbookDrafts(TComponent* owner, const DraftWorkbook& workbook);

#endif  // OV_CREDIT_FORMS_CREDIT_IMPORT_FORM_H_
