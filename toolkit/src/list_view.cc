#include "toolkit/list_view.h"

#include <algorithm>

std::string TListItem::ColumnText(int column) const {
  if (column == 0) return caption_;
  if (column < 0 || column > static_cast<int>(sub_items_.size())) return "";
  return sub_items_[column - 1];
}

void TListItem::SetSelected(bool value) {
  if (value == selected_) return;
  if (value && !owner_->MultiSelect()) {
    for (int i = 0; i < owner_->ItemCount(); ++i) {
      TListItem* other = owner_->Item(i);
      if (other != this) other->SetSelected(false);
    }
  }
  selected_ = value;
  owner_->Changed(this, value);
}

int TListItem::Index() const {
  for (int i = 0; i < owner_->ItemCount(); ++i) {
    if (owner_->Item(i) == this) return i;
  }
  return -1;
}

TOvListView::TOvListView(TComponent* owner) : TWinControl(owner) {}

TOvListView::~TOvListView() = default;

void TOvListView::AddColumn(const std::string& caption, int width) {
  columns_.push_back(TListColumn{caption, width});
}

TListItem* TOvListView::Item(int index) const {
  if (index < 0 || index >= ItemCount()) return nullptr;
  return items_[index].get();
}

TListItem* TOvListView::AddItem(const std::string& caption,
                                const std::vector<std::string>& sub_items) {
  items_.push_back(std::make_unique<TListItem>(this));
  TListItem* item = items_.back().get();
  item->caption_ = caption;
  item->sub_items_ = sub_items;
  return item;
}

void TOvListView::DeleteItem(int index) {
  if (index < 0 || index >= ItemCount()) return;
  bool was_selected = items_[index]->selected_;
  std::unique_ptr<TListItem> doomed = std::move(items_[index]);
  items_.erase(items_.begin() + index);
  if (was_selected) Changed(doomed.get(), false);
}

void TOvListView::Clear() { items_.clear(); }

TListItem* TOvListView::Selected() const {
  for (const auto& item : items_) {
    if (item->selected_) return item.get();
  }
  return nullptr;
}

int TOvListView::SelCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(),
                                        [](const auto& item) { return item->selected_; }));
}

int TOvListView::ItemIndex() const {
  TListItem* item = Selected();
  return item == nullptr ? -1 : item->Index();
}

void TOvListView::SetItemIndex(int index) {
  for (int i = 0; i < ItemCount(); ++i) {
    if (i != index) items_[i]->SetSelected(false);
  }
  if (TListItem* item = Item(index)) item->SetSelected(true);
}

void TOvListView::ClickItem(int index, TShiftState shift) {
  if (!EnabledInTree() || Item(index) == nullptr) return;
  if (multi_select_ && (shift & kShiftKey) && Item(anchor_) != nullptr) {
    int low = std::min(anchor_, index);
    int high = std::max(anchor_, index);
    for (int i = 0; i < ItemCount(); ++i) {
      bool in_range = i >= low && i <= high;
      if (in_range || !(shift & kCtrlKey)) items_[i]->SetSelected(in_range);
    }
  } else if (multi_select_ && (shift & kCtrlKey)) {
    items_[index]->SetSelected(!items_[index]->selected_);
    anchor_ = index;
  } else {
    SetItemIndex(index);
    anchor_ = index;
  }
  Click();
}

void TOvListView::DblClickItem(int index) {
  if (!EnabledInTree() || Item(index) == nullptr) return;
  ClickItem(index);
  if (OnDblClick) OnDblClick(this);
}

void TOvListView::ClearSelection() {
  for (auto& item : items_) item->SetSelected(false);
}

void TOvListView::ClickColumn(int column) {
  if (!EnabledInTree()) return;
  if (OnColumnClick) OnColumnClick(this, column);
}

void TOvListView::CustomSort(const TListCompare& compare) {
  std::stable_sort(items_.begin(), items_.end(),
                   [&compare](const std::unique_ptr<TListItem>& a,
                              const std::unique_ptr<TListItem>& b) { return compare(*a, *b) < 0; });
}

void TOvListView::AlphaSort() {
  CustomSort([this](const TListItem& a, const TListItem& b) {
    if (!OnCompare) return a.Caption().compare(b.Caption());
    int result = 0;
    OnCompare(this, const_cast<TListItem*>(&a), const_cast<TListItem*>(&b), 0, result);
    return result;
  });
}

void TOvListView::Changed(TListItem* item, bool selected) {
  if (OnSelectItem) OnSelectItem(this, item, selected);
}

std::string TOvListView::DescribeState() const {
  std::string state = " Columns=" + std::to_string(columns_.size()) +
                      " Items=" + std::to_string(items_.size()) +
                      " Selected=" + std::to_string(SelCount());
  for (const auto& item : items_) {
    state += "\n    [" + std::string(item->selected_ ? "*" : " ") + "] " + item->caption_;
    for (const std::string& sub : item->sub_items_) state += " | " + sub;
  }
  return state + TWinControl::DescribeState();
}
