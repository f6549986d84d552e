#include "plugin/form_factory.h"

#include "beneficiary/forms/beneficiary_edit_form.h"
#include "credit/forms/credit_apply_form.h"
#include "credit/forms/credit_auth_form.h"
#include "credit/forms/credit_batch_form.h"
#include "credit/forms/credit_bf_query_form.h"
#include "credit/forms/credit_cancel_form.h"
#include "credit/forms/credit_prepare_form.h"
#include "credit/forms/credit_query_form.h"

namespace {

// Creates the form and makes it the class's current instance.
template <class T, class... Args>
T* Open(T** instance, Args&&... args) {
  *instance = NewForm<T>(std::forward<Args>(args)...);
  return *instance;
}

}  // namespace

TBaseTemplateFrm* CreateCommandForm(int command, const std::string& crlnum) {
  switch (command) {
    case 1:
      return Open(&BeneficiaryEditFrm);
    case 2:
      return Open(&CreditPrepareFrm);
    case 3:
      return Open(&CreditApplyForm, crlnum);
    case 4:
      return Open(&CreditBatchFrm, crlnum);
    case 5:
      return Open(&CreditAuthFrm);
    case 6:
      return Open(&CreditCancelFrm);
    case 7:
      return Open(&CreditQueryFrm);
    case 8:
      return Open(&CreditBFQueryFrm);
    default:
      return nullptr;
  }
}
