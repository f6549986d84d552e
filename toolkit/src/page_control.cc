/*
 * Ties tab sheets to page controls. A sheet records its page control and is both its child control
 * and an entry in its page list. SetPageControl keeps the two in step, and either side's
 * destructor unlinks the other. SetActivePage accepts only null or one of the control's own pages
 * with a visible tab. Whenever the active page moves off a page, PageLeft asks the form to move
 * the focus off any control left hidden.
 */
#include "toolkit/page_control.h"

#include <algorithm>

#include "toolkit/form.h"

// Sheets themselves never take tab focus.
TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) { SetTabStop(false); }

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TOvPageControl* page_control) {
  if (page_control == page_control_) return;
  // The sheet leaves its old control first, so that control can pick a new active page. It is then
  // reparented and registered with the new control, and passing null simply detaches it.
  if (page_control_ != nullptr) page_control_->RemovePage(this);
  page_control_ = page_control;
  SetParent(page_control);
  if (page_control_ != nullptr) page_control_->AddPage(this);
}

void TTabSheet::SetTabVisible(bool value) {
  tab_visible_ = value;
  if (!value && page_control_ != nullptr && page_control_->ActivePage() == this) {
    // The active page lost its tab: the first page with a tab takes its place.
    page_control_->active_page_ = nullptr;
    // If no page has a visible tab, the control is left with no active page.
    for (int i = 0; i < page_control_->PageCount(); ++i) {
      if (page_control_->Page(i)->TabVisible()) {
        page_control_->active_page_ = page_control_->Page(i);
        break;
      }
    }
    page_control_->PageLeft();
  }
}

int TTabSheet::PageIndex() const {
  if (page_control_ == nullptr) return -1;
  for (int i = 0; i < page_control_->PageCount(); ++i) {
    if (page_control_->Page(i) == this) return i;
  }
  return -1;
}

bool TTabSheet::SelfShowing() const {
  // A sheet shows only while it is the active page of its control, or when it has no control at
  // all.
  return Visible() && (page_control_ == nullptr || page_control_->ActivePage() == this);
}

std::string TTabSheet::DescribeState() const {
  std::string state;
  if (!tab_visible_) state += " TabVisible=0";
  if (page_control_ != nullptr && page_control_->ActivePage() == this) state += " Active=1";
  return state + TWinControl::DescribeState();
}

TOvPageControl::~TOvPageControl() {
  // Pages can outlive their control. Unlinking them here stops their destructors from calling
  // RemovePage on a destroyed control.
  for (TTabSheet* page : pages_) page->page_control_ = nullptr;
}

TTabSheet* TOvPageControl::Page(int index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  return pages_[index];
}

bool TOvPageControl::SetActivePage(TTabSheet* page) {
  // Null clears the active page. A page from another control, or one with a hidden tab, is
  // refused.
  if (page != nullptr && (page->page_control_ != this || !page->TabVisible())) return false;
  if (page == active_page_) return true;
  active_page_ = page;
  PageLeft();
  return true;
}

int TOvPageControl::ActivePageIndex() const {
  return active_page_ == nullptr ? -1 : active_page_->PageIndex();
}

bool TOvPageControl::SetActivePageIndex(int index) { return SetActivePage(Page(index)); }

bool TOvPageControl::SelectTab(int index) {
  TTabSheet* page = Page(index);
  // SelectTab is the user path: it needs the control to be enabled, lets OnChanging veto the
  // change, and fires OnChange afterwards. SetActivePage fires neither event.
  if (page == nullptr || !page->TabVisible() || !EnabledInTree()) return false;
  if (page == active_page_) return true;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return false;
  active_page_ = page;
  PageLeft();
  if (OnChange) OnChange(this);
  return true;
}

void TOvPageControl::PageLeft() {
  // The focus may have been on the page just hidden.
  if (TForm* form = ParentForm()) form->EnsureFocusUsable();
}

void TOvPageControl::AddPage(TTabSheet* page) {
  pages_.push_back(page);
  // The first page added with a visible tab becomes the active page.
  if (active_page_ == nullptr && page->TabVisible()) active_page_ = page;
}

void TOvPageControl::RemovePage(TTabSheet* page) {
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  // When the active page is removed, the first remaining page becomes active, or no page does if
  // none remain.
  if (active_page_ == page) active_page_ = pages_.empty() ? nullptr : pages_.front();
}
