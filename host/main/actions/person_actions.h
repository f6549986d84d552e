// What a person can do to a control of a form, done the way a person's mouse and keys do it on
// the desktop: only to a control that shows and is enabled, the focus moved first where a click
// moves it (so the check of the field left runs, and when it keeps the focus there the action is
// lost), the events a person's action fires. Both desktops call this one layer: the scripted one
// by the names and texts of a scenario, the browser one by what the page sends; a new kind of
// control is taught here once.
#ifndef OV_HOST_MAIN_ACTIONS_PERSON_ACTIONS_H_
#define OV_HOST_MAIN_ACTIONS_PERSON_ACTIONS_H_

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/component.h"

class TForm;
class TOvListView;
class TOvTreeView;
class TTreeNode;

namespace ovhost {

// An action a person could not do: the reason names the control ("BNameEd is disabled").
struct ActionRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What came of an action that a person could do.
struct ActionOutcome {
  // False when the action was lost: a check of the field left kept the focus there.
  bool done = true;
  // The control the action sent the focus to (null: the action moves no focus).
  TWinControl* focus = nullptr;
  // Why an action the person was told about was not done ("" otherwise).
  std::string refused;
};

// The name a scenario and a refusal give a control: its name, else its class.
std::string ControlName(const TControl& control);

// The name a person knows a field by, in the session's code page: the caption of the label
// that names it (a label whose focus control it is, else the nearest label on its left on the
// same row), without its access key and colon; else its hint; else its name.
std::string FieldCaption(const TControl& control);

// Raises ActionRefused unless `control` shows and is enabled with its parents.
void RequireUsable(const TControl& control);

// Moves the focus to `control` as a click into it does. Refused for a control that takes no
// focus; not done when a check on the field left keeps the focus.
ActionOutcome Focus(TForm& form, TControl& control);

// Clicks `control`; a control that takes the focus gets it first (PressControl).
ActionOutcome Click(TForm& form, TControl& control);

// Types `utf8` into an edit, a combo box that takes text of its own, or a date picker
// ("yyyymmdd" or empty), replacing what it holds; a text the control already holds changes
// nothing. The control gets the focus first: refused when a check keeps it elsewhere, or when
// the control is read-only or takes no text. A text with a character the session's code page
// cannot write (the display code page: Big5 under 950, else GBK) is not typed: a box tells the
// person which field refused it and why, and the outcome is not done.
ActionOutcome Type(TForm& form, TControl& control, const std::string& utf8);

// Sets a date picker's date ("yyyymmdd" or empty) and, when `set_checked`, its check box.
ActionOutcome SetDate(TForm& form, TControl& control, const std::string& date, bool set_checked,
                      bool checked);

// The items of `control` a person picks from, as the control holds them: a combo box's or list
// box's items, a radio group's, a page control's tab captions, a list's row captions, a tree's
// shown nodes depth first. Refused for a control without items.
std::vector<std::string> Items(const TControl& control);

// Picks item `index` (of Items) of `control`: selects a combo box's or list box's item, clicks a
// radio group's button, a page control's tab, a list's row (with Shift and Ctrl as `shift`
// gives them) or a tree's node. A combo box, radio group, list, list box or tree takes the focus
// first. Refused for an index out of range.
ActionOutcome Pick(TForm& form, TControl& control, int index, TShiftState shift = 0);

// Clicks `node` of `tree` (the tree takes the focus first); expands or collapses it.
ActionOutcome ClickNode(TForm& form, TOvTreeView& tree, TTreeNode* node);
void Expand(TOvTreeView& tree, TTreeNode* node, bool expanded);

// Selects `rows` of `list` as a person does: a click on the first, Ctrl and a click on each
// other (refused for several rows of a single-select list or a row out of range); no rows
// clears the selection.
ActionOutcome SelectRows(TForm& form, TOvListView& list, const std::vector<int>& rows);

// Clicks the header of column `column` of a list; toggles the check box of row `row`.
void ClickColumn(TOvListView& list, int column);
void ToggleRowCheck(TOvListView& list, int row);

// Double-clicks into an edit (`row` -1), or on row `row` of a list or item `row` of a list box.
ActionOutcome DoubleClick(TForm& form, TControl& control, int row);

// The captions of the entries of `control`'s pop-up menu, in order; refused without a menu.
std::vector<std::string> PopupEntries(const TControl& control);
// Right-clicks `control` and picks entry `entry` of its pop-up menu; refused for an entry that
// is hidden or disabled.
void Popup(TControl& control, size_t entry);

// Clicks the up (`up`) or down arrow of an up-down control.
void ClickArrow(TControl& control, bool up);

// A key the person presses in the form: Tab (Shift+Tab backwards), Enter, Escape, F1, Delete or
// Insert; it goes to the form, which hands it to the focused control. Refused for any other key.
void PressKey(TForm& form, WORD key, TShiftState shift);

}  // namespace ovhost

#endif  // OV_HOST_MAIN_ACTIONS_PERSON_ACTIONS_H_
