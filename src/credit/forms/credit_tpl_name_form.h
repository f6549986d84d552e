// The name of an application template, asked when one is saved or renamed (modal): one edit as
// long as a template name may be, refusing an empty name before it closes.
//
//   std::string name = suggested;
//   if (AskTemplateName(owner, "存为模板", &name)) store.Save(name, ...);
#ifndef OV_CREDIT_FORMS_CREDIT_TPL_NAME_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_TPL_NAME_FORM_H_

#include <string>

#include "forms/template_form.h"

class TOvButton;
class TOvEdit;

class TCreditTplNameFrm : public TTemplateFrm {
  OV_CLASS(TCreditTplNameFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10110200;

  explicit TCreditTplNameFrm(TComponent* owner = nullptr);

  // Event handlers.
  void OkBtnClick(TObject* sender);
  void CancelBtnClick(TObject* sender);

  TOvEdit* NameEd;
  TOvButton* OkBtn;
  TOvButton* CancelBtn;
};

// Asks for a template name over `owner`, the dialog titled `title` (a Chinese base text, shown in
// the user's language) and `name` proposed; true with the trimmed name in `name` when the person
// confirmed one, false when they cancelled (`name` unchanged).
bool AskTemplateName(TComponent* owner, const std::string& title, std::string* name);

#endif  // OV_CREDIT_FORMS_CREDIT_TPL_NAME_FORM_H_
