// The application templates (modal): each with its name, beneficiary and last use, most recently
// used first; the chosen one is handed back to fill the application form. Templates are renamed
// (their name asked as when saved) and deleted (after a question) here, each change written to
// the store at once.
//
//   std::string name;
//   if (ChooseTemplate(owner, store, &name)) Fill(store.Use(name, BankToday()));
#ifndef OV_CREDIT_FORMS_CREDIT_TPL_LIST_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_TPL_LIST_FORM_H_

#include <string>
#include <vector>

#include "credit/template_store.h"
#include "forms/template_form.h"

class TListItem;
class TOvButton;
class TOvListView;

class TCreditTplListFrm : public TTemplateFrm {
  OV_CLASS(TCreditTplListFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10110300;

  // Lists and changes the templates of `store` (the caller's, kept alive while the form is).
  explicit TCreditTplListFrm(TemplateStore& store, TComponent* owner = nullptr);

  // Lists the store's templates again, the template `selected` selected when listed. Raises what
  // TemplateStore::List raises.
  void Query(const std::string& selected = "");
  // The template chosen with OK; "" before.
  const std::string& Chosen() const { return chosen_; }

  // Event handlers.
  void TemplateLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void TemplateLvDblClick(TObject* sender);
  void RenameBtnClick(TObject* sender);
  void DeleteBtnClick(TObject* sender);
  void OkBtnClick(TObject* sender);
  void CancelBtnClick(TObject* sender);

  TOvListView* TemplateLv;
  TOvButton* RenameBtn;
  TOvButton* DeleteBtn;
  TOvButton* OkBtn;
  TOvButton* CancelBtn;

 private:
  // The name of the selected template; "" with none.
  std::string SelectedName() const;
  void AfterSelection();

  TemplateStore& store_;
  std::vector<TemplateEntry> entries_;
  std::string chosen_;
};

// Opens the templates of `store` over `owner`; true with the chosen template's name in `name`,
// false when the person cancelled. Raises what TemplateStore::List raises before anything shows.
bool ChooseTemplate(TComponent* owner, TemplateStore& store, std::string* name);

#endif  // OV_CREDIT_FORMS_CREDIT_TPL_LIST_FORM_H_
