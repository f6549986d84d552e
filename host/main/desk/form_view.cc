/*
 * Builds the page's view of a live form as a flat JSON object of records keyed by control number,
 * each record naming its shown children by number. ControlIds gives each control a number that
 * lasts across views and forgets controls no view has reached since the last ForgetUnseen. It also
 * caches each list's text fingerprint by the list's TextsVersion. KeyedTexts holds list rows and
 * web pages under "number-fingerprint" keys in bounded, mutex-guarded stores, so a record carries
 * a short key and the texts are looked up apart. Describe walks visible children, showing only a
 * page control's active page, and takes the first matching kind from kKinds.
 */
#include "desk/form_view.h"

#include <cstdio>
#include <functional>
#include <utility>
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

// Marks the control as seen for ForgetUnseen. A known control keeps its number; a new one takes
// next_, which only this method changes and only upward.
int ControlIds::Id(const TControl* control) {
  seen_.insert(control);
  auto found = ids_.find(control);
  if (found != ids_.end()) return found->second;
  ids_[control] = next_;
  return next_++;
}

// Walks the form's current children depth-first rather than reading ids_, so only a control still
// on the form is answered; any other number gives nullptr.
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

// Drops the number of every control not given to Id since the last call, then the cached
// fingerprints of dropped numbers, then starts a new round of seen controls. Run with no view in
// between, it forgets every control.
void ControlIds::ForgetUnseen() {
  std::set<int> live;
  for (auto it = ids_.begin(); it != ids_.end();) {
    if (!seen_.count(it->first)) {
      it = ids_.erase(it);
      continue;
    }
    live.insert(it->second);
    ++it;
  }
  for (auto it = fingerprints_.begin(); it != fingerprints_.end();) {
    it = live.count(it->first) ? std::next(it) : fingerprints_.erase(it);
  }
  seen_.clear();
}

uint64_t ControlIds::TextsFingerprint(int id, uint64_t version,
                                      const std::function<uint64_t()>& make) {
  auto found = fingerprints_.find(id);
  // A hit needs the same version: a list still at the version cached returns the stored hash
  // without calling make.
  if (found != fingerprints_.end() && found->second.first == version) return found->second.second;
  const uint64_t fingerprint = make();
  fingerprints_[id] = {version, fingerprint};
  return fingerprint;
}

namespace {

// How many row sets are kept: those of every list shown and a few before them; and how many pages
// of web views.
constexpr size_t kRowSetsKept = 64;
constexpr size_t kPagesKept = 32;

}  // namespace

// The limits on kept row sets and pages.
ControlIds::ControlIds() : rows_(kRowSetsKept), pages_(kPagesKept) {}

std::string KeyedTexts::Put(int id, uint64_t fingerprint,
                            const std::function<std::string()>& make) {
  char hex[17];
  // For id 7 and fingerprint 0x1f the key is "7-000000000000001f"; the same texts on the same
  // control always give the same key.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fingerprint));
  const std::string key = std::to_string(id) + "-" + hex;
  std::lock_guard<std::mutex> lock(mutex_);
  // Every call records the key for TakeNewlyNamed, whether or not the text is already kept.
  named_.push_back(key);
  for (auto it = sets_.begin(); it != sets_.end(); ++it) {
    if (it->first != key) continue;
    // A key already kept moves to the back as most recently named, and its text is not built
    // again.
    if (std::next(it) != sets_.end()) {
      auto entry = *it;
      sets_.erase(it);
      sets_.push_back(entry);
    }
    return key;
  }
  // make runs while the lock is held; past kept_ entries the front one, named longest ago, is
  // dropped.
  sets_.emplace_back(key, std::make_shared<const std::string>(make()));
  if (sets_.size() > kept_) sets_.pop_front();
  return key;
}

KeyedTexts::Texts KeyedTexts::TakeNewlyNamed() {
  std::lock_guard<std::mutex> lock(mutex_);
  Texts texts;
  for (const std::string& key : named_) {
    // Keys named in the batch taken just before are skipped. A key whose text has since been
    // dropped from sets_ gives nothing.
    if (named_before_.count(key)) continue;
    for (const auto& entry : sets_) {
      if (entry.first == key) texts.push_back(entry);
    }
  }
  // This batch becomes the one the next call compares against.
  named_before_ = std::set<std::string>(named_.begin(), named_.end());
  named_.clear();
  return texts;
}

// The shared pointer keeps the text alive for its holder even if the entry is dropped afterwards.
std::shared_ptr<const std::string> KeyedTexts::Get(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& entry : sets_) {
    if (entry.first == key) return entry.second;
  }
  return nullptr;
}

std::string WebPageOf(const TOvWebBrowser& view) { return view.Html(); }

size_t WebPageVersion(const TOvWebBrowser& view) {
  // A change to either the address or the HTML gives a new number and, through Put, a new key.
  return std::hash<std::string>()(view.LocationUrl() + '\n' + view.Html());
}

namespace {

json Texts(const std::vector<std::string>& texts) {
  json list = json::array();
  for (const std::string& text : texts) list.push_back(Printable(text));
  return list;
}

// Short member names; "p" is the path of child numbers that NodeAt reads back, for example
// "0/2/1". "x", "s" and "c" appear only when set, so a leaf has no "c".
json TreeNodes(const TOvTreeView& tree, TTreeNode* node, const std::string& path) {
  json entry = {{"t", Printable(node->Text())}, {"p", path}};
  if (node->Expanded()) entry["x"] = true;
  if (node == tree.Selected()) entry["s"] = true;
  if (node->Count() > 0) {
    json children = json::array();
    for (int i = 0; i < node->Count(); ++i) {
      children.push_back(TreeNodes(tree, node->Child(i), path + "/" + std::to_string(i)));
    }
    entry["c"] = std::move(children);
  }
  return entry;
}

// What each kind of control adds to its record: one function per kind.

void Web(TOvWebBrowser& web, json& v, ControlIds& ids) {
  v["kind"] = "web";
  // The page's HTML is read only when its key is not already kept.
  v["page"] = ids.Pages().Put(ids.Id(&web), WebPageVersion(web), [&web] { return WebPageOf(web); });
}

void Edit(TCustomEdit& edit, json& v, ControlIds&) {
  // A memo is told from an edit by its class.
  v["kind"] = dynamic_cast<TCustomMemo*>(&edit) ? "memo" : "edit";
  v["text"] = Printable(edit.Text());
  if (edit.MaxLength() > 0) v["max"] = edit.MaxLength();
  if (edit.ReadOnly()) v["readonly"] = true;
}

void Combo(TCustomCombo& combo, json& v, ControlIds&) {
  v["kind"] = "combo";
  v["text"] = Printable(combo.Text());
  v["items"] = Texts(combo.Items());
  v["index"] = combo.ItemIndex();
  if (combo.DropDownList()) v["list"] = true;
  if (combo.MaxLength() > 0) v["max"] = combo.MaxLength();
}

void Button(TButton& button, json& v, ControlIds&) {
  v["kind"] = "button";
  if (button.Default()) v["default"] = true;
  if (button.Cancel()) v["cancel"] = true;
}

void SpeedButton(TOvSpeedButton&, json& v, ControlIds&) {
  v["kind"] = "button";
  v["flat"] = true;
}

void Check(TButtonControl& check, json& v, ControlIds&) {
  v["kind"] = dynamic_cast<TOvRadioButton*>(&check) ? "radio" : "check";
  v["checked"] = check.Checked();
}

void RadioGroup(TOvRadioGroup& group, json& v, ControlIds&) {
  v["kind"] = "radiogroup";
  v["items"] = Texts(group.Items());
  v["index"] = group.ItemIndex();
  v["columns"] = group.Columns();
}

// A number that changes when any row's text does (FNV-1a over the rows as the module holds them).
uint64_t Fingerprint(const TOvListView& list) {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const std::string& text) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    hash = (hash ^ 0x1f) * 1099511628211ull;
  };
  for (int i = 0; i < list.ItemCount(); ++i) {
    const TListItem* item = list.Item(i);
    mix(item->Caption());
    for (const std::string& sub : item->SubItems()) mix(sub);
    hash = (hash ^ 0x1e) * 1099511628211ull;
  }
  return hash ^ static_cast<uint64_t>(list.ItemCount());
}

void List(TOvListView& list, json& v, ControlIds& ids) {
  v["kind"] = "list";
  json columns = json::array();
  for (const TListColumn& column : list.Columns()) {
    columns.push_back({{"caption", Printable(column.caption)}, {"width", column.width}});
  }
  v["columns"] = std::move(columns);
  v["count"] = list.ItemCount();
  // The list's number is needed for both the fingerprint cache and the rows key.
  const int id = ids.Id(&list);
  // The rows are hashed again only when the list says their texts may have changed.
  const uint64_t fingerprint =
      ids.TextsFingerprint(id, list.TextsVersion(), [&list] { return Fingerprint(list); });
  v["rows"] = ids.Rows().Put(id, fingerprint, [&list] {
    json rows = json::array();
    for (int i = 0; i < list.ItemCount(); ++i) {
      const TListItem* item = list.Item(i);
      json row = json::array({Printable(item->Caption())});
      for (const std::string& sub : item->SubItems()) row.push_back(Printable(sub));
      rows.push_back(std::move(row));
    }
    // The replace handler puts U+FFFD for invalid UTF-8 instead of throwing.
    return rows.dump(-1, ' ', false, json::error_handler_t::replace);
  });
  json selected = json::array(), checked = json::array();
  for (int i = 0; i < list.ItemCount(); ++i) {
    const TListItem* item = list.Item(i);
    if (item->Selected()) selected.push_back(i);
    if (item->Checked()) checked.push_back(i);
  }
  v["selected"] = std::move(selected);
  if (list.MultiSelect()) v["multi"] = true;
  // Row checks are sent only for a list that shows checkboxes.
  if (list.Checkboxes()) v["checked"] = std::move(checked);
}

void ListBox(TOvListBox& box, json& v, ControlIds&) {
  v["kind"] = "listbox";
  v["items"] = Texts(box.Items());
  v["index"] = box.ItemIndex();
}

void Tree(TOvTreeView& tree, json& v, ControlIds&) {
  v["kind"] = "tree";
  json roots = json::array();
  for (int i = 0; i < tree.RootCount(); ++i) {
    roots.push_back(TreeNodes(tree, tree.Root(i), std::to_string(i)));
  }
  v["nodes"] = std::move(roots);
}

void Pages(TOvPageControl& pages, json& v, ControlIds&) {
  v["kind"] = "pages";
  json tabs = json::array();
  for (int i = 0; i < pages.PageCount(); ++i) {
    tabs.push_back({{"caption", Printable(pages.Page(i)->Caption())},
                    {"visible", pages.Page(i)->TabVisible()}});
  }
  v["tabs"] = std::move(tabs);
  v["index"] = pages.ActivePageIndex();
}

void Sheet(TTabSheet&, json& v, ControlIds&) { v["kind"] = "sheet"; }

void UpDown(TOvUpDown& updown, json& v, ControlIds&) {
  v["kind"] = "updown";
  v["position"] = updown.Position();
  v["min"] = updown.Min();
  v["max"] = updown.Max();
}

void DatePicker(TOvDateTimePicker& picker, json& v, ControlIds&) {
  v["kind"] = "date";
  v["date"] = picker.Date();
  if (picker.ShowCheckbox()) {
    // "checked" is sent only with the checkbox.
    v["checkbox"] = true;
    v["checked"] = picker.Checked();
  }
}

void Label(TOvLabel& label, json& v, ControlIds& ids) {
  v["kind"] = "label";
  if (label.Alignment() == TAlignment::kRightJustify) v["align"] = "right";
  if (label.Alignment() == TAlignment::kCenter) v["align"] = "center";
  // Its access key moves the focus to the control it names.
  if (label.FocusControl()) v["for"] = ids.Id(label.FocusControl());
}

void Group(TOvGroupBox&, json& v, ControlIds&) { v["kind"] = "group"; }

void StatusBar(TOvStatusBar& status, json& v, ControlIds&) {
  v["kind"] = "statusbar";
  v["panels"] = Texts(status.Panels());
  v["text"] = Printable(status.SimpleText());
}

// Catch-all for any windowed control of no listed kind; Plain for any other control.
void Panel(TWinControl&, json& v, ControlIds&) { v["kind"] = "panel"; }

void Plain(TControl&, json& v, ControlIds&) { v["kind"] = "label"; }

// The kinds, most specific class first: the first whose class the control has describes it.
using Describer = bool (*)(TControl*, json&, ControlIds&);

// Answers whether the control has class T, so the loop in Describe stops at the first match.
template <class T, void (*Describe)(T&, json&, ControlIds&)>
bool Try(TControl* control, json& view, ControlIds& ids) {
  T* typed = dynamic_cast<T*>(control);
  if (typed) Describe(*typed, view, ids);
  return typed != nullptr;
}

// Order matters: a class listed after one of its bases would never be reached, since the base
// would match first. The last entry matches every control, so each record gets a kind.
constexpr Describer kKinds[] = {
    Try<TOvWebBrowser, Web>,
    Try<TCustomEdit, Edit>,
    Try<TCustomCombo, Combo>,
    Try<TButton, Button>,
    Try<TOvSpeedButton, SpeedButton>,
    Try<TButtonControl, Check>,
    Try<TOvRadioGroup, RadioGroup>,
    Try<TOvListView, List>,
    Try<TOvListBox, ListBox>,
    Try<TOvTreeView, Tree>,
    Try<TOvPageControl, Pages>,
    Try<TTabSheet, Sheet>,
    Try<TOvUpDown, UpDown>,
    Try<TOvDateTimePicker, DatePicker>,
    Try<TOvLabel, Label>,
    Try<TOvGroupBox, Group>,
    Try<TOvStatusBar, StatusBar>,
    Try<TWinControl, Panel>,
    Try<TControl, Plain>,
};

// The entries of the control's pop-up menu the person can see, each with its place in the menu
// (the index a "menu" action names).
json MenuView(const TOvPopupMenu& menu) {
  json entries = json::array();
  const std::vector<TMenuItem*>& items = menu.Items()->Items();
  // The index is the place among all items, hidden ones included, which is the index a "menu"
  // action names.
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]->Visible()) continue;
    json entry = {{"index", i}, {"caption", Printable(items[i]->Caption())}};
    if (!items[i]->Enabled()) entry["disabled"] = true;
    if (items[i]->Checked()) entry["checked"] = true;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Adds the record of `control` and of its shown children; answers its number.
int Describe(TControl* control, ControlIds& ids, json* records) {
  // Numbered before its children, and the record is stored only after they are described; kids
  // lists their numbers in child order.
  const int id = ids.Id(control);
  json v = {{"cls", control->ClassName()},
            {"name", control->Name()},
            {"x", control->Left()},
            {"y", control->Top()},
            {"w", control->Width()},
            {"h", control->Height()},
            {"caption", Printable(control->Caption())}};
  // Set when the control or one of its parents is disabled.
  if (!control->EnabledInTree()) v["disabled"] = true;
  if (!control->Hint().empty()) v["hint"] = Printable(control->Hint());
  if (control->PopupMenu() != nullptr) v["menu"] = MenuView(*control->PopupMenu());
  for (Describer describe : kKinds) {
    if (describe(control, v, ids)) break;
  }
  if (auto* parent = dynamic_cast<TWinControl*>(control)) {
    auto* pages = dynamic_cast<TOvPageControl*>(control);
    json kids = json::array();
    for (TControl* child : parent->Controls()) {
      if (!child->Visible()) continue;
      // Of a page control's children only the active page is described; the other sheets are left
      // out.
      if (pages && child != pages->ActivePage()) continue;
      kids.push_back(Describe(child, ids, records));
    }
    if (!kids.empty()) v["kids"] = std::move(kids);
  }
  (*records)[std::to_string(id)] = std::move(v);
  return id;
}

}  // namespace

int FormView(TForm& form, ControlIds& ids, json* records) {
  const int id = Describe(&form, ids, records);
  json& view = (*records)[std::to_string(id)];
  view["kind"] = "form";
  // 0 when no control has the focus.
  view["focus"] = form.ActiveControl() ? ids.Id(form.ActiveControl()) : 0;
  return id;
}

}  // namespace ovdesk
