/*
 * Handles a form's focus, keyboard and modal behaviour. active_control_ is the control the form
 * reports as focused, and entered_ is the one whose enter handler last ran without a matching
 * exit; FocusControl moves both, running the exit handler before the enter handler. Tab order is
 * the depth-first order of windowed children, filtered by TabStop and CanFocus. Keys go to the
 * active control, or to the form when none is active, and Enter and Escape reach the default and
 * cancel buttons through DialogKey. Page controls call EnsureFocusUsable when a page is hidden,
 * and ShowModal hands the form to the current desktop.
 */
#include "toolkit/form.h"

#include "toolkit/desktop.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

// Every windowed control under `parent` in tab order (depth first through containers), whether
// or not it can take the focus now.
void AppendWindowed(const TWinControl& parent, std::vector<TWinControl*>* list) {
  for (TControl* control : parent.Controls()) {
    auto* win = dynamic_cast<TWinControl*>(control);
    if (win == nullptr) continue;
    list->push_back(win);
    AppendWindowed(*win, list);
  }
}

bool TakesTab(const TWinControl& control) { return control.TabStop() && control.CanFocus(); }

// The character a key produces, 0 for keys that produce none.
char KeyChar(WORD key, TShiftState shift) {
  // Ctrl and Alt combinations produce no character. Letter key codes are the upper-case ASCII
  // letters, so adding 32 gives lower case; for example, 'A' without Shift gives 'a'. Punctuation
  // and other keys give 0.
  if (shift & (kCtrlKey | kAltKey)) return 0;
  if (key == VK_RETURN || key == VK_TAB || key == VK_ESCAPE) return static_cast<char>(key);
  if (key == ' ' || (key >= '0' && key <= '9')) return static_cast<char>(key);
  if (key >= 'A' && key <= 'Z') return static_cast<char>((shift & kShiftKey) ? key : key + 32);
  return 0;
}

// The first button under `parent` (depth first) for which `pick` holds and that can be clicked.
TButton* FindButton(const TWinControl& parent, bool (TButton::*pick)() const) {
  for (TControl* control : parent.Controls()) {
    auto* button = dynamic_cast<TButton*>(control);
    // A matching button must itself be clickable. Any windowed control, including a non-matching
    // button, is still searched for buttons inside it.
    if (button != nullptr && (button->*pick)() && button->CanFocus()) return button;
    auto* win = dynamic_cast<TWinControl*>(control);
    if (win == nullptr) continue;
    if (TButton* found = FindButton(*win, pick)) return found;
  }
  return nullptr;
}

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  SetBounds(0, 0, 640, 480);
}

TForm::~TForm() = default;

void TForm::AfterConstruction() {
  if (OnCreate) OnCreate(this);
}

bool TForm::FocusControl(TWinControl* control) {
  // Only controls on this form qualify. A control that is hidden only because its tab sheet is
  // inactive is made focusable by ShowPagesOf.
  if (control == nullptr || control->ParentForm() != this) return false;
  if (!control->CanFocus() && !ShowPagesOf(control)) return false;
  // Focusing the control that is already active and entered runs no handlers again.
  if (control == active_control_ && entered_ == control) return true;
  TWinControl* old = entered_;
  active_control_ = control;
  // entered_ is cleared before DoExit, so a FocusControl called from the exit handler does not run
  // the old control's exit a second time.
  entered_ = nullptr;
  if (old != nullptr) {
    old->DoExit();
    // The exit handler moved the focus somewhere else (a check putting it back): stop here.
    if (active_control_ != control) return false;
  }
  entered_ = control;
  control->DoEnter();
  return true;
}

bool TForm::ShowPagesOf(TWinControl* control) {
  if (!control->EnabledInTree()) return false;
  // The sheets to activate, innermost first; every other control on the way must be visible.
  std::vector<TTabSheet*> sheets;
  // Walks up to the form, which has no parent. For example, an edit on inactive sheet B, inside
  // inactive sheet A of an outer page control, collects [B, A]; the reverse loop then activates A
  // before B.
  for (TControl* c = control; c->Parent() != nullptr; c = c->Parent()) {
    if (!c->Visible()) return false;
    auto* sheet = dynamic_cast<TTabSheet*>(c);
    if (sheet == nullptr || sheet->PageControl() == nullptr) continue;
    if (!sheet->TabVisible()) return false;
    if (sheet->PageControl()->ActivePage() != sheet) sheets.push_back(sheet);
  }
  if (sheets.empty()) return false;
  // Activating a page calls EnsureFocusUsable through PageLeft. This flag makes that call do
  // nothing, so the focus is not moved elsewhere mid-way.
  showing_pages_ = true;
  for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
    (*it)->PageControl()->SetActivePage(*it);
  }
  showing_pages_ = false;
  // Activating the pages is not enough on its own; the result is whether the control can take the
  // focus now.
  return control->CanFocus();
}

void TForm::EnsureFocusUsable() {
  TWinControl* old = active_control_;
  // There is nothing to do when no control is active, while ShowPagesOf is running, or when the
  // active control can still take the focus.
  if (old == nullptr || showing_pages_ || old->CanFocus()) return;
  std::vector<TWinControl*> all;
  AppendWindowed(*this, &all);
  int count = static_cast<int>(all.size());
  int start = 0;
  // The search starts just after the old control and wraps around. For example, with five controls
  // and the old one at index 2, it tries 3, 4, 0 and 1.
  for (int i = 0; i < count; ++i) {
    if (all[i] == old) start = i + 1;
  }
  for (int i = 0; i < count; ++i) {
    TWinControl* next = all[(start + i) % count];
    if (next != old && TakesTab(*next)) {
      FocusControl(next);
      return;
    }
  }
  // When no other control takes tab, the focus is dropped. The exit handler runs only if the old
  // control had been entered.
  active_control_ = nullptr;
  if (entered_ == old) {
    entered_ = nullptr;
    old->DoExit();
  }
}

// Called when a control is destroyed, so the form keeps no pointer to a dead control.
void TForm::ControlDestroyed(TWinControl* control) {
  if (active_control_ == control) active_control_ = nullptr;
  if (entered_ == control) entered_ = nullptr;
}

std::vector<TWinControl*> TForm::TabList() const {
  std::vector<TWinControl*> all;
  AppendWindowed(*this, &all);
  std::vector<TWinControl*> list;
  for (TWinControl* control : all) {
    if (TakesTab(*control)) list.push_back(control);
  }
  return list;
}

void TForm::SelectNext(bool forward) {
  std::vector<TWinControl*> list = TabList();
  if (list.empty()) return;
  int count = static_cast<int>(list.size());
  int current = -1;
  for (int i = 0; i < count; ++i) {
    if (list[i] == active_control_) current = i;
  }
  int next;
  if (current < 0) {
    // With nothing focused, forward starts at the first entry and backward at the last.
    next = forward ? 0 : count - 1;
  } else {
    // Stepping by count-1 modulo count moves back one place; for example, from entry 0 of 4 it
    // goes to entry 3.
    next = (current + (forward ? 1 : count - 1)) % count;
  }
  FocusControl(list[next]);
}

void TForm::SendKey(WORD key, TShiftState shift) {
  TWinControl* target = active_control_ != nullptr ? active_control_ : this;
  char ch = KeyChar(key, shift);
  WORD down = key;
  target->KeyDown(down, shift);
  // A KeyDown handler can set down to 0 to swallow the key, and then no KeyPress follows. Keys
  // that make no character also skip KeyPress.
  if (down != 0 && ch != 0) {
    // The character goes to whichever control holds the focus after the key went down.
    target = active_control_ != nullptr ? active_control_ : this;
    target->KeyPress(ch);
  }
  WORD up = key;
  // KeyUp goes to whichever control has the focus now, which handlers may have changed again.
  target = active_control_ != nullptr ? active_control_ : this;
  target->KeyUp(up, shift);
}

void TForm::DialogKey(char& key) {
  TButton* button = nullptr;
  if (key == '\r') {
    // Enter on a focused button clicks that button. Otherwise it clicks the first default button.
    button = dynamic_cast<TButton*>(active_control_);
    if (button == nullptr) button = FindButton(*this, &TButton::Default);
  } else if (key == '\x1b') {
    button = FindButton(*this, &TButton::Cancel);
  }
  // Setting key to 0 marks the key as used. The CanFocus check also covers the focused-button
  // case, which FindButton did not check.
  if (button == nullptr || !button->CanFocus()) return;
  key = 0;
  button->Click();
}

void TForm::SendChar(char key) {
  TWinControl* target = active_control_ != nullptr ? active_control_ : this;
  target->KeyPress(key);
}

void TForm::DefaultKeyDown(WORD& key, TShiftState shift) {
  if (key != VK_TAB) return;
  // Shift+Tab moves backward. Setting key to 0 stops further handling of the Tab.
  SelectNext((shift & kShiftKey) == 0);
  key = 0;
}

void TForm::Show() {
  if (Visible()) return;
  SetVisible(true);
  if (OnShow) OnShow(this);
  // On the first show without a focus, the first control that takes tab gets it. This runs after
  // OnShow, so that handler can focus a different control first.
  if (active_control_ == nullptr) {
    std::vector<TWinControl*> list = TabList();
    if (!list.empty()) FocusControl(list.front());
  }
}

void TForm::Hide() {
  if (!Visible()) return;
  SetVisible(false);
  if (OnHide) OnHide(this);
}

bool TForm::CloseQuery() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(this, can_close);
  return can_close;
}

void TForm::Close() {
  if (!CloseQuery()) return;
  // A modal form is not hidden here. A result is set so the desktop's modal loop can end, and a
  // result set earlier is kept.
  if (modal_) {
    if (modal_result_ == mrNone) modal_result_ = mrCancel;
    return;
  }
  TCloseAction action = TCloseAction::caHide;
  // The handler may set caNone to keep the form showing. Any other action hides the form.
  if (OnClose) OnClose(this, action);
  if (action != TCloseAction::caNone) Hide();
}

int TForm::ShowModal() {
  modal_ = true;
  modal_result_ = mrNone;
  Show();
  int result = mrCancel;
  try {
    result = Desktop().ShowModal(this);
  } catch (...) {
    modal_ = false;
    Hide();
    throw;
  }
  modal_ = false;
  Hide();
  // The result is stored so ModalResult reports it after the form closes.
  modal_result_ = result;
  return result;
}

LRESULT TForm::Perform(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_KEYDOWN:
      SendKey(static_cast<WORD>(w));
      return 0;
    case WM_CHAR:
      SendChar(static_cast<char>(w));
      return 0;
    case WM_SIZE:
      // The low word of l is the new width and the high word is the new height. The position does
      // not change.
      SetBounds(Left(), Top(), static_cast<int>(l & 0xFFFF), static_cast<int>((l >> 16) & 0xFFFF));
      return 0;
    default:
      return TWinControl::Perform(message, w, l);
  }
}

std::string TForm::DescribeState() const {
  std::string state;
  if (active_control_ != nullptr) state += " ActiveControl=" + active_control_->Name();
  if (help_context_ != 0) state += " HelpContext=" + std::to_string(help_context_);
  if (!Visible()) state += " Visible=0";
  if (!Enabled()) state += " Enabled=0";
  return state;
}

void TForm::Resized() {
  if (OnResize) OnResize(this);
}

bool PressControl(TControl& control) {
  if (!control.Showing() || !control.EnabledInTree()) return false;
  // The mouse going down on a focus-taking control moves the focus there first.
  auto* window = dynamic_cast<TWinControl*>(&control);
  // Non-windowed controls, and controls that do not take tab, skip the focus step.
  if (window != nullptr && TakesTab(*window)) {
    TForm* form = window->ParentForm();
    form->FocusControl(window);
    // If focusing was refused or a handler moved the focus elsewhere, no click happens.
    if (form->ActiveControl() != window) return false;
    // A handler on the way may have disabled or hidden the control.
    if (!control.Showing() || !control.EnabledInTree()) return false;
  }
  // A click is simulated as a button press followed by its release.
  control.Perform(WM_LBUTTONDOWN, 0, 0);
  control.Perform(WM_LBUTTONUP, 0, 0);
  return true;
}

TApplication& Application() {
  static TApplication application;
  return application;
}
