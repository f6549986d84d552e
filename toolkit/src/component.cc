/*
 * Ownership, parenting and message routing for components and controls. A component registers with
 * its owner on construction and the owner deletes it, while a control's parent lists it separately
 * for layout and tab order. Windowed controls create a platform window lazily and record it in a
 * process-wide map, so ControlWndProc forwards messages to Perform, which turns them into Click or
 * the KeyDown/KeyPress/KeyUp chain. Disabling or hiding a control reports to the parent form so it
 * can move the focus.
 */
#include "toolkit/component.h"

#include <algorithm>
#include <map>

#include "toolkit/form.h"

namespace {

// Windows created for controls, so that messages sent to a handle reach the control.
std::map<HWND, TWinControl*>& WindowMap() {
  static std::map<HWND, TWinControl*> map;
  return map;
}

// Handles not in the map, including messages sent while CreateWindowExA runs and before Handle
// records the window, go to the default procedure.
LRESULT ControlWndProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto it = WindowMap().find(window);
  if (it == WindowMap().end()) return DefWindowProcA(window, message, w, l);
  return it->second->Perform(message, w, l);
}

const char kWindowClass[] = "TOvControl";

void RegisterWindowClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = ControlWndProc;
  window_class.lpszClassName = kWindowClass;
  RegisterClassA(&window_class);
  registered = true;
}

}  // namespace

// --- TComponent ---

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

// A derived destructor may already have emptied the list, in which case DestroyComponents does
// nothing here.
TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

// Each delete shrinks components_ because the deleted component's destructor calls RemoveComponent
// on this owner; that is what lets the loop end.
void TComponent::DestroyComponents() {
  // Later components may depend on earlier ones (a control on a panel), so go backwards.
  while (!components_.empty()) delete components_.back();
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
}

void TComponent::AppendClassChain(std::vector<std::string>* chain) const {
  chain->push_back("TComponent");
}

std::vector<std::string> TComponent::ClassChain() const {
  std::vector<std::string> chain;
  AppendClassChain(&chain);
  return chain;
}

// The name must equal an entry of the chain exactly; there is no partial or case-blind match.
bool TComponent::InheritsFrom(const std::string& class_name) const {
  std::vector<std::string> chain = ClassChain();
  return std::find(chain.begin(), chain.end(), class_name) != chain.end();
}

// All direct children are checked before any subtree, so a direct child wins over a deeper
// component of the same name; an empty name never matches.
TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* component : components_) {
    if (component->Name() == name) return component;
  }
  for (TComponent* component : components_) {
    if (TComponent* found = component->FindComponent(name)) return found;
  }
  return nullptr;
}

// False tells the caller, and overrides that chain down to here, that the property was not taken.
bool TComponent::SetTextProperty(const std::string& property, const std::string& value) {
  if (property == "CtrlName") {
    ctrl_name_ = value;
    return true;
  }
  return false;
}

// --- TControl ---

TControl::TControl(TComponent* owner) : TComponent(owner) {}

// Detaching here keeps the parent's controls list free of a pointer to this destroyed control.
TControl::~TControl() { SetParent(nullptr); }

// Setting the same parent again does nothing, so the control keeps its tab position; otherwise it
// joins the end of the new parent's controls.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_ != nullptr) parent_->RemoveControl(this);
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->InsertControl(this);
    if (parent_font_) font_ = parent_->Font();
  }
}

// Answers the top-level control only if it is a TForm; a form answers itself.
TForm* TControl::ParentForm() const {
  const TControl* control = this;
  while (control->parent_ != nullptr) control = control->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(control));
}

// A control without a parent always counts as showing.
bool TControl::Showing() const {
  // The top-level window is left out: a form's controls work before the host shows the form.
  for (const TControl* c = this; c->parent_ != nullptr; c = c->parent_) {
    if (!c->SelfShowing()) return false;
  }
  return true;
}

// Unlike Showing, the top-level control is included, so disabling a form disables everything on
// it.
bool TControl::EnabledInTree() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_) {
    if (!c->enabled_) return false;
  }
  return true;
}

// Only a change to disabled asks the form to move the focus; enabling never moves it.
void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled_) FocusMayBeLost();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (!visible_) FocusMayBeLost();
}

void TControl::FocusMayBeLost() {
  // A form hidden or disabled as a whole keeps its active control for when it comes back.
  TForm* form = ParentForm();
  if (form != nullptr && form != this) form->EnsureFocusUsable();
}

// Resized runs only on a size change: moving (0,0,50,20) to (10,10,50,20) does not call it.
void TControl::SetBounds(int left, int top, int width, int height) {
  bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (resized) Resized();
}

void TControl::SetParentFont(bool value) {
  parent_font_ = value;
  if (parent_font_ && parent_ != nullptr) font_ = parent_->Font();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

// A click needs a button-down then a button-up on this control; an up without a down is ignored,
// and Click also requires the control to be showing and enabled at the up.
LRESULT TControl::Perform(UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_LBUTTONDOWN:
      pressed_ = true;
      return 0;
    case WM_LBUTTONUP:
      if (pressed_) {
        pressed_ = false;
        if (Showing() && EnabledInTree()) Click();
      }
      return 0;
    default:
      return 0;
  }
}

bool TControl::SetTextProperty(const std::string& property, const std::string& value) {
  if (property == "Caption") {
    SetCaption(value);
    return true;
  }
  if (property == "Hint") {
    hint_ = value;
    return true;
  }
  if (property == "HelpKeyword") {
    help_keyword_ = value;
    return true;
  }
  return TComponent::SetTextProperty(property, value);
}

std::string TControl::DescribeState() const {
  std::string state;
  if (!enabled_) state += " Enabled=0";
  if (!visible_) state += " Visible=0";
  return state;
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Owned components go first, while this object is whole; controls placed here but owned
  // elsewhere are only detached.
  DestroyComponents();
  // Parent links are cleared directly rather than through SetParent, so controls_ is not modified
  // while it is walked.
  for (TControl* control : controls_) control->parent_ = nullptr;
  controls_.clear();
  // The form is told while this control can still reach it through its parent links.
  if (TForm* form = ParentForm()) form->ControlDestroyed(this);
  DestroyHandle();
}

void TWinControl::InsertControl(TControl* control) { controls_.push_back(control); }

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it != controls_.end()) controls_.erase(it);
}

// Only windowed siblings are numbered: with [A, Label, B], B has order 1; -1 means no parent.
int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  int order = 0;
  for (TControl* sibling : Parent()->controls_) {
    if (sibling == this) return order;
    if (dynamic_cast<TWinControl*>(sibling) != nullptr) ++order;
  }
  return -1;
}

// With siblings [A, Label, B, C], this C and order 1: after removing C, A counts 0, Label is
// skipped, B matches 1, giving [A, Label, C, B]; an order past the last windowed sibling appends.
void TWinControl::SetTabOrder(int order) {
  TWinControl* parent = Parent();
  if (parent == nullptr || order < 0) return;
  std::vector<TControl*>& siblings = parent->controls_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  // Insert before the windowed sibling that currently has tab order `order`.
  int seen = 0;
  auto it = siblings.begin();
  for (; it != siblings.end(); ++it) {
    if (dynamic_cast<TWinControl*>(*it) == nullptr) continue;
    if (seen == order) break;
    ++seen;
  }
  siblings.insert(it, this);
}

bool TWinControl::CanFocus() const {
  return ParentForm() != nullptr && Showing() && EnabledInTree();
}

void TWinControl::SetFocus() {
  if (TForm* form = ParentForm()) form->FocusControl(this);
}

bool TWinControl::Focused() const {
  TForm* form = ParentForm();
  return form != nullptr && form->ActiveControl() == this;
}

// Asking the parent for its handle creates the ancestors' windows top down; a control without a
// parent hangs off the application's window.
HWND TWinControl::Handle() {
  if (handle_ == nullptr) {
    RegisterWindowClass();
    HWND owner = nullptr;
    if (Parent() != nullptr) {
      owner = Parent()->Handle();
    } else {
      owner = Application().Handle();
    }
    handle_ = CreateWindowExA(0, kWindowClass, Caption().c_str(), 0, Left(), Top(), Width(),
                              Height(), owner, nullptr, nullptr, nullptr);
    if (handle_ != nullptr) WindowMap()[handle_] = this;
  }
  return handle_;
}

void TWinControl::DestroyHandle() {
  if (handle_ == nullptr) return;
  WindowMap().erase(handle_);
  DestroyWindow(handle_);
  handle_ = nullptr;
}

// With KeyPreview the form's handler sees the key first, then the control's handler, then the
// default; any stage setting the key to 0 stops the later ones. The form itself skips the preview
// so its handler does not run twice.
void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  TForm* form = ParentForm();
  if (form != nullptr && form != this && form->KeyPreview() && form->OnKeyDown) {
    form->OnKeyDown(form, key, shift);
    if (key == 0) return;
  }
  if (OnKeyDown) OnKeyDown(this, key, shift);
  if (key == 0) return;
  DefaultKeyDown(key, shift);
}

void TWinControl::DefaultKeyDown(WORD& key, TShiftState shift) {
  if (key != VK_TAB) return;
  if (TForm* form = ParentForm()) {
    // Tab moves forward and Shift+Tab backward; the key is consumed only when there is a form.
    form->SelectNext((shift & kShiftKey) == 0);
    key = 0;
  }
}

void TWinControl::KeyPress(char& key) {
  TForm* form = ParentForm();
  if (form != nullptr && form != this && form->KeyPreview() && form->OnKeyPress) {
    form->OnKeyPress(form, key);
    if (key == 0) return;
  }
  if (OnKeyPress) OnKeyPress(this, key);
  if (key == 0) return;
  DefaultKeyPress(key);
  // Enter and Escape reach the form's dialog handling after default processing, unless an earlier
  // stage zeroed the key.
  if ((key == '\r' || key == '\x1b') && form != nullptr) form->DialogKey(key);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  TForm* form = ParentForm();
  if (form != nullptr && form != this && form->KeyPreview() && form->OnKeyUp) {
    form->OnKeyUp(form, key, shift);
    if (key == 0) return;
  }
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// Key messages carry no shift state here, so they always act as unshifted.
LRESULT TWinControl::Perform(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_KEYDOWN: {
      WORD key = static_cast<WORD>(w);
      KeyDown(key, 0);
      return 0;
    }
    case WM_CHAR: {
      char key = static_cast<char>(w);
      KeyPress(key);
      return 0;
    }
    case WM_KEYUP: {
      WORD key = static_cast<WORD>(w);
      KeyUp(key, 0);
      return 0;
    }
    default:
      return TControl::Perform(message, w, l);
  }
}

// Same order as FindComponent but over parent links, descending only into windowed children; an
// empty name is not refused here.
TControl* FindChildControl(const TWinControl& root, const std::string& name) {
  for (TControl* control : root.Controls()) {
    if (control->Name() == name) return control;
  }
  for (TControl* control : root.Controls()) {
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
      if (TControl* found = FindChildControl(*win, name)) return found;
    }
  }
  return nullptr;
}
