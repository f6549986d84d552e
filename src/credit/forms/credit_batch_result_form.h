// The result dialog of a batch submission: the outcome of every submitted application, the
// counts of successes and failures, a note on the file the batch came from, and printing.
#ifndef OV_CREDIT_FORMS_CREDIT_BATCH_RESULT_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_BATCH_RESULT_FORM_H_

#include <string>

#include "base/record.h"
#include "forms/template_form.h"

class TOvButton;
class TOvLabel;
class TOvListView;

class TCreditBatchResultFrm : public TTemplateFrm {
  OV_CLASS(TCreditBatchResultFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10130200;

  // Lists `items` with their RETMSG, C_ACCNBR and C_TRSAMT rebuilt from their codes; an item
  // whose RETMSG begins with the text of "OVPY245" counts as failed. `note` is shown below.
  explicit TCreditBatchResultFrm(const Records& items = Records(), const std::string& note = "",
                                 TComponent* owner = nullptr);
  ~TCreditBatchResultFrm() override;

  int Succeeded() const { return succeeded_; }
  int Failed() const { return failed_; }

  void PrintBtnClick(TObject* sender);
  void exitBtnClick(TObject* sender);

  TOvListView* ResultLv;
  TOvLabel* Sum;
  TOvLabel* SucTotal;
  TOvLabel* FailTotal;
  TOvLabel* NoteLb;
  TOvButton* PrintBtn;
  TOvButton* exitBtn;

 private:
  Records items_;
  int succeeded_ = 0;
  int failed_ = 0;
};

// The instance most recently opened; null when none is alive.
extern TCreditBatchResultFrm* CreditBatchResultFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_BATCH_RESULT_FORM_H_
