// Menus: items with captions, sub-items and click events; popup and main menus hold a root item.
#ifndef OV_TOOLKIT_MENUS_H_
#define OV_TOOLKIT_MENUS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/component.h"

class OV_TK_API TMenuItem : public TComponent {
  OV_CLASS(TMenuItem, TComponent)

 public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value) { caption_ = value; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  bool Checked() const { return checked_; }
  void SetChecked(bool value) { checked_ = value; }
  // Sub-items (not owned: they are owned by their owner component, usually the form).
  const std::vector<TMenuItem*>& Items() const { return items_; }
  void Add(TMenuItem* item) { items_.push_back(item); }
  // The person picks the item: runs OnClick when enabled and visible.
  void Click();

  TNotifyEvent OnClick;

  bool SetTextProperty(const std::string& property, const std::string& value) override;
  std::string DescribeState() const override;

 private:
  std::string caption_;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  std::vector<TMenuItem*> items_;
};

class OV_TK_API TOvPopupMenu : public TComponent {
  OV_CLASS(TOvPopupMenu, TComponent)

 public:
  explicit TOvPopupMenu(TComponent* owner);
  // The root item holding the menu's entries.
  TMenuItem* Items() const { return items_; }
  // The person opens the menu: OnPopup runs first, so that it can enable or hide entries.
  void Popup();
  // The person opens the menu and picks the entry at `index` of Items(): the entry runs when it
  // is visible and enabled once OnPopup has run. Answers whether it ran.
  bool PickItem(size_t index);

  TNotifyEvent OnPopup;

 private:
  TMenuItem* items_;
};

class OV_TK_API TOvMainMenu : public TComponent {
  OV_CLASS(TOvMainMenu, TComponent)

 public:
  explicit TOvMainMenu(TComponent* owner);
  TMenuItem* Items() const { return items_; }

 private:
  TMenuItem* items_;
};

#endif  // OV_TOOLKIT_MENUS_H_
