/*
 * Keeps a list view's rows as owned TListItem objects that point back to their view. Each row
 * stores its own index, which Renumber refreshes after deletes and sorts, and its selected flag;
 * the view keeps sel_count_ equal to the number of flagged rows. Most selection changes go through
 * SelectRows, which works out the whole new selection first, then applies it and fires
 * OnSelectItem. rows_version_ counts changes to which rows exist or their order, and
 * texts_version_ counts changes to any row text, so code holding older state can tell it is stale.
 */
#include "toolkit/list_view.h"

#include <algorithm>

std::string TListItem::ColumnText(int column) const {
  if (column == 0) return caption_;
  // Column 0 is the caption, and column n is sub item n-1. For example, with two sub items, column
  // 2 gives the second sub item and column 3 gives "".
  if (column < 0 || column > static_cast<int>(sub_items_.size())) return "";
  return sub_items_[column - 1];
}

void TListItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  ++owner_->texts_version_;
}

std::vector<std::string>& TListItem::SubItems() {
  // Every access counts as a text change, because the caller may edit the sub items through the
  // reference.
  ++owner_->texts_version_;
  return sub_items_;
}

void TListItem::SetSelected(bool value) {
  if (value == selected_) return;
  // On a single-select list, selecting one row must clear the others, so the change goes through
  // SelectRows.
  if (value && !owner_->MultiSelect()) {
    const int index = index_;
    owner_->SelectRows([index](int i) { return i == index; });
    return;
  }
  selected_ = value;
  // Deselecting a row, or selecting one on a multi-select list, flips only that row and reports it
  // by name.
  owner_->sel_count_ += value ? 1 : -1;
  owner_->Changed(this, value);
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
  // Versions are bumped and the texts set directly, so adding a row fires no event.
  item->index_ = static_cast<int>(items_.size()) - 1;
  ++rows_version_;
  ++texts_version_;
  item->caption_ = caption;
  item->sub_items_ = sub_items;
  return item;
}

void TOvListView::DeleteItem(int index) {
  if (index < 0 || index >= ItemCount()) return;
  bool was_selected = items_[index]->selected_;
  // The item is kept alive until Changed has been called with it.
  std::unique_ptr<TListItem> doomed = std::move(items_[index]);
  items_.erase(items_.begin() + index);
  ++rows_version_;
  ++texts_version_;
  // Every later row's index drops by one.
  Renumber(index);
  if (was_selected) {
    --sel_count_;
    Changed(doomed.get(), false);
  }
}

void TOvListView::Clear() {
  // The selection count is reset directly, and no selection event fires.
  items_.clear();
  ++rows_version_;
  ++texts_version_;
  sel_count_ = 0;
}

TListItem* TOvListView::Selected() const {
  // A zero count skips the scan. Otherwise, the first selected row in row order is returned.
  if (sel_count_ == 0) return nullptr;
  for (const auto& item : items_) {
    if (item->selected_) return item.get();
  }
  return nullptr;
}

int TOvListView::ItemIndex() const {
  TListItem* item = Selected();
  return item == nullptr ? -1 : item->Index();
}

void TOvListView::SetItemIndex(int index) {
  SelectRows([index](int i) { return i == index; });
}

void TOvListView::ClickItem(int index, TShiftState shift) {
  if (!EnabledInTree() || Item(index) == nullptr) return;
  // Shift selects the range from the anchor to the clicked row, inclusive; for example, anchor 2
  // and a click on 5 select rows 2 to 5. With Ctrl also held, rows already selected stay selected.
  // A Shift click leaves the anchor where it was.
  if (multi_select_ && (shift & kShiftKey) && Item(anchor_) != nullptr) {
    const int low = std::min(anchor_, index);
    const int high = std::max(anchor_, index);
    const bool keep_others = (shift & kCtrlKey) != 0;
    SelectRows(
        [&](int i) { return (i >= low && i <= high) || (keep_others && items_[i]->selected_); });
  } else if (multi_select_ && (shift & kCtrlKey)) {
    // A Ctrl click toggles one row and moves the anchor to it.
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
  // A double-click first acts as a plain click, selecting the row and firing Click.
  ClickItem(index);
  if (OnDblClick) OnDblClick(this);
}

void TOvListView::ClearSelection() {
  SelectRows([](int) { return false; });
}

void TOvListView::SelectAll() {
  if (!multi_select_) {
    // On a single-select list, this selects only the last row. On an empty list, the index -1
    // matches no row, so nothing ends up selected.
    SetItemIndex(ItemCount() - 1);
    return;
  }
  SelectRows([](int) { return true; });
}

void TOvListView::SelectRows(const std::function<bool(int index)>& wanted) {
  // On a single-selection list at most one row may stay selected: the first one wanted.
  bool room = true;
  std::vector<TListItem*> lost, gained;
  for (int i = 0; i < ItemCount(); ++i) {
    TListItem* item = items_[i].get();
    // For example, on a single-select list with rows 1 and 3 wanted, only row 1 stays selected.
    const bool want = wanted(i) && (multi_select_ || room);
    if (want) room = false;
    if (want != item->selected_) (want ? gained : lost).push_back(item);
  }
  const uint64_t rows = rows_version_;
  // Deselections are applied and reported before selections, so a handler never sees two rows
  // selected on a single-select list.
  for (const auto* group : {&lost, &gained}) {
    // A handler that changed the rows meanwhile left the rows to select behind.
    if (rows != rows_version_) return;
    const bool selected = group == &gained;
    for (TListItem* item : *group) item->selected_ = selected;
    sel_count_ += selected ? static_cast<int>(group->size()) : -static_cast<int>(group->size());
    // One changed row is reported by name, several are reported with a null item, and none fire no
    // event.
    if (group->size() == 1) Changed(group->front(), selected);
    if (group->size() > 1) Changed(nullptr, selected);
  }
}

void TOvListView::Renumber(int first) {
  for (int i = first; i < ItemCount(); ++i) items_[i]->index_ = i;
}

void TOvListView::ClickColumn(int column) {
  if (!EnabledInTree()) return;
  if (OnColumnClick) OnColumnClick(this, column);
}

void TOvListView::CustomSort(const TListCompare& compare) {
  std::stable_sort(items_.begin(), items_.end(),
                   [&compare](const std::unique_ptr<TListItem>& a,
                              const std::unique_ptr<TListItem>& b) { return compare(*a, *b) < 0; });
  ++rows_version_;
  ++texts_version_;
  Renumber();
}

void TOvListView::AlphaSort() {
  CustomSort([this](const TListItem& a, const TListItem& b) {
    // Without OnCompare, captions are compared with std::string::compare. The handler otherwise
    // writes its result for column 0.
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
