// Forms: the top-level control that owns the controls of one window, keeps the focus and sees
// keys first when KeyPreview is on.
#ifndef OV_TOOLKIT_FORM_H_
#define OV_TOOLKIT_FORM_H_

#include <functional>
#include <string>
#include <vector>

#include "toolkit/component.h"

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TPosition { poDesigned, poScreenCenter, poDesktopCenter, poMainFormCenter };

typedef std::function<void(TObject* sender, TCloseAction& action)> TCloseEvent;
typedef std::function<void(TObject* sender, bool& can_close)> TCloseQueryEvent;

class OV_TK_API TForm : public TWinControl {
  OV_CLASS(TForm, TWinControl)

 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // Runs the form's creation event; called once right after construction (NewForm does it).
  virtual void AfterConstruction();

  // Control holding the focus, or null.
  TWinControl* ActiveControl() const { return active_control_; }
  // Moves the focus to `control` the way the platform does: ActiveControl becomes `control`
  // first, then the old control's OnExit runs (so it sees where the focus goes), then the new
  // control's OnEnter. When an OnExit handler moves the focus elsewhere, the move stops there.
  // A control on tab sheets that are not active gets its sheets activated first, outermost
  // first and without OnChanging/OnChange, as a program setting ActivePage does.
  // Returns false when `control` cannot take the focus (disabled, hidden, or on a sheet whose
  // tab is not visible); the pages are then left as they were.
  bool FocusControl(TWinControl* control);
  // When ActiveControl can no longer take the focus (it or a container was disabled or hidden,
  // its page was left), moves the focus to the next control in tab order that can take it, as
  // the Tab key would (OnExit then OnEnter); with none, the form is left without ActiveControl
  // and the old control's OnExit runs. Does nothing while the focus is usable.
  void EnsureFocusUsable();
  // Sets ActiveControl without running any event (designer default focus).
  void SetActiveControl(TWinControl* control) {
    active_control_ = control;
    entered_ = control;
  }
  // Focus-taking controls of the form in tab order (depth first through containers).
  std::vector<TWinControl*> TabList() const;
  // Moves the focus to the next (or previous) focus-taking control after ActiveControl, wrapping.
  void SelectNext(bool forward = true);

  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool value) { key_preview_ = value; }
  // A key typed into the form: delivered to ActiveControl (or the form itself without one) as
  // KeyDown, KeyPress for a key that gives a character, and KeyUp.
  void SendKey(WORD key, TShiftState shift = 0);
  // A character typed into the form (KeyPress only).
  void SendChar(char key);

  int HelpContext() const { return help_context_; }
  void SetHelpContext(int value) { help_context_ = value; }
  const std::string& HelpFile() const { return help_file_; }
  void SetHelpFile(const std::string& value) { help_file_ = value; }
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int value) { border_width_ = value; }
  // Border style as the platform numbers it (0 none .. 5 sizeable tool window); other values are
  // kept as given.
  int BorderStyle() const { return border_style_; }
  void SetBorderStyle(int value) { border_style_ = value; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition value) { position_ = value; }

  // Shows the form (OnShow runs on each hide-to-show change).
  void Show();
  void Hide();
  // Runs CloseQuery, then OnClose; a modal form ends its modal state instead of hiding.
  virtual void Close();
  // Whether the form agrees to be closed (OnCloseQuery; true without a handler).
  virtual bool CloseQuery();
  // Shows the form modally through the desktop; returns the modal result.
  int ShowModal();
  bool Modal() const { return modal_; }
  int ModalResult() const { return modal_result_; }
  // On a modal form a non-zero result ends the modal state.
  void SetModalResult(int value) { modal_result_ = value; }

  // Dialog keys, for an Enter or Escape character no control consumed: Enter clicks the focused
  // button, else the form's Default button; Escape clicks its Cancel button. Only a button that
  // can take the focus is clicked; key becomes 0 when one was.
  void DialogKey(char& key);

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  LRESULT Perform(UINT message, WPARAM w, LPARAM l) override;
  std::string DescribeState() const override;

 protected:
  void Resized() override;
  void DefaultKeyDown(WORD& key, TShiftState shift) override;

 private:
  friend class TWinControl;
  // A control of the form is going away: forget it as the focus.
  void ControlDestroyed(TWinControl* control);

  // Activates the tab sheets that hold `control` so that it shows; false (nothing changed) when
  // a sheet has no visible tab or something else keeps the control hidden or disabled.
  bool ShowPagesOf(TWinControl* control);

  TWinControl* active_control_ = nullptr;
  // Set while FocusControl switches pages: the switch must not move the focus by itself.
  bool showing_pages_ = false;
  // The control that last received OnEnter (it gets OnExit when the focus leaves).
  TWinControl* entered_ = nullptr;
  bool key_preview_ = false;
  int help_context_ = 0;
  std::string help_file_;
  int border_width_ = 0;
  int border_style_ = 2;
  TPosition position_ = TPosition::poDesigned;
  bool modal_ = false;
  int modal_result_ = mrNone;
  bool shown_before_ = false;
};

// Constructs a form and runs its creation (AfterConstruction). The caller owns the form unless
// it has an owner.
template <class T, class... Args>
T* NewForm(Args&&... args) {
  T* form = new T(std::forward<Args>(args)...);
  try {
    form->AfterConstruction();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

// Creates a control of class T named `name` on `parent` (a form or a container on it), owned by
// the parent's form so that it goes with the form, with `caption` when one is given.
template <class T>
T* AddControl(TWinControl* parent, const std::string& name, const std::string& caption = "") {
  TForm* form = parent->ParentForm();
  T* control = new T(form ? static_cast<TComponent*>(form) : static_cast<TComponent*>(parent));
  control->SetName(name);
  control->SetParent(parent);
  if (!caption.empty()) control->SetCaption(caption);
  return control;
}

// Presses `control` as a person with a mouse could: only when it shows (visible with every
// parent, on the active page of every page control) and is enabled in the tree. A control that
// takes the focus gets it first; when a check on leaving the old control keeps the focus there,
// the press is lost. Returns whether the control was pressed (its Click ran).
OV_TK_API bool PressControl(TControl& control);

// The process-wide application object: its window handle is the owner of the module's windows.
class OV_TK_API TApplication {
 public:
  HWND Handle() const { return handle_; }
  void SetHandle(HWND handle) { handle_ = handle; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

 private:
  HWND handle_ = nullptr;
  std::string title_;
};
OV_TK_API TApplication& Application();

#endif  // OV_TOOLKIT_FORM_H_
