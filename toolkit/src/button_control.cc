/*
 * Checked state of button controls: Click goes through SetChecked, which calls the subclass's
 * CheckedChanged only on a real change, and a radio button that becomes checked unchecks its radio
 * siblings.
 */
#include "toolkit/button_control.h"

void TButtonControl::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  CheckedChanged();
}

void TButtonControl::Click() {
  if (!EnabledInTree()) return;
  SetChecked(CheckedAfterClick());
}

std::string TButtonControl::DescribeState() const {
  return std::string(" Checked=") + (checked_ ? "1" : "0") + TWinControl::DescribeState();
}

void TOvCheckBox::CheckedChanged() {
  if (OnClick) OnClick(this);
}

void TOvRadioButton::CheckedChanged() {
  // Unchecking a sibling re-enters here for that sibling, which returns at once, so only the newly
  // checked button fires OnClick.
  if (!Checked()) return;
  if (Parent() != nullptr) {
    for (TControl* sibling : Parent()->Controls()) {
      auto* radio = dynamic_cast<TOvRadioButton*>(sibling);
      if (radio != nullptr && radio != this) radio->SetChecked(false);
    }
  }
  if (OnClick) OnClick(this);
}

void TOvRadioGroup::SetItemIndex(int index) {
  // An index out of range, such as 5 with three items, becomes -1.
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == item_index_) return;
  item_index_ = index;
  if (OnClick) OnClick(this);
}

void TOvRadioGroup::ClickItem(int index) {
  if (!EnabledInTree() || index < 0 || index >= static_cast<int>(items_.size())) return;
  SetItemIndex(index);
}

std::string TOvRadioGroup::DescribeState() const {
  return " ItemIndex=" + std::to_string(item_index_) + TWinControl::DescribeState();
}
