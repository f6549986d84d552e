/*
 * Carries out a person's actions on the controls of a form for a scripted driver: clicks, typing,
 * dates, item picks, row selection, tree nodes, pop-up menus, arrows and form keys. Most actions
 * first require the control to be shown and enabled. Actions that click or type then move the
 * focus as a mouse or keyboard would, so a form's checks on leaving a field run as they would for
 * a person. A condition the action cannot meet throws ActionRefused with a readable reason. An
 * ActionOutcome reports whether the action went on, where the focus is and why typed text was
 * refused.
 */
#include "actions/person_actions.h"

#include <ovwin.h>

#include <cstdio>

#include "host_texts.h"
#include "toolkit/button_control.h"
#include "toolkit/desktop.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"
#include "toolkit/tree_view.h"
#include "transcript.h"

namespace ovhost {

namespace {

void Require(bool condition, const std::string& reason) {
  if (!condition) throw ActionRefused(reason);
}

ActionOutcome Outcome(bool done, TWinControl* focus) {
  ActionOutcome outcome;
  outcome.done = done;
  outcome.focus = focus;
  return outcome;
}

// Returns the index so it can be checked inline. The message counts from 1: index 5 in a list of 3
// says "has 3 items, not 6".
int Checked(int index, size_t count, const TControl& control) {
  Require(index >= 0 && static_cast<size_t>(index) < count,
          ControlName(control) + " has " + std::to_string(count) + " items, not " +
              std::to_string(index + 1));
  return index;
}

// Moves the focus to `control`, as the mouse going down on it does; false when a check of the
// field left kept the focus there.
bool TakeFocus(TForm& form, TWinControl& control) {
  // FocusControl is skipped when the control already has the focus. The active control is read
  // back afterwards because a leaving check may keep the focus elsewhere.
  if (form.ActiveControl() != &control) form.FocusControl(&control);
  return form.ActiveControl() == &control;
}

// A click into a control that takes the focus: the focus goes there first. The outcome says
// whether the click goes on.
ActionOutcome FocusFirst(TForm& form, TWinControl& control) {
  // A control that cannot take the focus gets the default outcome, and the action is not carried
  // out.
  if (!control.CanFocus()) return ActionOutcome{};
  return Outcome(TakeFocus(form, control), &control);
}

// The focus must land for typing: a person's keys go where the focus is.
ActionOutcome FocusForTyping(TForm& form, TWinControl& control) {
  Require(control.CanFocus(), ControlName(control) + " takes no focus");
  const bool landed = TakeFocus(form, control);
  TWinControl* now = form.ActiveControl();
  Require(landed, "the focus stayed on " + (now ? ControlName(*now) : std::string("the form")));
  return Outcome(true, &control);
}

std::vector<std::string> TreeCaptions(const TOvTreeView& tree) {
  std::vector<std::string> captions;
  for (const TTreeNode* node : tree.VisibleNodes()) captions.push_back(node->Text());
  return captions;
}

// The first character of `utf8` that the display code page cannot write, as "U+XXXX" (a byte
// that starts no UTF-8 character as U+FFFD).
std::string FirstUnwritable(const std::string& utf8) {
  // Example: bytes E4 B8 AD give length 3 and lead bits 0xE4 & 0x0F = 0x04, then (0x04<<6)|0x38 =
  // 0x138, then (0x138<<6)|0x2D = 0x4E2D, named "U+4E2D".
  size_t at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    // The length of the character its first byte gives, and that byte's bits of the code.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A stray continuation byte (0x80..0xBF) counts as a one-byte character with code U+FFFD.
    unsigned code = length > 1 ? lead & (0x7F >> length) : lead < 0x80 ? lead : 0xFFFD;
    for (size_t i = 1; i < length && at + i < utf8.size(); ++i) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    }
    std::string ignored;
    // Each character is tried on its own, so the first one the code page rejects is the one named.
    // If every character converts alone, U+FFFD is named.
    if (!OvTryUtf8ToCodePage(OvDisplayCodePage(), utf8.substr(at, length), &ignored)) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", code);
      return name;
    }
    at += length;
  }
  return "U+FFFD";
}

// A text the session's code page cannot write is not typed, and the person is told: nothing
// they typed may change without their knowing.
ActionOutcome RefuseText(TForm& form, const TControl& control, const std::string& utf8,
                         ActionOutcome outcome) {
  const std::string message =
      SessionTexts().Message("OVCD305", {FieldCaption(control), FirstUnwritable(utf8)});
  // The warning is shown as the application would show it to a person. The outcome keeps its focus
  // but is marked not done.
  MessageDlg(message, form.Caption(), MB_OK | MB_ICONWARNING);
  outcome.done = false;
  outcome.refused = ControlName(control) + " refused a character its code page lacks (" +
                    FirstUnwritable(utf8) + ")";
  return outcome;
}

// Drops an access key marker "&" and a trailing colon from a label's caption.
std::string BareCaption(const std::string& caption) {
  std::string bare;
  for (size_t i = 0; i < caption.size(); ++i) {
    // A lone "&" is dropped and "&&" leaves one "&", so "&Name:" becomes "Name" and "R&&D" stays
    // "R&D".
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
    bare.push_back(caption[i]);
  }
  for (const std::string& colon : {std::string(":"), Typed(u8"：")}) {
    if (bare.size() >= colon.size() &&
        bare.compare(bare.size() - colon.size(), colon.size(), colon) == 0) {
      bare.erase(bare.size() - colon.size());
    }
  }
  return bare;
}

TOvPopupMenu& MenuOf(const TControl& control) {
  TOvPopupMenu* menu = control.PopupMenu();
  Require(menu != nullptr, ControlName(control) + " has no pop-up menu");
  return *menu;
}

}  // namespace

std::string ControlName(const TControl& control) {
  return control.Name().empty() ? std::string(control.ClassName()) : control.Name();
}

// A label tied to the control through FocusControl wins. Otherwise the caption comes from layout,
// then from the hint, then from the control's name.
std::string FieldCaption(const TControl& control) {
  const TForm* form = control.ParentForm();
  if (form != nullptr) {
    for (const TComponent* component : form->Components()) {
      auto* label = dynamic_cast<const TOvLabel*>(component);
      if (label && label->FocusControl() == &control && !label->Caption().empty()) {
        return BareCaption(label->Caption());
      }
    }
  }
  // The nearest label ending left of the field on its row.
  const TOvLabel* nearest = nullptr;
  if (control.Parent() != nullptr) {
    for (const TControl* sibling : control.Parent()->Controls()) {
      auto* label = dynamic_cast<const TOvLabel*>(sibling);
      // A label counts when its right edge is at most 4 pixels past the field's left edge and its
      // vertical span overlaps the field's. For a field at Left 100, Top 50, Height 20, a label
      // ending at x=104 that covers any of y=50..69 qualifies.
      if (!label || label->Caption().empty() ||
          label->Left() + label->Width() > control.Left() + 4 ||
          label->Top() >= control.Top() + control.Height() ||
          label->Top() + label->Height() <= control.Top()) {
        continue;
      }
      // The label whose right edge lies furthest right, nearest the field, is kept.
      if (!nearest || label->Left() + label->Width() > nearest->Left() + nearest->Width()) {
        nearest = label;
      }
    }
  }
  if (nearest) return BareCaption(nearest->Caption());
  if (!control.Hint().empty()) return control.Hint();
  return ControlName(control);
}

void RequireUsable(const TControl& control) {
  // Visibility is checked before the enabled state, so a hidden control is reported as not shown.
  Require(control.Showing(), ControlName(control) + " is not shown");
  Require(control.EnabledInTree(), ControlName(control) + " is disabled");
}

ActionOutcome Focus(TForm& form, TControl& control) {
  RequireUsable(control);
  auto* window = dynamic_cast<TWinControl*>(&control);
  Require(window != nullptr && window->CanFocus(), ControlName(control) + " takes no focus");
  return Outcome(TakeFocus(form, *window), window);
}

ActionOutcome Click(TForm& /*form*/, TControl& control) {
  RequireUsable(control);
  auto* window = dynamic_cast<TWinControl*>(&control);
  // Click moves no focus itself. It names the control as the focus only when it is a tab stop that
  // can take the focus.
  TWinControl* focus = window && window->TabStop() && window->CanFocus() ? window : nullptr;
  return Outcome(PressControl(control), focus);
}

ActionOutcome Type(TForm& form, TControl& control, const std::string& utf8) {
  RequireUsable(control);
  // A date picker takes the text as a date and leaves its check box alone.
  if (dynamic_cast<TOvDateTimePicker*>(&control)) return SetDate(form, control, utf8, false, false);
  std::string text;
  const bool writable = OvTryUtf8ToCodePage(OvDisplayCodePage(), utf8, &text);
  if (auto* edit = dynamic_cast<TCustomEdit*>(&control)) {
    Require(!edit->ReadOnly(), ControlName(control) + " is read-only");
    ActionOutcome outcome = FocusForTyping(form, *edit);
    // Text that fails conversion is refused only after the focus has landed, where a person's
    // typing would start.
    if (!writable) return RefuseText(form, control, utf8, outcome);
    // Text that is already equal is not retyped. Otherwise the edit is cleared first, so the typed
    // text replaces the whole content.
    if (edit->Text() == text) return outcome;
    edit->SetText("");
    edit->TypeText(text);
    return outcome;
  }
  if (auto* combo = dynamic_cast<TCustomCombo*>(&control)) {
    Require(!combo->DropDownList(),
            ControlName(control) + " only takes one of its items (pick one)");
    ActionOutcome outcome = FocusForTyping(form, *combo);
    if (!writable) return RefuseText(form, control, utf8, outcome);
    if (combo->Text() != text) combo->SetText(text);
    return outcome;
  }
  throw ActionRefused(ControlName(control) + " takes no text");
}

ActionOutcome SetDate(TForm& form, TControl& control, const std::string& date, bool set_checked,
                      bool checked) {
  RequireUsable(control);
  auto* picker = dynamic_cast<TOvDateTimePicker*>(&control);
  Require(picker != nullptr, ControlName(control) + " is not a date");
  Require(date.empty() ||
              (date.size() == 8 && date.find_first_not_of("0123456789") == std::string::npos),
          "a date is yyyymmdd");
  ActionOutcome outcome = FocusForTyping(form, *picker);
  if (set_checked) picker->SetChecked(checked);
  picker->SetDate(date);
  return outcome;
}

std::vector<std::string> Items(const TControl& control) {
  if (auto* combo = dynamic_cast<const TCustomCombo*>(&control)) return combo->Items();
  if (auto* box = dynamic_cast<const TOvListBox*>(&control)) return box->Items();
  if (auto* group = dynamic_cast<const TOvRadioGroup*>(&control)) return group->Items();
  if (auto* pages = dynamic_cast<const TOvPageControl*>(&control)) {
    std::vector<std::string> captions;
    for (int i = 0; i < pages->PageCount(); ++i) captions.push_back(pages->Page(i)->Caption());
    return captions;
  }
  if (auto* list = dynamic_cast<const TOvListView*>(&control)) {
    std::vector<std::string> captions;
    for (int i = 0; i < list->ItemCount(); ++i) captions.push_back(list->Item(i)->Caption());
    return captions;
  }
  if (auto* tree = dynamic_cast<const TOvTreeView*>(&control)) return TreeCaptions(*tree);
  throw ActionRefused(ControlName(control) + " has no items");
}

ActionOutcome Pick(TForm& form, TControl& control, int index, TShiftState shift) {
  RequireUsable(control);
  // The index is validated against Items before any focus moves.
  const size_t count = Items(control).size();
  Checked(index, count, control);
  // A tab is clicked without moving the focus; every other control takes it first.
  if (auto* pages = dynamic_cast<TOvPageControl*>(&control)) {
    Require(pages->SelectTab(index), "the page did not change");
    return ActionOutcome{};
  }
  // If a leaving check keeps the focus elsewhere, nothing is picked.
  ActionOutcome outcome = FocusFirst(form, static_cast<TWinControl&>(control));
  if (!outcome.done) return outcome;
  if (auto* combo = dynamic_cast<TCustomCombo*>(&control)) {
    combo->SelectItem(index);
  } else if (auto* box = dynamic_cast<TOvListBox*>(&control)) {
    box->ClickItem(index);
  } else if (auto* group = dynamic_cast<TOvRadioGroup*>(&control)) {
    group->ClickItem(index);
  } else if (auto* list = dynamic_cast<TOvListView*>(&control)) {
    list->ClickItem(index, shift);
  } else if (auto* tree = dynamic_cast<TOvTreeView*>(&control)) {
    // Tree indexes count visible nodes, the same list Items returned, so nodes inside collapsed
    // branches are not counted.
    tree->ClickNode(tree->VisibleNodes()[static_cast<size_t>(index)]);
  }
  return outcome;
}

ActionOutcome ClickNode(TForm& form, TOvTreeView& tree, TTreeNode* node) {
  RequireUsable(tree);
  Require(node != nullptr, "no node");
  ActionOutcome outcome = FocusFirst(form, tree);
  if (outcome.done) tree.ClickNode(node);
  return outcome;
}

void Expand(TOvTreeView& tree, TTreeNode* node, bool expanded) {
  RequireUsable(tree);
  Require(node != nullptr, "no node");
  node->SetExpanded(expanded);
}

ActionOutcome SelectRows(TForm& form, TOvListView& list, const std::vector<int>& rows) {
  RequireUsable(list);
  Require(rows.size() <= 1 || list.MultiSelect(), ControlName(list) + " selects one row at a time");
  for (int row : rows) {
    Require(row >= 0 && row < list.ItemCount(),
            ControlName(list) + " has " + std::to_string(list.ItemCount()) + " rows");
  }
  ActionOutcome outcome = FocusFirst(form, list);
  if (!outcome.done) return outcome;
  // Empty rows clear the selection. Otherwise the first row is a plain click and each later one a
  // Ctrl-click that adds it to the selection.
  if (rows.empty()) list.ClearSelection();
  for (size_t i = 0; i < rows.size(); ++i) {
    list.ClickItem(rows[i], i == 0 ? 0u : static_cast<TShiftState>(kCtrlKey));
  }
  return outcome;
}

void ClickColumn(TOvListView& list, int column) {
  RequireUsable(list);
  list.ClickColumn(Checked(column, list.Columns().size(), list));
}

void ToggleRowCheck(TOvListView& list, int row) {
  RequireUsable(list);
  TListItem* item = list.Item(Checked(row, static_cast<size_t>(list.ItemCount()), list));
  item->SetChecked(!item->Checked());
}

ActionOutcome DoubleClick(TForm& form, TControl& control, int row) {
  RequireUsable(control);
  if (auto* edit = dynamic_cast<TCustomEdit*>(&control)) {
    // An edit needs a negative row. The list view and list box below need a valid index.
    Require(row < 0, "a double click into an edit takes no row");
    ActionOutcome outcome = FocusFirst(form, *edit);
    Require(outcome.focus != nullptr, ControlName(control) + " takes no focus");
    if (outcome.done) edit->DblClick();
    return outcome;
  }
  if (auto* list = dynamic_cast<TOvListView*>(&control)) {
    Checked(row, static_cast<size_t>(list->ItemCount()), control);
    ActionOutcome outcome = FocusFirst(form, *list);
    if (outcome.done) list->DblClickItem(row);
    return outcome;
  }
  if (auto* box = dynamic_cast<TOvListBox*>(&control)) {
    Checked(row, box->Items().size(), control);
    ActionOutcome outcome = FocusFirst(form, *box);
    if (!outcome.done) return outcome;
    // A list box's double click is a click on the row followed by its OnDblClick handler, if it
    // has one, called with the box as sender.
    box->ClickItem(row);
    if (box->OnDblClick) box->OnDblClick(box);
    return outcome;
  }
  throw ActionRefused(ControlName(control) + " takes no double click");
}

std::vector<std::string> PopupEntries(const TControl& control) {
  std::vector<std::string> captions;
  for (const TMenuItem* item : MenuOf(control).Items()->Items()) {
    captions.push_back(item->Caption());
  }
  return captions;
}

void Popup(TControl& control, size_t entry) {
  RequireUsable(control);
  TOvPopupMenu& menu = MenuOf(control);
  const std::vector<TMenuItem*>& items = menu.Items()->Items();
  // entry is unsigned, so only the upper bound needs checking. A false answer from PickItem means
  // the entry is not usable at that moment.
  Require(entry < items.size(),
          ControlName(control) + "'s menu has " + std::to_string(items.size()) + " entries");
  Require(menu.PickItem(entry), items[entry]->Name() + " is not usable now");
}

void ClickArrow(TControl& control, bool up) {
  RequireUsable(control);
  auto* updown = dynamic_cast<TOvUpDown*>(&control);
  Require(updown != nullptr, ControlName(control) + " has no arrows");
  updown->ClickButton(up ? TUDBtnType::btNext : TUDBtnType::btPrev);
}

void PressKey(TForm& form, WORD key, TShiftState shift) {
  // The form's own keys, F1 (its help) and the keys a list's handlers take.
  Require(key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_F1 ||
              key == VK_DELETE || key == VK_INSERT,
          "only Tab, Enter, Escape, F1, Delete and Insert go to the form");
  // Only the Shift state is passed on; any other modifier in shift is dropped.
  form.SendKey(key, shift & kShiftKey);
}

}  // namespace ovhost
