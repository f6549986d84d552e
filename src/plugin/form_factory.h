// The forms of the module in one table: the form of each command of the menu and the forms those
// open. The menu (menu.h) offers the commands; everything that needs every form (the command
// dispatch, the sweeps of the tests) reads this table.
#ifndef OV_PLUGIN_FORM_FACTORY_H_
#define OV_PLUGIN_FORM_FACTORY_H_

#include <cstddef>
#include <memory>
#include <string>

#include "base/record.h"
#include "credit/draft_workbook.h"
#include "credit/template_store.h"

class TBaseTemplateFrm;

// What a form is opened with: a command's form the CRLNUM of its parameter (a copy), a form
// another form opens that form's records (the drafts an editor changes, which it keeps a
// reference to, so the caller keeps them while it lives; the rows a result lists), condition,
// workbook read (kept by reference too) or template store (opened on the client's template file
// when the form is made, and kept by the arguments while the form lives).
struct FormArguments {
  std::string crlnum;
  Records records;
  Record condition;
  DraftWorkbook workbook;
  std::unique_ptr<TemplateStore> templates;
};

// One form of the module: the menu command that opens it (0: another form opens it), whether
// that command hands it the CRLNUM of its parameter, and how it is made. `create` raises
// EOvException when the form cannot be built; a command's form becomes its class's current
// instance (CreditAuthFrm, ...).
struct ModuleForm {
  int command;
  bool takes_crlnum;
  TBaseTemplateFrm* (*create)(FormArguments& arguments);
};

// Every form of the module: the commands' forms by command number (1 offline beneficiary book,
// 2 offline drafts, 3 single application, 4 batch application, 5 approval, 6 withdrawal,
// 7 applicant query, 8 beneficiary query), then the forms they open.
extern const ModuleForm kModuleForms[];
extern const size_t kModuleFormCount;

// The rows of kModuleForms, for range loops.
struct ModuleForms {
  const ModuleForm* begin() const { return kModuleForms; }
  const ModuleForm* end() const { return kModuleForms + kModuleFormCount; }
};

// The row of the form of `command`; null when no form has that command (0 included).
const ModuleForm* CommandForm(unsigned long command);

// Creates a new instance of the form of `command`, owned by the caller; a form that takes it
// receives `crlnum`. Returns null for a number that is no command. Raises EOvException when the
// form cannot be built.
TBaseTemplateFrm* CreateCommandForm(int command, const std::string& crlnum);

#endif  // OV_PLUGIN_FORM_FACTORY_H_
