/*
 * Makes the module's forms from a fixed table. Each row pairs a command number with a maker built
 * from one of the templates here. Command rows also store the new form in their class's
 * current-instance pointer, while the other rows take their data from FormArguments. CommandForm
 * finds a command's row, and CreateCommandForm fills the arguments with the CRLNUM and calls that
 * row's maker.
 */
#include "plugin/form_factory.h"

#include "beneficiary/forms/benef_query_form.h"
#include "beneficiary/forms/beneficiary_edit_form.h"
#include "beneficiary/forms/check_benef_info_form.h"
#include "credit/forms/credit_apply_form.h"
#include "credit/forms/credit_auth_condition_form.h"
#include "credit/forms/credit_auth_form.h"
#include "credit/forms/credit_auth_result_form.h"
#include "credit/forms/credit_batch_form.h"
#include "credit/forms/credit_batch_result_form.h"
#include "credit/forms/credit_bf_query_form.h"
#include "credit/forms/credit_cancel_form.h"
#include "credit/forms/credit_edit_form.h"
#include "credit/forms/credit_import_form.h"
#include "credit/forms/credit_prepare_form.h"
#include "credit/forms/credit_qry_condition_form.h"
#include "credit/forms/credit_query_form.h"
#include "credit/forms/credit_tpl_list_form.h"
#include "credit/forms/credit_tpl_name_form.h"
#include "finance/finance.h"

namespace {

// A command's form, made its class's current instance.
template <class T, T** instance>
TBaseTemplateFrm* Command(FormArguments&) {
  *instance = NewForm<T>();
  // The pointer is simply overwritten; a form it named before is not destroyed here.
  return *instance;
}
// The same as Command, but the form is built on the CRLNUM copy taken from the arguments.
template <class T, T** instance>
TBaseTemplateFrm* CommandOnCrlnum(FormArguments& arguments) {
  *instance = NewForm<T>(arguments.crlnum);
  return *instance;
}

// A form another form opens: with nothing, on its records or on its condition.
template <class T>
TBaseTemplateFrm* Opened(FormArguments&) {
  // Not stored in any current-instance pointer; only the caller holds the form.
  return NewForm<T>();
}
template <class T>
TBaseTemplateFrm* OpenedOnRecords(FormArguments& arguments) {
  // The form keeps a reference to these records, so the arguments must outlive the form.
  return NewForm<T>(arguments.records);
}
template <class T>
TBaseTemplateFrm* OpenedOnCondition(FormArguments& arguments) {
  // Built on the condition record held by the arguments.
  return NewForm<T>(arguments.condition);
}
template <class T>
TBaseTemplateFrm* OpenedOnWorkbook(FormArguments& arguments) {
  // Built on the workbook, which the form also keeps by reference.
  return NewForm<T>(arguments.workbook);
}
template <class T>
TBaseTemplateFrm* OpenedOnTemplates(FormArguments& arguments) {
  // The store is created here and owned by the arguments, so the form's reference stays valid as
  // long as the arguments live.
  arguments.templates = std::make_unique<TemplateStore>(*g_Finance, ModuleTemplatePath());
  return NewForm<T>(*arguments.templates);
}

}  // namespace

// clang-format off
const ModuleForm kModuleForms[] = {
    {1, false, Command<TBeneficiaryEditFrm, &BeneficiaryEditFrm>},
    {2, false, Command<TCreditPrepareFrm, &CreditPrepareFrm>},
    {3, true,  CommandOnCrlnum<TCreditApplyForm, &CreditApplyForm>},
    {4, true,  CommandOnCrlnum<TCreditBatchFrm, &CreditBatchFrm>},
    {5, false, Command<TCreditAuthFrm, &CreditAuthFrm>},
    {6, false, Command<TCreditCancelFrm, &CreditCancelFrm>},
    {7, false, Command<TCreditQueryFrm, &CreditQueryFrm>},
    {8, false, Command<TCreditBFQueryFrm, &CreditBFQueryFrm>},
    {0, false, OpenedOnRecords<TCreditEditFrm>},            // by the drafts and batch forms
    {0, false, OpenedOnRecords<TCreditBatchResultFrm>},     // by the batch form
    {0, false, OpenedOnCondition<TCreditQryConditionFrm>},  // by the applicant query
    {0, false, OpenedOnCondition<TCreditAuthConditionFrm>}, // by the approval
    {0, false, OpenedOnRecords<TCreditAuthResultFrm>},      // by the approval and withdrawal
    {0, false, Opened<TBenefQueryFrm>},                     // by the application pages
    {0, false, Opened<TCheckBenefInfoFrm>},                 // by the beneficiary book
    {0, false, Opened<TCreditTplNameFrm>},                  // by the application form
    {0, false, OpenedOnTemplates<TCreditTplListFrm>},       // by the application form
    {0, false, OpenedOnWorkbook<TCreditImportFrm>},         // by the drafts form
};
// clang-format on

const size_t kModuleFormCount = sizeof kModuleForms / sizeof kModuleForms[0];

// A linear scan of the table. Rows with command 0 are skipped, so 0 never finds a form.
const ModuleForm* CommandForm(unsigned long command) {
  for (const ModuleForm& form : kModuleForms) {
    if (form.command != 0 && static_cast<unsigned long>(form.command) == command) return &form;
  }
  return nullptr;
}

TBaseTemplateFrm* CreateCommandForm(int command, const std::string& crlnum) {
  // Zero and negative numbers are rejected before the unsigned conversion.
  const ModuleForm* form = command > 0 ? CommandForm(static_cast<unsigned long>(command)) : nullptr;
  if (form == nullptr) return nullptr;
  FormArguments arguments;
  arguments.crlnum = crlnum;
  // Rows 1 to 8 all use Command or CommandOnCrlnum, which take only the CRLNUM copy, so the local
  // arguments can end with this call.
  return form->create(arguments);
}
