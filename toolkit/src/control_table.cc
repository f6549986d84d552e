/*
 * Builds form controls from a table of rows, each giving a class, name, parent, caption, bounds
 * and a few edit options, and finds classes by name in one static factory map. BuildControls runs
 * BuildRow over the rows in order, so a row's parent must be the form or a control made by an
 * earlier row. Every control is created with the form as its owner, which lets BuildControls undo
 * a failed build by deleting the components added since it began. CreateControlOfClass and
 * ControlClassNames use the same map, and RaiseControlLookup formats the error for a failed
 * control lookup.
 */
#include "toolkit/control_table.h"

#include <map>
#include <stdexcept>

#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/tree_view.h"

namespace {

typedef TControl* (*TControlFactory)(TComponent* owner);

// Each instantiation gives the map a plain function pointer that constructs a T with the given
// owner.
template <class T>
TControl* Make(TComponent* owner) {
  return new T(owner);
}

const std::map<std::string, TControlFactory>& Factories() {
  // Built once, on the first call, as a function-local static. Keys are exact class names, so
  // lookup is case-sensitive, and std::map ordering keeps ControlClassNames sorted.
  static const std::map<std::string, TControlFactory> factories = {
      {"TEdit", Make<TEdit>},
      {"TOvEdit", Make<TOvEdit>},
      {"TMemo", Make<TMemo>},
      {"TOvMemo", Make<TOvMemo>},
      {"TRichEdit", Make<TRichEdit>},
      {"TOvRichEdit", Make<TOvRichEdit>},
      {"TComboBox", Make<TComboBox>},
      {"TOvComboBox", Make<TOvComboBox>},
      {"TOvComboBoxEx", Make<TOvComboBoxEx>},
      {"TButton", Make<TButton>},
      {"TOvButton", Make<TOvButton>},
      {"TOvBitBtn", Make<TOvBitBtn>},
      {"TOvSpeedButton", Make<TOvSpeedButton>},
      {"TOvListBox", Make<TOvListBox>},
      {"TOvUpDown", Make<TOvUpDown>},
      {"TOvLabel", Make<TOvLabel>},
      {"TOvCheckBox", Make<TOvCheckBox>},
      {"TOvRadioButton", Make<TOvRadioButton>},
      {"TOvGroupBox", Make<TOvGroupBox>},
      {"TOvPanel", Make<TOvPanel>},
      {"TOvRadioGroup", Make<TOvRadioGroup>},
      {"TOvStatusBar", Make<TOvStatusBar>},
      {"TOvDateTimePicker", Make<TOvDateTimePicker>},
      {"TOvListView", Make<TOvListView>},
      {"TOvTreeView", Make<TOvTreeView>},
      {"TOvPageControl", Make<TOvPageControl>},
      {"TTabSheet", Make<TTabSheet>},
      {"TOvWebBrowser", Make<TOvWebBrowser>},
  };
  return factories;
}

// A null field reads as an empty string, so a row may leave its name, parent, caption or class
// unset.
std::string Text(const char* value) { return value == nullptr ? "" : value; }

// The index is the zero-based position BuildControls passes; for example, row 3 named Edit1 with a
// bad class gives "control table row 3 (Edit1): unknown class TFoo".
[[noreturn]] void RaiseRow(size_t index, const TControlRow& row, const std::string& what) {
  throw std::runtime_error("control table row " + std::to_string(index) + " (" +
                           Text(row.name) + "): " + what);
}

// The container row `index` goes on.
TWinControl* FindParent(TForm& form, size_t index, const TControlRow& row) {
  const std::string parent_name = Text(row.parent);
  // An empty parent, or one that names the form itself, puts the control directly on the form.
  if (parent_name.empty() || parent_name == form.Name()) return &form;
  TControl* parent = FindChildControl(form, parent_name);
  if (parent == nullptr) RaiseRow(index, row, "unknown parent " + parent_name);
  // Only windowed controls can hold children, so naming a non-windowed control as the parent fails
  // here.
  auto* container = dynamic_cast<TWinControl*>(parent);
  if (container == nullptr) {
    RaiseRow(index, row, "parent " + parent_name + " (" + parent->ClassName() +
                             ") holds no controls");
  }
  return container;
}

// Builds one row's control; the caller owns it until the form does.
void BuildRow(TForm& form, size_t index, const TControlRow& row) {
  const std::string name = Text(row.name);
  if (name.empty()) RaiseRow(index, row, "the control has no name");
  // The name is checked against the form's own name, its owned components and its child controls,
  // so a clash with a control already on the form is rejected before anything is created.
  if (name == form.Name() || form.FindComponent(name) != nullptr ||
      FindChildControl(form, name) != nullptr) {
    RaiseRow(index, row, "duplicate name " + name);
  }
  // The parent and class are resolved before the control is created, so these failures leave
  // nothing to undo.
  TWinControl* parent = FindParent(form, index, row);
  auto factory = Factories().find(Text(row.class_name));
  if (factory == Factories().end()) RaiseRow(index, row, "unknown class " + Text(row.class_name));
  TControl* control = factory->second(&form);
  // From here the control is the form's: a later failure is undone by the caller.
  control->SetName(name);
  // A tab sheet joins through SetPageControl, which also sets its parent and registers it as a
  // page. Any other kind of parent is an error for a sheet.
  if (auto* sheet = dynamic_cast<TTabSheet*>(control)) {
    auto* pages = dynamic_cast<TOvPageControl*>(parent);
    if (pages == nullptr) RaiseRow(index, row, "a tab sheet must sit on a page control");
    sheet->SetPageControl(pages);
  } else {
    control->SetParent(parent);
  }
  // An empty caption leaves the control's default caption in place.
  if (!Text(row.caption).empty()) control->SetCaption(row.caption);
  control->SetBounds(row.left, row.top, row.width, row.height);
  // A max_length of 0 means unset. Any other value is accepted only by edit and combo kinds.
  if (row.max_length != 0) {
    if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
      edit->SetMaxLength(row.max_length);
    } else if (auto* combo = dynamic_cast<TCustomCombo*>(control)) {
      combo->SetMaxLength(row.max_length);
    } else {
      RaiseRow(index, row, Text(row.class_name) + " takes no maximum length");
    }
  }
  // ttNormal means unset. Any other text type needs a TOvEdit.
  if (row.text_type != TTextType::ttNormal) {
    auto* edit = dynamic_cast<TOvEdit*>(control);
    if (edit == nullptr) RaiseRow(index, row, Text(row.class_name) + " takes no text type");
    edit->SetTextType(row.text_type);
  }
}

}  // namespace

void BuildControls(TForm& form, const TControlRow* rows, size_t count) {
  // Every component past this count was made by this call, so this count is the point the undo
  // deletes back to.
  size_t components_before = form.Components().size();
  try {
    for (size_t i = 0; i < count; ++i) BuildRow(form, i, rows[i]);
  } catch (...) {
    // Newest first, so that no control outlives the container it sits on.
    while (form.Components().size() > components_before) delete form.Components().back();
    // The original exception reaches the caller once the partial build is removed.
    throw;
  }
}

TControl* CreateControlOfClass(const std::string& class_name, TComponent* owner) {
  auto factory = Factories().find(class_name);
  // An unknown name yields nullptr instead of an exception.
  return factory == Factories().end() ? nullptr : factory->second(owner);
}

std::vector<std::string> ControlClassNames() {
  std::vector<std::string> names;
  for (const auto& entry : Factories()) names.push_back(entry.first);
  return names;
}

void RaiseControlLookup(const TComponent& form, const std::string& name,
                        const TComponent* found) {
  // An unnamed form is named by its class. A null found means nothing has that name; otherwise the
  // name belongs to a control of the wrong class.
  std::string where = form.Name().empty() ? std::string(form.ClassName()) : form.Name();
  if (found == nullptr) throw std::runtime_error("no control " + name + " on " + where);
  throw std::runtime_error("control " + name + " on " + where + " is a " + found->ClassName() +
                           ", not the class asked for");
}
