// The object model of the toolkit: components owned by their owner, controls parented in a tree,
// windowed controls that take the focus and keys.
//
// Everything runs on the user-interface thread; nothing here is locked. A component is owned by the
// component passed to its constructor (the form, usually) and deleted with it; its parent only
// places it. Properties are getter/setter pairs, events are public std::function members that may
// be empty.
#ifndef OV_TOOLKIT_COMPONENT_H_
#define OV_TOOLKIT_COMPONENT_H_

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#define OV_TK_API __attribute__((visibility("default")))

// Declares the class name and the class chain (root first) of a toolkit or form class.
#define OV_CLASS(Name, Parent)                                            \
 public:                                                                  \
  const char* ClassName() const override { return #Name; }                \
  void AppendClassChain(std::vector<std::string>* chain) const override { \
    Parent::AppendClassChain(chain);                                      \
    chain->push_back(#Name);                                              \
  }                                                                       \
                                                                          \
 private:

class TComponent;
class TControl;
class TWinControl;
class TForm;
class TOvPopupMenu;

typedef TComponent TObject;

// Shift keys held with a key event.
enum TShiftFlag : unsigned { kShiftKey = 1, kAltKey = 2, kCtrlKey = 4 };
typedef unsigned TShiftState;

typedef std::function<void(TObject* sender)> TNotifyEvent;
typedef std::function<void(TObject* sender, WORD& key, TShiftState shift)> TKeyEvent;
typedef std::function<void(TObject* sender, char& key)> TKeyPressEvent;

// Font character sets the forms use.
constexpr int kDefaultCharset = 1;
constexpr int kGb2312Charset = 134;
constexpr int kChineseBig5Charset = 136;

struct TFont {
  std::string name = "宋体";
  int size = 9;
  int charset = kDefaultCharset;
};

class OV_TK_API TComponent {
 public:
  // Owned by `owner` (may be null: the caller owns it).
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  virtual const char* ClassName() const { return "TComponent"; }
  // Class names from the root class to this object's class.
  virtual void AppendClassChain(std::vector<std::string>* chain) const;
  std::vector<std::string> ClassChain() const;
  bool InheritsFrom(const std::string& class_name) const;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  TComponent* Owner() const { return owner_; }
  // Display name of the control used in the form's messages (the "CtrlName" string).
  const std::string& CtrlName() const { return ctrl_name_; }
  void SetCtrlName(const std::string& value) { ctrl_name_ = value; }

  // Components owned by this one, in creation order.
  const std::vector<TComponent*>& Components() const { return components_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Finds an owned component by name, searching owned components' own components too; null when
  // absent.
  TComponent* FindComponent(const std::string& name) const;

  // Sets a text property by name ("Caption", "Hint", "Text", "HelpKeyword", "TipMsg",
  // "CtrlName"); false when this class has no such property.
  virtual bool SetTextProperty(const std::string& property, const std::string& value);
  // One-line state for DescribeTree ("Text='x' Enabled=0"); empty when nothing to say.
  virtual std::string DescribeState() const { return ""; }

 protected:
  // Deletes every owned component (newest first).
  void DestroyComponents();

 private:
  void RemoveComponent(TComponent* component);

  std::string name_;
  std::string ctrl_name_;
  int tag_ = 0;
  TComponent* owner_;
  std::vector<TComponent*> components_;
};

class OV_TK_API TControl : public TComponent {
  OV_CLASS(TControl, TComponent)

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  // Places the control in `parent` (null removes it from its parent).
  virtual void SetParent(TWinControl* parent);
  // The form this control sits on (through its parents), or null.
  TForm* ParentForm() const;

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& caption) { caption_ = caption; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool Enabled() const { return enabled_; }
  // Disabling the control that holds the focus (or a container of it) moves the focus on, as
  // TForm::EnsureFocusUsable tells.
  virtual void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  // Hiding the control that holds the focus (or a container of it) moves the focus on.
  virtual void SetVisible(bool visible);
  // Visible with every parent below the top-level window visible.
  bool Showing() const;
  // Enabled with every parent enabled.
  bool EnabledInTree() const;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
  void SetTop(int value) { SetBounds(left_, value, width_, height_); }
  void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
  void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
  virtual void SetBounds(int left, int top, int width, int height);

  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  bool ParentFont() const { return parent_font_; }
  void SetParentFont(bool value);

  const std::string& HelpKeyword() const { return help_keyword_; }
  void SetHelpKeyword(const std::string& value) { help_keyword_ = value; }

  // The menu a right click on the control shows; null for none. Not owned: the menu belongs to
  // its owner (usually the form, as the control does).
  TOvPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TOvPopupMenu* menu) { popup_menu_ = menu; }

  // Runs the control's click behaviour (OnClick for most controls).
  virtual void Click();
  // Delivers a window message to the control (no window needed); 513 then 514 press the control.
  virtual LRESULT Perform(UINT message, WPARAM w, LPARAM l);

  TNotifyEvent OnClick;
  TNotifyEvent OnResize;

  bool SetTextProperty(const std::string& property, const std::string& value) override;
  std::string DescribeState() const override;

 protected:
  // Notification that the control's size changed.
  virtual void Resized() {}
  // Whether this control itself is shown (its parents aside).
  virtual bool SelfShowing() const { return visible_; }
  // Tells the form that the focused control may no longer take the focus.
  void FocusMayBeLost();

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  TOvPopupMenu* popup_menu_ = nullptr;
  std::string caption_;
  std::string hint_;
  std::string help_keyword_;
  bool enabled_ = true;
  bool visible_ = true;
  bool pressed_ = false;
  int left_ = 0;
  int top_ = 0;
  int width_ = 75;
  int height_ = 21;
  TFont font_;
  bool parent_font_ = true;
};

// A control that can hold the focus, receive keys and own a window handle.
class OV_TK_API TWinControl : public TControl {
  OV_CLASS(TWinControl, TControl)

 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // Child controls in insertion order.
  const std::vector<TControl*>& Controls() const { return controls_; }
  int ControlCount() const { return static_cast<int>(controls_.size()); }

  int TabOrder() const;
  // Moves the control to `order` among its siblings' tab orders.
  void SetTabOrder(int order);
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool value) { tab_stop_ = value; }

  // True when the control can take the focus now (showing, enabled, on a form).
  virtual bool CanFocus() const;
  // Moves the focus of the form to this control (see TForm::FocusControl).
  void SetFocus();
  bool Focused() const;

  // The window handle, created on first use through the platform layer; messages sent to it
  // reach Perform.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }

  // A key as the person types it: the form (key preview) then this control see KeyDown, then for
  // a character key KeyPress, then the default handling of the control; KeyUp when it is let go.
  // An Enter or Escape character nobody consumed goes to the form's dialog keys
  // (TForm::DialogKey: default and cancel buttons).
  void KeyDown(WORD& key, TShiftState shift);
  void KeyPress(char& key);
  void KeyUp(WORD& key, TShiftState shift);

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

  LRESULT Perform(UINT message, WPARAM w, LPARAM l) override;

 protected:
  friend class TControl;
  friend class TForm;
  // Default handling of a key nobody consumed.
  // Tab moves the focus to the next control (Shift+Tab back).
  virtual void DefaultKeyDown(WORD& key, TShiftState shift);
  virtual void DefaultKeyPress(char& /*key*/) {}
  // Runs the class's own reaction to receiving or losing the focus, then the event.
  virtual void DoEnter();
  virtual void DoExit();
  void DestroyHandle();

 private:
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  std::vector<TControl*> controls_;
  bool tab_stop_ = true;
  HWND handle_ = nullptr;
};

// Finds a descendant control (through the parent tree) by name; null when absent.
OV_TK_API TControl* FindChildControl(const TWinControl& root, const std::string& name);

#endif  // OV_TOOLKIT_COMPONENT_H_
