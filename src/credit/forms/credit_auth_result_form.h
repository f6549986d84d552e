// The result dialog of an approval run: one row per processed application with its result, the
// counts of successes and failures, and printing and saving of the list (as comma-separated text
// or a workbook, so that a clerk keeps the result of a package).
#ifndef OV_CREDIT_FORMS_CREDIT_AUTH_RESULT_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_AUTH_RESULT_FORM_H_

#include <string>
#include <vector>

#include "base/record.h"
#include "forms/template_form.h"

class TOvButton;
class TOvLabel;
class TOvListView;

class TCreditAuthResultFrm : public TBaseTemplateFrm {
  OV_CLASS(TCreditAuthResultFrm, TBaseTemplateFrm)

 public:
  // Copies `records` and lists those with a RESULT.
  explicit TCreditAuthResultFrm(const Records& records, TComponent* owner = nullptr);

  // After the control strings: the caption and the heading take the result message texts.
  void FormCreate(TObject* sender) override;

  int Succeeded() const { return succeeded_; }
  int Failed() const { return failed_; }

  // The rows as shown, saved in a text file or a workbook the person names (SaveRecordsAsListFile).
  void SaveBtnClick(TObject* sender);
  void PrintBtnClick(TObject* sender);
  void exitBtnClick(TObject* sender);

  TOvLabel* ResultLb;
  TOvListView* ResultLv;
  TOvLabel* Sum;
  TOvLabel* SucTotal;
  TOvLabel* FailTotal;
  TOvButton* SaveBtn;
  TOvButton* PrintBtn;
  TOvButton* exitBtn;

 private:
  // The listed records in the order of the rows.
  Records RowRecords() const;

  Records records_;
  Records shown_;
  int succeeded_ = 0;
  int failed_ = 0;
};

#endif  // OV_CREDIT_FORMS_CREDIT_AUTH_RESULT_FORM_H_
