#include "desk/form_view.h"

#include <functional>
#include <vector>

#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"
#include "toolkit/tree_view.h"
#include "transcript.h"

namespace ovdesk {

using nlohmann::json;
using ovhost::Printable;

int ControlIds::Id(const TControl* control) {
  seen_.insert(control);
  auto found = ids_.find(control);
  if (found != ids_.end()) return found->second;
  ids_[control] = next_;
  return next_++;
}

TControl* ControlIds::Find(TForm& form, int id) const {
  std::function<TControl*(TControl*)> walk = [&](TControl* control) -> TControl* {
    auto found = ids_.find(control);
    if (found != ids_.end() && found->second == id) return control;
    if (auto* parent = dynamic_cast<TWinControl*>(control)) {
      for (TControl* child : parent->Controls()) {
        if (TControl* hit = walk(child)) return hit;
      }
    }
    return nullptr;
  };
  return walk(&form);
}

void ControlIds::ForgetUnseen() {
  for (auto it = ids_.begin(); it != ids_.end();) {
    it = seen_.count(it->first) ? std::next(it) : ids_.erase(it);
  }
  seen_.clear();
}

std::string WebPageOf(const TOvWebBrowser& view) { return view.Html(); }

size_t WebPageVersion(const TOvWebBrowser& view) {
  return std::hash<std::string>()(view.LocationUrl() + '\n' + view.Html());
}

namespace {

json Texts(const std::vector<std::string>& texts) {
  json list = json::array();
  for (const std::string& text : texts) list.push_back(Printable(text));
  return list;
}

json TreeNodes(const TOvTreeView& tree, TTreeNode* node, const std::string& path) {
  json entry = {{"t", Printable(node->Text())}, {"p", path}};
  if (node->Expanded()) entry["x"] = true;
  if (node == tree.Selected()) entry["s"] = true;
  if (node->Count() > 0) {
    json children = json::array();
    for (int i = 0; i < node->Count(); ++i) {
      children.push_back(TreeNodes(tree, node->Child(i), path + "/" + std::to_string(i)));
    }
    entry["c"] = children;
  }
  return entry;
}

// The kind the page draws and the state it needs, by the most specific class first.
void DescribeKind(TControl* control, json* view) {
  json& v = *view;
  if (auto* web = dynamic_cast<TOvWebBrowser*>(control)) {
    v["kind"] = "web";
    v["page"] = std::to_string(WebPageVersion(*web));
  } else if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
    v["kind"] = dynamic_cast<TCustomMemo*>(control) ? "memo" : "edit";
    v["text"] = Printable(edit->Text());
    if (edit->MaxLength() > 0) v["max"] = edit->MaxLength();
    if (edit->ReadOnly()) v["readonly"] = true;
  } else if (auto* combo = dynamic_cast<TCustomCombo*>(control)) {
    v["kind"] = "combo";
    v["text"] = Printable(combo->Text());
    v["items"] = Texts(combo->Items());
    v["index"] = combo->ItemIndex();
    if (combo->DropDownList()) v["list"] = true;
    if (combo->MaxLength() > 0) v["max"] = combo->MaxLength();
  } else if (auto* button = dynamic_cast<TButton*>(control)) {
    v["kind"] = "button";
    if (button->Default()) v["default"] = true;
    if (button->Cancel()) v["cancel"] = true;
  } else if (dynamic_cast<TOvSpeedButton*>(control)) {
    v["kind"] = "button";
    v["flat"] = true;
  } else if (auto* check = dynamic_cast<TButtonControl*>(control)) {
    v["kind"] = dynamic_cast<TOvRadioButton*>(control) ? "radio" : "check";
    v["checked"] = check->Checked();
  } else if (auto* group = dynamic_cast<TOvRadioGroup*>(control)) {
    v["kind"] = "radiogroup";
    v["items"] = Texts(group->Items());
    v["index"] = group->ItemIndex();
    v["columns"] = group->Columns();
  } else if (auto* list = dynamic_cast<TOvListView*>(control)) {
    v["kind"] = "list";
    json columns = json::array();
    for (const TListColumn& column : list->Columns()) {
      columns.push_back({{"caption", Printable(column.caption)}, {"width", column.width}});
    }
    v["columns"] = columns;
    json rows = json::array(), selected = json::array(), checked = json::array();
    for (int i = 0; i < list->ItemCount(); ++i) {
      const TListItem* item = list->Item(i);
      json row = json::array({Printable(item->Caption())});
      for (const std::string& sub : item->SubItems()) row.push_back(Printable(sub));
      rows.push_back(row);
      if (item->Selected()) selected.push_back(i);
      if (item->Checked()) checked.push_back(i);
    }
    v["rows"] = rows;
    v["selected"] = selected;
    if (list->MultiSelect()) v["multi"] = true;
    if (list->Checkboxes()) v["checked"] = checked;
  } else if (auto* box = dynamic_cast<TOvListBox*>(control)) {
    v["kind"] = "listbox";
    v["items"] = Texts(box->Items());
    v["index"] = box->ItemIndex();
  } else if (auto* tree = dynamic_cast<TOvTreeView*>(control)) {
    v["kind"] = "tree";
    json roots = json::array();
    for (int i = 0; i < tree->RootCount(); ++i) {
      roots.push_back(TreeNodes(*tree, tree->Root(i), std::to_string(i)));
    }
    v["nodes"] = roots;
  } else if (auto* pages = dynamic_cast<TOvPageControl*>(control)) {
    v["kind"] = "pages";
    json tabs = json::array();
    for (int i = 0; i < pages->PageCount(); ++i) {
      tabs.push_back({{"caption", Printable(pages->Page(i)->Caption())},
                      {"visible", pages->Page(i)->TabVisible()}});
    }
    v["tabs"] = tabs;
    v["index"] = pages->ActivePageIndex();
  } else if (dynamic_cast<TTabSheet*>(control)) {
    v["kind"] = "sheet";
  } else if (auto* updown = dynamic_cast<TOvUpDown*>(control)) {
    v["kind"] = "updown";
    v["position"] = updown->Position();
    v["min"] = updown->Min();
    v["max"] = updown->Max();
  } else if (auto* picker = dynamic_cast<TOvDateTimePicker*>(control)) {
    v["kind"] = "date";
    v["date"] = picker->Date();
    if (picker->ShowCheckbox()) {
      v["checkbox"] = true;
      v["checked"] = picker->Checked();
    }
  } else if (auto* label = dynamic_cast<TOvLabel*>(control)) {
    v["kind"] = "label";
    if (label->Alignment() == TAlignment::kRightJustify) v["align"] = "right";
    if (label->Alignment() == TAlignment::kCenter) v["align"] = "center";
  } else if (dynamic_cast<TOvGroupBox*>(control)) {
    v["kind"] = "group";
  } else if (auto* status = dynamic_cast<TOvStatusBar*>(control)) {
    v["kind"] = "statusbar";
    v["panels"] = Texts(status->Panels());
    v["text"] = Printable(status->SimpleText());
  } else if (dynamic_cast<TWinControl*>(control)) {
    v["kind"] = "panel";
  } else {
    v["kind"] = "label";
  }
}

// The entries of the control's pop-up menu the person can see, each with its place in the menu
// (the index a "menu" action names).
json MenuView(const TOvPopupMenu& menu) {
  json entries = json::array();
  const std::vector<TMenuItem*>& items = menu.Items()->Items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]->Visible()) continue;
    json entry = {{"index", i}, {"caption", Printable(items[i]->Caption())}};
    if (!items[i]->Enabled()) entry["disabled"] = true;
    if (items[i]->Checked()) entry["checked"] = true;
    entries.push_back(entry);
  }
  return entries;
}

json ControlView(TControl* control, ControlIds& ids) {
  json v = {{"id", ids.Id(control)},   {"cls", control->ClassName()},
            {"name", control->Name()}, {"x", control->Left()},
            {"y", control->Top()},     {"w", control->Width()},
            {"h", control->Height()},  {"caption", Printable(control->Caption())}};
  if (!control->Enabled()) v["disabled"] = true;
  if (!control->Hint().empty()) v["hint"] = Printable(control->Hint());
  if (control->PopupMenu() != nullptr) v["menu"] = MenuView(*control->PopupMenu());
  DescribeKind(control, &v);
  auto* parent = dynamic_cast<TWinControl*>(control);
  if (!parent) return v;
  auto* pages = dynamic_cast<TOvPageControl*>(control);
  json children = json::array();
  for (TControl* child : parent->Controls()) {
    if (!child->Visible()) continue;
    if (pages && child != pages->ActivePage()) continue;
    children.push_back(ControlView(child, ids));
  }
  if (!children.empty()) v["controls"] = children;
  return v;
}

}  // namespace

json FormView(TForm& form, ControlIds& ids) {
  json view = ControlView(&form, ids);
  view["kind"] = "form";
  view["focus"] = form.ActiveControl() ? ids.Id(form.ActiveControl()) : 0;
  return view;
}

}  // namespace ovdesk
