/*
 * Turns an action sent by the page into one call on the person-actions layer against the live
 * form. ApplyAction runs Dispatch, which reads "op" and its arguments through small helpers; each
 * check that fails throws ActionRefused, and ApplyAction answers its text, so an empty answer
 * means done. "close" and "key" act on the form and need no control, while every other operation
 * requires a control other than the form. Operations whose outcome says whether they happened go
 * through RequireDone, which names where the focus stayed.
 */
#include "desk/form_actions.h"

#include <sstream>

#include "actions/person_actions.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/tree_view.h"

namespace ovdesk {

using nlohmann::json;
using ovhost::ActionOutcome;
using ovhost::ActionRefused;
using ovhost::ControlName;

namespace {

// Throwing is the only way Dispatch and its helpers report failure; ApplyAction turns the reason
// into its answer.
void Require(bool condition, const std::string& reason) {
  if (!condition) throw ActionRefused(reason);
}

int IndexArg(const json& action) {
  // Only a JSON integer is taken; a negative one passes here, and the "menu" branch refuses it
  // itself.
  Require(action.contains("index") && action["index"].is_number_integer(), "no index");
  return action["index"].get<int>();
}

std::string TextArg(const json& action, const char* key) {
  Require(action.contains(key) && action[key].is_string(), std::string("no ") + key);
  return action[key].get<std::string>();
}

bool FlagArg(const json& action, const char* key) {
  // Never refuses: an absent or non-boolean member counts as false.
  return action.contains(key) && action[key].is_boolean() && action[key].get<bool>();
}

// The page learns of an action lost to a field check as a refusal: the focus stayed elsewhere.
void RequireDone(TForm& form, const ActionOutcome& outcome) {
  // Read after the action, so the reason names the control the focus ended on, or "the form" when
  // none has it.
  TWinControl* now = form.ActiveControl();
  Require(outcome.done,
          "the focus stayed on " + (now ? ControlName(*now) : std::string("the form")));
}

template <class T>
T& As(TControl* control, const char* what) {
  // A control of another class is refused with its name, for example "RowsLv is not a tree".
  auto* typed = dynamic_cast<T*>(control);
  Require(typed != nullptr, ControlName(*control) + " is not " + what);
  return *typed;
}

// A node of a tree by its path of child numbers from the roots ("0/2/1").
TTreeNode* NodeAt(TOvTreeView& tree, const std::string& path) {
  // "0/2/1" is root 0, its child 2, then that child's child 1. Each part must be 1 to 6 digits, so
  // stoi cannot overflow and no index is negative; an empty part as in "0//1" is refused. An empty
  // path gives no parts and is refused as "no node".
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

void Dispatch(TForm& form, TControl* control, const json& action) {
  const std::string op = TextArg(action, "op");
  if (op == "close") {
    form.Close();
    // A modal form closed from the page with no result yet ends with mrCancel.
    if (form.Modal() && form.ModalResult() == mrNone) form.SetModalResult(mrCancel);
    return;
  }
  if (op == "key") {
    Require(action.contains("key") && action["key"].is_number_integer(), "no key");
    const int key = action["key"].get<int>();
    // Only codes 1 to 255 are taken; the "shift" flag becomes the shift state.
    Require(key > 0 && key < 0x100, "key not taken");
    ovhost::PressKey(form, static_cast<WORD>(key), FlagArg(action, "shift") ? kShiftKey : 0u);
    return;
  }
  // Every operation below needs a control, and the form itself is refused.
  Require(control != nullptr && control != &form, "no control");
  if (op == "click") {
    ovhost::Click(form, *control);
  } else if (op == "focus") {
    RequireDone(form, ovhost::Focus(form, *control));
  } else if (op == "text") {
    const ActionOutcome outcome = ovhost::Type(form, *control, TextArg(action, "value"));
    // Type's own reason is passed on unchanged.
    Require(outcome.done, outcome.refused);
  } else if (op == "pick") {
    const TShiftState shift =
        (FlagArg(action, "shift") ? kShiftKey : 0u) | (FlagArg(action, "ctrl") ? kCtrlKey : 0u);
    RequireDone(form, ovhost::Pick(form, *control, IndexArg(action), shift));
  } else if (op == "menu") {
    const int entry = IndexArg(action);
    // Refused here because the index becomes a size_t; an index past the last entry, or a disabled
    // or hidden entry, is refused by Popup, as the tests show.
    Require(entry >= 0, "no such entry");
    ovhost::Popup(*control, static_cast<size_t>(entry));
  } else if (op == "dblclick") {
    // Without an index, -1 is passed, as for an edit.
    RequireDone(form, ovhost::DoubleClick(form, *control,
                                          action.contains("index") ? IndexArg(action) : -1));
  } else if (op == "column") {
    ovhost::ClickColumn(As<TOvListView>(control, "a list"), IndexArg(action));
  } else if (op == "checkrow") {
    ovhost::ToggleRowCheck(As<TOvListView>(control, "a list"), IndexArg(action));
  } else if (op == "node" || op == "expand") {
    auto& tree = As<TOvTreeView>(control, "a tree");
    ovhost::RequireUsable(tree);
    TTreeNode* node = NodeAt(tree, TextArg(action, "path"));
    if (op == "node") {
      RequireDone(form, ovhost::ClickNode(form, tree, node));
    } else {
      // An absent "value" counts as false.
      ovhost::Expand(tree, node, FlagArg(action, "value"));
    }
  } else if (op == "updown") {
    ovhost::ClickArrow(*control, FlagArg(action, "up"));
  } else if (op == "date") {
    // Whether "checked" was sent at all is passed apart from its value, so an absent flag differs
    // from false.
    ovhost::SetDate(form, *control, TextArg(action, "value"), action.contains("checked"),
                    FlagArg(action, "checked"));
  } else {
    Require(false, "unknown action " + op);
  }
}

}  // namespace

// Only ActionRefused is caught; any other exception leaves ApplyAction.
std::string ApplyAction(TForm& form, TControl* control, const json& action) {
  try {
    Dispatch(form, control, action);
  } catch (const ActionRefused& e) {
    return e.what();
  }
  return std::string();
}

}  // namespace ovdesk
