/*
 * Builds menus as a tree of TMenuItem objects, each menu holding one root item created with the
 * menu as owner. A click reaches OnClick only for an item that is both enabled and visible.
 * PickItem acts out a user opening the popup and choosing a top-level entry by position.
 */
#include "toolkit/menus.h"

void TMenuItem::Click() {
  if (enabled_ && visible_ && OnClick) OnClick(this);
}

// Only Caption is handled here. Every other property goes to TComponent.
bool TMenuItem::SetTextProperty(const std::string& property, const std::string& value) {
  if (property == "Caption") {
    caption_ = value;
    return true;
  }
  return TComponent::SetTextProperty(property, value);
}

std::string TMenuItem::DescribeState() const {
  std::string state = " '" + caption_ + "'";
  if (!enabled_) state += " Enabled=0";
  if (!visible_) state += " Visible=0";
  if (checked_) state += " Checked=1";
  return state;
}

TOvPopupMenu::TOvPopupMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}

void TOvPopupMenu::Popup() {
  if (OnPopup) OnPopup(this);
}

bool TOvPopupMenu::PickItem(size_t index) {
  // OnPopup runs before the index check, so its handler can add, hide or disable entries first. An
  // out-of-range, hidden or disabled entry refuses the pick.
  Popup();
  if (index >= items_->Items().size()) return false;
  TMenuItem* item = items_->Items()[index];
  if (!item->Visible() || !item->Enabled()) return false;
  item->Click();
  return true;
}

TOvMainMenu::TOvMainMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}
