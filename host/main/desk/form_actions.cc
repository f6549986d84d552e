#include "desk/form_actions.h"

#include <sstream>
#include <stdexcept>

#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"
#include "toolkit/tree_view.h"
#include "transcript.h"

namespace ovdesk {

using nlohmann::json;

namespace {

struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Require(bool condition, const std::string& reason) {
  if (!condition) throw Refused(reason);
}

std::string NameOf(const TControl* control) {
  return control->Name().empty() ? std::string(control->ClassName()) : control->Name();
}

int IndexArg(const json& action, int count) {
  Require(action.contains("index") && action["index"].is_number_integer(), "no index");
  int index = action["index"].get<int>();
  Require(index >= 0 && index < count, "index out of range");
  return index;
}

std::string TextArg(const json& action, const char* key) {
  Require(action.contains(key) && action[key].is_string(), std::string("no ") + key);
  return action[key].get<std::string>();
}

bool FlagArg(const json& action, const char* key) {
  return action.contains(key) && action[key].is_boolean() && action[key].get<bool>();
}

// Focuses `control` as a click into it does; refused when a check on the field left keeps the
// focus elsewhere.
void TakeFocus(TForm& form, TWinControl* control) {
  if (form.ActiveControl() == control) return;
  form.FocusControl(control);
  Require(form.ActiveControl() == control,
          "the focus stayed on " +
              (form.ActiveControl() ? NameOf(form.ActiveControl()) : std::string("the form")));
}

TTreeNode* NodeAt(TOvTreeView& tree, const std::string& path) {
  std::istringstream parts(path);
  TTreeNode* node = nullptr;
  for (std::string part; std::getline(parts, part, '/');) {
    Require(!part.empty() && part.size() < 7 &&
                part.find_first_not_of("0123456789") == std::string::npos,
            "bad node path");
    int index = std::stoi(part);
    int count = node ? node->Count() : tree.RootCount();
    Require(index < count, "no such node");
    node = node ? node->Child(index) : tree.Root(index);
  }
  Require(node != nullptr, "no node");
  return node;
}

void Text(TForm& form, TControl* control, const json& action) {
  const std::string text = ovhost::Typed(TextArg(action, "value"));
  auto* window = dynamic_cast<TWinControl*>(control);
  Require(window != nullptr, NameOf(control) + " takes no text");
  if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
    Require(!edit->ReadOnly(), NameOf(control) + " is read-only");
    TakeFocus(form, window);
    if (edit->Text() == text) return;
    edit->SetText("");
    edit->TypeText(text);
  } else if (auto* combo = dynamic_cast<TCustomCombo*>(control)) {
    Require(!combo->DropDownList(), NameOf(control) + " only takes one of its items");
    TakeFocus(form, window);
    combo->SetText(text);
  } else {
    Require(false, NameOf(control) + " takes no text");
  }
}

void Pick(TForm& form, TControl* control, const json& action) {
  if (auto* combo = dynamic_cast<TCustomCombo*>(control)) {
    TakeFocus(form, combo);
    combo->SelectItem(IndexArg(action, static_cast<int>(combo->Items().size())));
  } else if (auto* group = dynamic_cast<TOvRadioGroup*>(control)) {
    if (group->CanFocus()) TakeFocus(form, group);
    group->ClickItem(IndexArg(action, static_cast<int>(group->Items().size())));
  } else if (auto* pages = dynamic_cast<TOvPageControl*>(control)) {
    Require(pages->SelectTab(IndexArg(action, pages->PageCount())), "the page did not change");
  } else if (auto* list = dynamic_cast<TOvListView*>(control)) {
    if (list->CanFocus()) TakeFocus(form, list);
    TShiftState shift =
        (FlagArg(action, "shift") ? kShiftKey : 0u) | (FlagArg(action, "ctrl") ? kCtrlKey : 0u);
    list->ClickItem(IndexArg(action, list->ItemCount()), shift);
  } else if (auto* box = dynamic_cast<TOvListBox*>(control)) {
    if (box->CanFocus()) TakeFocus(form, box);
    box->ClickItem(IndexArg(action, static_cast<int>(box->Items().size())));
  } else {
    Require(false, NameOf(control) + " has no items");
  }
}

void Dispatch(TForm& form, TControl* control, const json& action) {
  const std::string op = TextArg(action, "op");
  if (op == "close") {
    form.Close();
    if (form.Modal() && form.ModalResult() == mrNone) form.SetModalResult(mrCancel);
    return;
  }
  if (op == "key") {
    Require(action.contains("key") && action["key"].is_number_integer(), "no key");
    const int key = action["key"].get<int>();
    // The form's own keys, F1 (its help) and the keys a list's handlers take.
    Require(key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_F1 ||
                key == VK_DELETE || key == VK_INSERT,
            "key not taken");
    form.SendKey(static_cast<WORD>(key), FlagArg(action, "shift") ? kShiftKey : 0u);
    return;
  }
  Require(control != nullptr && control != &form, "no control");
  Require(control->Showing(), NameOf(control) + " is not shown");
  Require(control->EnabledInTree(), NameOf(control) + " is disabled");
  if (op == "click") {
    PressControl(*control);
  } else if (op == "focus") {
    auto* window = dynamic_cast<TWinControl*>(control);
    Require(window != nullptr && window->CanFocus(), NameOf(control) + " takes no focus");
    TakeFocus(form, window);
  } else if (op == "text") {
    Text(form, control, action);
  } else if (op == "pick") {
    Pick(form, control, action);
  } else if (op == "menu") {
    TOvPopupMenu* menu = control->PopupMenu();
    Require(menu != nullptr, NameOf(control) + " has no menu");
    const size_t index = IndexArg(action, static_cast<int>(menu->Items()->Items().size()));
    Require(menu->PickItem(index), menu->Items()->Items()[index]->Name() + " is not usable now");
  } else if (auto* edit = dynamic_cast<TCustomEdit*>(control); edit && op == "dblclick") {
    TakeFocus(form, edit);
    edit->DblClick();
  } else if (op == "dblclick" || op == "column" || op == "checkrow") {
    auto* list = dynamic_cast<TOvListView*>(control);
    if (auto* box = dynamic_cast<TOvListBox*>(control); box && op == "dblclick") {
      box->ClickItem(IndexArg(action, static_cast<int>(box->Items().size())));
      if (box->OnDblClick) box->OnDblClick(box);
      return;
    }
    Require(list != nullptr, NameOf(control) + " is not a list");
    if (op == "column") {
      list->ClickColumn(IndexArg(action, static_cast<int>(list->Columns().size())));
    } else if (op == "dblclick") {
      list->DblClickItem(IndexArg(action, list->ItemCount()));
    } else {
      TListItem* item = list->Item(IndexArg(action, list->ItemCount()));
      item->SetChecked(!item->Checked());
    }
  } else if (op == "node" || op == "expand") {
    auto* tree = dynamic_cast<TOvTreeView*>(control);
    Require(tree != nullptr, NameOf(control) + " is not a tree");
    TTreeNode* node = NodeAt(*tree, TextArg(action, "path"));
    if (op == "node") {
      tree->ClickNode(node);
    } else {
      node->SetExpanded(FlagArg(action, "value"));
    }
  } else if (op == "updown") {
    auto* updown = dynamic_cast<TOvUpDown*>(control);
    Require(updown != nullptr, NameOf(control) + " has no arrows");
    updown->ClickButton(FlagArg(action, "up") ? TUDBtnType::btNext : TUDBtnType::btPrev);
  } else if (op == "date") {
    auto* picker = dynamic_cast<TOvDateTimePicker*>(control);
    Require(picker != nullptr, NameOf(control) + " is not a date");
    TakeFocus(form, picker);
    if (action.contains("checked")) picker->SetChecked(FlagArg(action, "checked"));
    const std::string date = TextArg(action, "value");
    Require(date.empty() ||
                (date.size() == 8 && date.find_first_not_of("0123456789") == std::string::npos),
            "a date is yyyymmdd");
    picker->SetDate(date);
  } else {
    Require(false, "unknown action " + op);
  }
}

}  // namespace

std::string ApplyAction(TForm& form, TControl* control, const json& action) {
  try {
    Dispatch(form, control, action);
  } catch (const Refused& e) {
    return e.what();
  }
  return std::string();
}

}  // namespace ovdesk
