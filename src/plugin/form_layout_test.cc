// Every form of the module, as built in each language: no control lies over another on the same
// parent, so that nothing a person should read or click is hidden, and a field label whose
// translation is longer takes the room beside it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "credit/credit_test_env.h"
#include "credit/forms/application_pages.h"
#include "credit/forms/credit_apply_form.h"
#include "plugin/form_factory.h"
#include "toolkit/desktop.h"
#include "toolkit/page_control.h"

namespace {

// Pairs of visible controls on the same parent whose boxes overlap, "A/B" each; the pages of a
// page control lie over each other by design.
void CollectOverlaps(const TWinControl& parent, std::vector<std::string>* overlaps) {
  std::vector<const TControl*> controls;
  for (const TControl* control : parent.Controls()) {
    if (!control->Visible()) continue;
    if (auto* inner = dynamic_cast<const TWinControl*>(control)) CollectOverlaps(*inner, overlaps);
    if (dynamic_cast<const TTabSheet*>(control) == nullptr) controls.push_back(control);
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    const TControl* a = controls[i];
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const TControl* b = controls[j];
      const bool apart = a->Left() + a->Width() <= b->Left() ||
                         b->Left() + b->Width() <= a->Left() ||
                         a->Top() + a->Height() <= b->Top() || b->Top() + b->Height() <= a->Top();
      if (!apart) overlaps->push_back(a->Name() + "/" + b->Name());
    }
  }
}

class FormLayoutTest : public ::testing::Test {
 protected:
  CreditTestEnv env_;
  TScriptedDesktop desktop_;
};

TEST_F(FormLayoutTest, NoFormLaysOneControlOverAnother) {
  for (const char* language : {"", "English"}) {
    env_.UseLanguage(language);
    for (const ModuleForm& module_form : ModuleForms()) {
      FormArguments arguments;
      std::unique_ptr<TForm> form(module_form.create(arguments));
      std::vector<std::string> overlaps;
      CollectOverlaps(*form, &overlaps);
      EXPECT_EQ(overlaps, std::vector<std::string>())
          << form->ClassName() << " in '" << language << "'";
    }
  }
}

TEST_F(FormLayoutTest, AFieldLabelGrowsTowardsFreeRoomForItsTranslation) {
  env_.UseLanguage("");
  std::unique_ptr<TCreditApplyForm> chinese(NewForm<TCreditApplyForm>(""));
  env_.UseLanguage("English");
  std::unique_ptr<TCreditApplyForm> english(NewForm<TCreditApplyForm>(""));
  // "Expiry date" needs more than the Chinese text's box, and the page has room left of it.
  const TOvLabel* before = ControlAs<TOvLabel>(*chinese, "ValidDateEdLb");
  const TOvLabel* after = ControlAs<TOvLabel>(*english, "ValidDateEdLb");
  EXPECT_EQ(after->Caption(), "Expiry date");
  EXPECT_EQ(after->Left() + after->Width(), before->Left() + before->Width());
  EXPECT_EQ(after->Width(), LabelTextWidth(after->Caption()));
  EXPECT_EQ(after->Alignment(), TAlignment::kRightJustify);
  EXPECT_EQ(before->Alignment(), TAlignment::kLeftJustify);
}

}  // namespace
