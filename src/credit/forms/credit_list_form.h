// What the four list forms (approval, withdrawal, applicant and beneficiary query) are made of: a
// query bar, a record list and detail pages, each making its own control rows at the place the
// form's description gives and binding its own controls. A list form is its description, its
// column table and what is its own: its query condition, its unique controls and handlers, and
// the handler names it publishes for the shared controls as one-line forwards.
#ifndef OV_CREDIT_FORMS_CREDIT_LIST_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_LIST_FORM_H_

#include <memory>
#include <string>
#include <vector>

#include "base/record.h"
#include "credit/forms/detail_pages.h"
#include "credit/forms/query_bar.h"
#include "credit/forms/record_list.h"
#include "credit/list_query.h"
#include "forms/template_form.h"
#include "toolkit/control_table.h"

class TListItem;
class TOvButton;
class TOvComboBox;
class TOvEdit;
class TOvLabel;
class TOvListView;
class TOvPageControl;
class TOvWebBrowser;
class TTabSheet;

// One list form: the form itself (name, caption, help context and topic, client size), its query
// with the date types and the rule its dates follow, the renderers of its web pages, where its
// pieces sit, and its own controls. A form's own controls come after the pages, in tab order;
// then, on the bottom line, ExitBtn at the right and the hidden help button.
struct ListFormDescription {
  const char* name;
  const char* caption;
  int help_context;
  int width;
  int height;
  const char* help_button;  // its name
  int help_left;
  const char* help_keyword;
  const ListQuerySpec& query;
  const DateTypes& date_types;
  DateRangeRule date_rule;
  DetailRenderer detail;
  DetailRenderer credit;  // null without an L/C page
  QueryBarPlace bar;
  RecordListPlace list;
  DetailPagesPlace pages;
  std::vector<TControlRow> rows;
};

class TCreditListFrm : public TTemplateFrm {
  OV_CLASS(TCreditListFrm, TTemplateFrm)

 public:
  ~TCreditListFrm() override;

  // Dates, date types and the optional pages hidden (after the template's creation step).
  void FormCreate(TObject* sender) override;

  // Runs the form's list query with the condition set and refills the list; raises what the
  // exchange raises (rows of the pages received stay).
  void Query();

  // Event handlers of the shared controls whose names every list form publishes.
  void BgnDatEdExit(TObject* sender);
  void EndDatEdExit(TObject* sender);
  void SelectAllBtnClick(TObject* sender);
  void DetailPctrChange(TObject* sender);
  void AttachLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void ViewBtnClick(TObject* sender);
  void DownloadBtnClick(TObject* sender);
  void ExitBtnClick(TObject* sender);
  void FormClose(TObject* sender);

  // The query condition and the list records, in the order received.
  const Record& Condition() const { return condition_; }
  const ::Records& Records() const { return list_->records(); }

  TOvEdit* BgnDatEd;
  TOvEdit* EndDatEd;
  TOvComboBox* DateTypeCbx;
  TOvButton* QueryBtn;
  TOvLabel* SelNum;
  TOvLabel* Sum;
  TOvButton* SelectAllBtn;
  TOvPageControl* DetailPctr;
  TTabSheet* DetailSht;
  TOvWebBrowser* IeWeb;
  TTabSheet* AttachSht;
  TOvListView* AttachLv;
  TOvButton* DownloadBtn;
  TOvButton* ViewBtn;
  TOvButton* ExitBtn;

 protected:
  // Builds the controls of `description` with the list's `columns` and wires the shared
  // handlers; the form then binds and wires its own. The description's query outlives the form
  // (the query specs are static). Raises what building the controls raises.
  TCreditListFrm(TComponent* owner, const ListFormDescription& description,
                 const ListColumns& columns);

  QueryBar& bar() { return *bar_; }
  RecordList& list() { return *list_; }
  DetailPages& pages() { return *pages_; }
  Record& condition() { return condition_; }

  // The control `name` of the form's own rows, as T. Raises what ControlAs raises.
  template <class T>
  T* Own(const char* name) const {
    return ControlAs<T>(*this, name);
  }

  // The quick query's condition from the bar: false (the refusal shown) when the dates are
  // refused, else BGNDAT, ENDDAT and DATFLG set and the amount range emptied.
  bool ReadQuickCondition();
  // The advanced query through the condition dialog `Dialog` (made with the condition set, its
  // Condition() read back): the bar's dates and date type go in, and on OK the dialog's
  // condition comes back into the bar and is queried.
  template <class Dialog>
  void AdvancedQuery();

  // The list view's selection changed (unless the list changes it itself).
  void ListSelectItem();
  // The form's buttons follow the selection (EnableForSelection), then ShowSelection.
  void SelectionChanged();
  // The summary of the selection and the pages of the one selected application (blank without
  // exactly one).
  void ShowSelection();

  // Saves the list records with the saved columns in a file the person chooses: comma-separated
  // text, or a workbook (captions in the user's language) when the file is named ".xlsx".
  void SaveList();
  // Prints the rows as shown with report `report`; `header` gets the total amount.
  void PrintRows(Record header, const std::string& report);
  // Opens the form's help topic, as F1 does.
  void ShowHelp();

  // After a query (also one that failed), once the summaries are shown: the form's buttons.
  virtual void QueryDone() {}
  // The form's buttons for the selection as it stands.
  virtual void EnableForSelection() {}
  // After the pages loaded the page the person turned to: a form's own pages.
  virtual void PageShown() {}

 private:
  void WireEvents();

  const ListQuerySpec& query_;
  Record condition_;
  std::unique_ptr<QueryBar> bar_;
  std::unique_ptr<RecordList> list_;
  std::unique_ptr<DetailPages> pages_;
};

template <class Dialog>
void TCreditListFrm::AdvancedQuery() {
  condition_["BGNDAT"] = bar_->Begin();
  condition_["ENDDAT"] = bar_->End();
  condition_["C_DATFLG"] = bar_->DateTypeText();
  std::unique_ptr<Dialog> dialog(NewForm<Dialog>(condition_));
  if (dialog->ShowModal() != mrOk) return;
  condition_ = dialog->Condition();
  bar_->ReadFrom(condition_);
  Query();
}

#endif  // OV_CREDIT_FORMS_CREDIT_LIST_FORM_H_
