// Controls built from a table of plain rows, so that a form with many controls is data: each row
// names the class, the control, its parent and where it sits. A form builds its table, then binds
// its member pointers by name with ControlAs.
#ifndef OV_TOOLKIT_CONTROL_TABLE_H_
#define OV_TOOLKIT_CONTROL_TABLE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/component.h"
#include "toolkit/std_controls.h"

class TForm;

// One control of a table. Plain data, so tables are constexpr arrays:
//   constexpr TControlRow kRows[] = {
//       {"TOvPanel", "MainPnl", "", "", 0, 0, 400, 200},
//       {"TOvEdit", "NameEd", "MainPnl", "", 8, 40, 120, 21, 60, TTextType::ttName},
//   };
struct TControlRow {
  const char* class_name;  // a toolkit control class ("TOvEdit"), see ControlClassNames
  const char* name;        // unique on the form, never empty
  const char* parent;      // a control built before, or null/"" (or the form's name): the form
  const char* caption;     // null or "": none
  int left;                // bounds on the parent
  int top;
  int width;
  int height;
  int max_length = 0;                          // edits and combo boxes only; 0: no limit
  TTextType text_type = TTextType::ttNormal;  // TOvEdit only
};

// Creates the controls of `rows` on `form` in order: owned by the form, placed on their parent
// (a TTabSheet on its page control with SetPageControl), with name, caption, bounds, maximum
// length and text type. Raises std::runtime_error naming the row (its index in the table and its
// name) for an unknown class, an unknown parent or one that holds no controls, a duplicate or
// empty name, a length or text type the class does not take, or a tab sheet off a page control;
// the controls already built by the call are deleted again, so the form is left as it was.
OV_TK_API void BuildControls(TForm& form, const TControlRow* rows, size_t count);

template <size_t N>
void BuildControls(TForm& form, const TControlRow (&rows)[N]) {
  BuildControls(form, rows, N);
}

// A new control of the toolkit class `class_name` owned by `owner`; null for a class the toolkit
// does not know.
OV_TK_API TControl* CreateControlOfClass(const std::string& class_name, TComponent* owner);
// Every class CreateControlOfClass knows.
OV_TK_API std::vector<std::string> ControlClassNames();

// Raises the std::runtime_error of a failed ControlAs.
[[noreturn]] OV_TK_API void RaiseControlLookup(const TComponent& form, const std::string& name,
                                               const TComponent* found);

// The component named `name` owned by `form` (or its owned components), as T. Raises
// std::runtime_error when there is none or it is not a T, so a form binding its members after
// BuildControls fails at once on a table mistake.
template <class T>
T* ControlAs(const TComponent& form, const std::string& name) {
  TComponent* found = form.FindComponent(name);
  T* control = dynamic_cast<T*>(found);
  if (control == nullptr) RaiseControlLookup(form, name, found);
  return control;
}

#endif  // OV_TOOLKIT_CONTROL_TABLE_H_
