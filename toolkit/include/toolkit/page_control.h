// Page control with tab sheets; a sheet whose TabVisible is off has no tab and cannot be active.
#ifndef OV_TOOLKIT_PAGE_CONTROL_H_
#define OV_TOOLKIT_PAGE_CONTROL_H_

#include <functional>
#include <vector>

#include "toolkit/component.h"

class TOvPageControl;

class OV_TK_API TTabSheet : public TWinControl {
  OV_CLASS(TTabSheet, TWinControl)

 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  TOvPageControl* PageControl() const { return page_control_; }
  // Puts the sheet on `page_control` (as its last page).
  void SetPageControl(TOvPageControl* page_control);
  bool TabVisible() const { return tab_visible_; }
  void SetTabVisible(bool value);
  int PageIndex() const;
  std::string DescribeState() const override;

 protected:
  // Only the active page of a page control is shown.
  bool SelfShowing() const override;

 private:
  friend class TOvPageControl;
  TOvPageControl* page_control_ = nullptr;
  bool tab_visible_ = true;
};

typedef std::function<void(TObject* sender, bool& allow_change)> TTabChangingEvent;

class OV_TK_API TOvPageControl : public TWinControl {
  OV_CLASS(TOvPageControl, TWinControl)

 public:
  explicit TOvPageControl(TComponent* owner) : TWinControl(owner) {}
  ~TOvPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Page(int index) const;
  TTabSheet* ActivePage() const { return active_page_; }
  // Makes `page` active (no OnChanging/OnChange); a page without a visible tab is refused
  // (returns false). A focused control on the page left loses the focus to the next one
  // (TForm::EnsureFocusUsable).
  bool SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  bool SetActivePageIndex(int index);
  // The person clicks a tab: refused (false) when the tab is not visible or the control is
  // disabled; OnChanging may refuse, then the page changes and OnChange runs.
  bool SelectTab(int index);

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

 private:
  friend class TTabSheet;
  void AddPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  // The active page changed: moves the focus off a control that no longer shows.
  void PageLeft();

  std::vector<TTabSheet*> pages_;
  TTabSheet* active_page_ = nullptr;
};

#endif  // OV_TOOLKIT_PAGE_CONTROL_H_
