// Check boxes and radio buttons, which share one button base, and the radio group.
//
// A program writes Checked (or ItemIndex) at any time; the person's click or pick is ignored
// while the control is not enabled in the tree, as a disabled window takes no mouse input.
#ifndef OV_TOOLKIT_BUTTON_CONTROL_H_
#define OV_TOOLKIT_BUTTON_CONTROL_H_

#include <string>
#include <vector>

#include "toolkit/component.h"

// A button with a check mark. Subclasses tell what a click does to the mark and what a change
// of the mark fires.
class OV_TK_API TButtonControl : public TWinControl {
  OV_CLASS(TButtonControl, TWinControl)

 public:
  explicit TButtonControl(TComponent* owner) : TWinControl(owner) {}

  bool Checked() const { return checked_; }
  // Program write of the mark; when it changes, the subclass's reaction runs (CheckedChanged).
  void SetChecked(bool value);
  // The person clicks: ignored unless enabled in the tree, else the mark becomes what a click
  // makes of it (CheckedAfterClick).
  void Click() override;
  std::string DescribeState() const override;

 protected:
  // The mark a click leaves.
  virtual bool CheckedAfterClick() const = 0;
  // Runs after the mark changed.
  virtual void CheckedChanged() = 0;

 private:
  bool checked_ = false;
};

// Check box: a click toggles the mark; every change of Checked, by program or person, fires
// OnClick, as the platform's check box does.
class OV_TK_API TOvCheckBox : public TButtonControl {
  OV_CLASS(TOvCheckBox, TButtonControl)
 public:
  explicit TOvCheckBox(TComponent* owner) : TButtonControl(owner) {}

 protected:
  bool CheckedAfterClick() const override { return !Checked(); }
  void CheckedChanged() override;
};

// Radio button: a click checks it; checking it (by program or person) unchecks the radio buttons
// under the same parent and fires OnClick. Unchecking fires nothing.
class OV_TK_API TOvRadioButton : public TButtonControl {
  OV_CLASS(TOvRadioButton, TButtonControl)
 public:
  explicit TOvRadioButton(TComponent* owner) : TButtonControl(owner) {}

 protected:
  bool CheckedAfterClick() const override { return true; }
  void CheckedChanged() override;
};

// A group of radio items with one selected index (-1: none). ItemIndex set by program or person
// fires OnClick when it changes.
class OV_TK_API TOvRadioGroup : public TWinControl {
  OV_CLASS(TOvRadioGroup, TWinControl)
 public:
  explicit TOvRadioGroup(TComponent* owner) : TWinControl(owner) {}
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(const std::vector<std::string>& items) { items_ = items; }
  int ItemIndex() const { return item_index_; }
  // Program write; out of range gives -1.
  void SetItemIndex(int index);
  // The person clicks item `index`: ignored when the group is not enabled in the tree or the
  // index is out of range; else as SetItemIndex.
  void ClickItem(int index);
  int Columns() const { return columns_; }
  void SetColumns(int value) { columns_ = value; }
  std::string DescribeState() const override;

 private:
  std::vector<std::string> items_;
  int item_index_ = -1;
  int columns_ = 1;
};

#endif  // OV_TOOLKIT_BUTTON_CONTROL_H_
