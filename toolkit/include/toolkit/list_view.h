// The report-style list view: columns, rows with a caption and sub-items, selection (single or
// multi), check boxes, sorting and header clicks.
#ifndef OV_TOOLKIT_LIST_VIEW_H_
#define OV_TOOLKIT_LIST_VIEW_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/component.h"

class TOvListView;

struct OV_TK_API TListColumn {
  std::string caption;
  int width = 64;
};

// One row. Owned by its list view; pointers stay valid until the row is deleted or the list
// cleared. Data is a value the form attaches (not owned).
class OV_TK_API TListItem {
 public:
  explicit TListItem(TOvListView* owner) : owner_(owner) {}

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // The sub-items for writing (the list's TextsVersion moves on) and for reading.
  std::vector<std::string>& SubItems();
  const std::vector<std::string>& SubItems() const { return sub_items_; }
  // Text in column `column` (0 the caption); empty when the row has no such sub-item.
  std::string ColumnText(int column) const;
  bool Selected() const { return selected_; }
  // Selects or deselects the row; fires the list's OnSelectItem when it changes (on a
  // single-selection list, selecting it deselects the row selected before).
  void SetSelected(bool value);
  bool Checked() const { return checked_; }
  void SetChecked(bool value) { checked_ = value; }
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }
  // The row's place in the list, from 0.
  int Index() const { return index_; }
  TOvListView* ListView() const { return owner_; }

 private:
  friend class TOvListView;
  TOvListView* owner_;
  std::string caption_;
  std::vector<std::string> sub_items_;
  bool selected_ = false;
  bool checked_ = false;
  void* data_ = nullptr;
  int index_ = -1;
};

// A row's selection changed: `item` became selected or not as `selected` says. When several rows
// change at once the same way (a click deselecting the rows selected before, a Shift range,
// select-all), the list reports them together in one event with a null `item`, as the platform's
// list view reports a change of all its rows: a handler reads the list's selection, once.
typedef std::function<void(TObject* sender, TListItem* item, bool selected)> TSelectItemEvent;
typedef std::function<void(TObject* sender, int column)> TColumnClickEvent;
// Negative, zero or positive as the first row sorts before, with or after the second.
typedef std::function<int(const TListItem& a, const TListItem& b)> TListCompare;
// The form's comparison of two rows for AlphaSort: sets `compare` as TListCompare returns.
typedef std::function<void(TObject* sender, TListItem* a, TListItem* b, int data, int& compare)>
    TLVCompareEvent;

class OV_TK_API TOvListView : public TWinControl {
  OV_CLASS(TOvListView, TWinControl)

 public:
  explicit TOvListView(TComponent* owner);
  ~TOvListView() override;

  std::vector<TListColumn>& Columns() { return columns_; }
  const std::vector<TListColumn>& Columns() const { return columns_; }
  void AddColumn(const std::string& caption, int width = 64);

  int ItemCount() const { return static_cast<int>(items_.size()); }
  TListItem* Item(int index) const;
  // Appends a row with the caption and sub-items.
  TListItem* AddItem(const std::string& caption, const std::vector<std::string>& sub_items = {});
  void DeleteItem(int index);
  // Removes every row (no selection events).
  void Clear();
  void BeginUpdate() { ++update_count_; }
  void EndUpdate() {
    if (update_count_ > 0) --update_count_;
  }

  bool MultiSelect() const { return multi_select_; }
  void SetMultiSelect(bool value) { multi_select_ = value; }
  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool value) { checkboxes_ = value; }
  bool RowSelect() const { return row_select_; }
  void SetRowSelect(bool value) { row_select_ = value; }
  bool GridLines() const { return grid_lines_; }
  void SetGridLines(bool value) { grid_lines_ = value; }

  // First selected row, or null.
  TListItem* Selected() const;
  int SelCount() const { return sel_count_; }
  // Index of the first selected row, -1 without one; setting it selects that row alone.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The person clicks a row: selects it alone; on a multi-select list Ctrl toggles it and Shift
  // selects the rows from the last plain click to it (Ctrl+Shift adds them). Fires OnSelectItem
  // for each change, then OnClick.
  void ClickItem(int index, TShiftState shift = 0);
  // The person double-clicks a row: the click, then OnDblClick.
  void DblClickItem(int index);
  void ClearSelection();
  // Selects every row of a multi-selection list; on a single-selection list the last row, as
  // selecting every row in turn leaves it.
  void SelectAll();
  // The person clicks a column header: fires OnColumnClick.
  void ClickColumn(int column);
  // Stable sort of the rows by `compare`.
  void CustomSort(const TListCompare& compare);
  // Stable sort by OnCompare (by caption without a handler).
  void AlphaSort();

  TSelectItemEvent OnSelectItem;
  TColumnClickEvent OnColumnClick;
  TLVCompareEvent OnCompare;
  TNotifyEvent OnDblClick;

  // A number that moves on whenever the rows' texts may have changed: rows added, deleted or
  // moved, a caption set, sub-items taken for writing. Equal numbers: the same texts.
  uint64_t TextsVersion() const { return texts_version_; }

  std::string DescribeState() const override;

 private:
  friend class TListItem;
  void Changed(TListItem* item, bool selected);
  // Gives each row the selection `wanted(index)` says; the rows that lose it are reported
  // first, then those that gain it, each group in one event (OnSelectItem).
  void SelectRows(const std::function<bool(int index)>& wanted);
  // Numbers the rows from `first` on after rows moved.
  void Renumber(int first = 0);

  std::vector<TListColumn> columns_;
  std::vector<std::unique_ptr<TListItem>> items_;
  bool multi_select_ = false;
  bool checkboxes_ = false;
  bool row_select_ = true;
  bool grid_lines_ = false;
  int anchor_ = -1;  // row of the last plain click, where a Shift range starts
  int sel_count_ = 0;
  uint64_t rows_version_ = 0;   // changes whenever rows come, go or move
  uint64_t texts_version_ = 0;  // TextsVersion
  int update_count_ = 0;
};

#endif  // OV_TOOLKIT_LIST_VIEW_H_
