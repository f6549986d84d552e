// The standard controls of the forms: edits, memos, combo boxes, buttons, labels, group boxes,
// panels, the status bar and the date picker; check boxes, radio buttons and radio groups come
// with it from button_control.h.
//
// Setting Text programmatically fires OnChange as the platform's edit does; setting ItemIndex does
// not. The "user" operations (TypeText, SelectItem, Click) act as a person would: they respect
// Enabled/ReadOnly and fire the events a person's action fires.
#ifndef OV_TOOLKIT_STD_CONTROLS_H_
#define OV_TOOLKIT_STD_CONTROLS_H_

#include <string>
#include <vector>

#include "toolkit/button_control.h"
#include "toolkit/component.h"

// Base of every edit: a single text with a change event.
class OV_TK_API TCustomEdit : public TWinControl {
  OV_CLASS(TCustomEdit, TWinControl)

 public:
  explicit TCustomEdit(TComponent* owner) : TWinControl(owner) {}

  const std::string& Text() const { return text_; }
  // Replaces the text; fires OnChange when it differs. MaxLength does not cut program writes.
  void SetText(const std::string& text);
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int value) { max_length_ = value; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool value) { read_only_ = value; }
  // Typing by the person: appends `text` (bytes beyond MaxLength are dropped, never half a
  // double-byte character); ignored when read-only or disabled. Fires OnChange.
  void TypeText(const std::string& text);
  void Clear() { SetText(""); }
  // The person double-clicks into the edit: fires OnDblClick; ignored when disabled.
  void DblClick();

  TNotifyEvent OnChange;
  TNotifyEvent OnDblClick;

  bool SetTextProperty(const std::string& property, const std::string& value) override;
  std::string DescribeState() const override;

 protected:
  // A typed character goes into the text.
  void DefaultKeyPress(char& key) override;
  // The part of `typed` the edit accepts from the person; all of it by default.
  virtual std::string FilterTyped(const std::string& typed) const { return typed; }

 private:
  std::string text_;
  int max_length_ = 0;
  bool read_only_ = false;
};

class OV_TK_API TEdit : public TCustomEdit {
  OV_CLASS(TEdit, TCustomEdit)
 public:
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

// What an edit of the host's package lets the person type (program writes are never filtered).
enum class TTextType {
  ttNormal,       // anything
  ttDate,         // digits ("yyyymmdd")
  ttCurrency,     // digits, one ".", "," and a leading "-"
  ttRate,         // digits and one "."
  ttAllDigit,     // digits
  ttAccountNo,    // digits, letters and "-"
  ttBankName,     // anything
  ttName,         // anything
  ttTelephone,    // digits, "-", "(", ")", "+", blank and ","
  ttEmail,        // printable ASCII without blanks
  ttMobilePhone,  // digits
};

class OV_TK_API TOvEdit : public TEdit {
  OV_CLASS(TOvEdit, TEdit)
 public:
  explicit TOvEdit(TComponent* owner) : TEdit(owner) {}
  // Tip shown by the toolkit's edit when the field is wrong.
  const std::string& TipMsg() const { return tip_msg_; }
  void SetTipMsg(const std::string& value) { tip_msg_ = value; }
  TTextType TextType() const { return text_type_; }
  void SetTextType(TTextType value) { text_type_ = value; }
  bool SetTextProperty(const std::string& property, const std::string& value) override;

 protected:
  // Keeps only what the text type lets the person type, as the edit ignores other keystrokes.
  std::string FilterTyped(const std::string& typed) const override;

 private:
  std::string tip_msg_;
  TTextType text_type_ = TTextType::ttNormal;
};

// Multi-line text; lines are joined with CR LF in Text(). Enter typed into it breaks the line.
class OV_TK_API TCustomMemo : public TCustomEdit {
  OV_CLASS(TCustomMemo, TCustomEdit)
 public:
  explicit TCustomMemo(TComponent* owner) : TCustomEdit(owner) {}
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  void AddLine(const std::string& line);

 protected:
  void DefaultKeyPress(char& key) override;
};

class OV_TK_API TMemo : public TCustomMemo {
  OV_CLASS(TMemo, TCustomMemo)
 public:
  explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};
class OV_TK_API TOvMemo : public TMemo {
  OV_CLASS(TOvMemo, TMemo)
 public:
  explicit TOvMemo(TComponent* owner) : TMemo(owner) {}
};
class OV_TK_API TRichEdit : public TCustomMemo {
  OV_CLASS(TRichEdit, TCustomMemo)
 public:
  explicit TRichEdit(TComponent* owner) : TCustomMemo(owner) {}
};
class OV_TK_API TOvRichEdit : public TRichEdit {
  OV_CLASS(TOvRichEdit, TRichEdit)
 public:
  explicit TOvRichEdit(TComponent* owner) : TRichEdit(owner) {}
};

// A list of texts with one selected index (-1: none) and an edit text.
class OV_TK_API TCustomCombo : public TWinControl {
  OV_CLASS(TCustomCombo, TWinControl)

 public:
  explicit TCustomCombo(TComponent* owner) : TWinControl(owner) {}

  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(const std::vector<std::string>& items);
  void AddItem(const std::string& item) { items_.push_back(item); }
  void ClearItems();
  int ItemIndex() const { return item_index_; }
  // Selects an item without firing OnChange (out of range gives -1); the text follows.
  void SetItemIndex(int index);
  const std::string& Text() const { return text_; }
  // Sets the edit text; the index follows the first equal item (or -1). Fires no event.
  void SetText(const std::string& text);
  int IndexOf(const std::string& item) const;
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int value) { max_length_ = value; }
  // Whether the person may type a text of their own (csDropDown) or only pick (csDropDownList).
  bool DropDownList() const { return drop_down_list_; }
  void SetDropDownList(bool value) { drop_down_list_ = value; }
  // The person picks an item: selects it and fires OnChange (and OnSelect). Ignored when disabled.
  void SelectItem(int index);

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;

  bool SetTextProperty(const std::string& property, const std::string& value) override;
  std::string DescribeState() const override;

 private:
  std::vector<std::string> items_;
  int item_index_ = -1;
  std::string text_;
  int max_length_ = 0;
  bool drop_down_list_ = false;
};

class OV_TK_API TComboBox : public TCustomCombo {
  OV_CLASS(TComboBox, TCustomCombo)
 public:
  explicit TComboBox(TComponent* owner) : TCustomCombo(owner) {}
};
class OV_TK_API TOvComboBox : public TComboBox {
  OV_CLASS(TOvComboBox, TComboBox)
 public:
  explicit TOvComboBox(TComponent* owner) : TComboBox(owner) {}
};
// The extended combo box (items may carry images); not a TComboBox.
class OV_TK_API TOvComboBoxEx : public TCustomCombo {
  OV_CLASS(TOvComboBoxEx, TCustomCombo)
 public:
  explicit TOvComboBoxEx(TComponent* owner) : TCustomCombo(owner) {}
};

// Push buttons. Click runs OnClick and, on a modal form, sets the form's modal result.
class OV_TK_API TButton : public TWinControl {
  OV_CLASS(TButton, TWinControl)
 public:
  explicit TButton(TComponent* owner);
  bool Default() const { return default_; }
  void SetDefault(bool value) { default_ = value; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int value) { modal_result_ = value; }
  void Click() override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  int modal_result_ = 0;
};
class OV_TK_API TOvButton : public TButton {
  OV_CLASS(TOvButton, TButton)
 public:
  explicit TOvButton(TComponent* owner) : TButton(owner) {}
};
class OV_TK_API TOvBitBtn : public TButton {
  OV_CLASS(TOvBitBtn, TButton)
 public:
  explicit TOvBitBtn(TComponent* owner) : TButton(owner) {}
};
// A flat button that never takes the focus.
class OV_TK_API TOvSpeedButton : public TControl {
  OV_CLASS(TOvSpeedButton, TControl)
 public:
  explicit TOvSpeedButton(TComponent* owner) : TControl(owner) {}
  bool Down() const { return down_; }
  void SetDown(bool value) { down_ = value; }

 private:
  bool down_ = false;
};

// A list of texts with one selected index (-1: none).
class OV_TK_API TOvListBox : public TWinControl {
  OV_CLASS(TOvListBox, TWinControl)
 public:
  explicit TOvListBox(TComponent* owner) : TWinControl(owner) {}
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(const std::vector<std::string>& items);
  void AddItem(const std::string& item) { items_.push_back(item); }
  // Removes item `index` (the selection follows or clears); out of range does nothing.
  void DeleteItem(int index);
  void ClearItems();
  int ItemIndex() const { return item_index_; }
  // Selects an item without an event (out of range gives -1).
  void SetItemIndex(int index);
  // The person clicks item `index` (-1: below the items, clearing the selection); fires OnClick.
  // Ignored when disabled.
  void ClickItem(int index);
  TNotifyEvent OnDblClick;
  std::string DescribeState() const override;

 private:
  std::vector<std::string> items_;
  int item_index_ = -1;
};

// The arrow pair beside an edit: Position moves by Increment between Min and Max.
enum class TUDBtnType { btNext, btPrev };
typedef std::function<void(TObject* sender, TUDBtnType button)> TUDClickEvent;

class OV_TK_API TOvUpDown : public TWinControl {
  OV_CLASS(TOvUpDown, TWinControl)
 public:
  explicit TOvUpDown(TComponent* owner) : TWinControl(owner) { SetTabStop(false); }
  int Min() const { return min_; }
  int Max() const { return max_; }
  // Sets the range; Position is pulled inside it.
  void SetRange(int min, int max);
  int Position() const { return position_; }
  void SetPosition(int value);
  int Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }
  // The person clicks the upper (btNext) or lower (btPrev) arrow: Position moves within the
  // range, then OnClick runs (also at a limit). Ignored when disabled.
  void ClickButton(TUDBtnType button);
  TUDClickEvent OnClick;
  std::string DescribeState() const override;

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int increment_ = 1;
};

enum class TAlignment { kLeftJustify, kRightJustify, kCenter };

class OV_TK_API TOvLabel : public TControl {
  OV_CLASS(TOvLabel, TControl)
 public:
  explicit TOvLabel(TComponent* owner) : TControl(owner) {}
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  // A label marked to keep its alignment is left alone by form-wide alignment settings.
  bool RetainAlignment() const { return retain_alignment_; }
  void SetRetainAlignment(bool value) { retain_alignment_ = value; }
  TWinControl* FocusControl() const { return focus_control_; }
  void SetFocusControl(TWinControl* control) { focus_control_ = control; }

 private:
  TAlignment alignment_ = TAlignment::kLeftJustify;
  bool retain_alignment_ = false;
  TWinControl* focus_control_ = nullptr;
};

class OV_TK_API TOvGroupBox : public TWinControl {
  OV_CLASS(TOvGroupBox, TWinControl)
 public:
  explicit TOvGroupBox(TComponent* owner) : TWinControl(owner) { SetTabStop(false); }
};
class OV_TK_API TOvPanel : public TWinControl {
  OV_CLASS(TOvPanel, TWinControl)
 public:
  explicit TOvPanel(TComponent* owner) : TWinControl(owner) { SetTabStop(false); }
};

class OV_TK_API TOvStatusBar : public TWinControl {
  OV_CLASS(TOvStatusBar, TWinControl)
 public:
  explicit TOvStatusBar(TComponent* owner) : TWinControl(owner) { SetTabStop(false); }
  // Panel texts; SimpleText is shown when there are no panels.
  std::vector<std::string>& Panels() { return panels_; }
  const std::string& SimpleText() const { return simple_text_; }
  void SetSimpleText(const std::string& text) { simple_text_ = text; }

 private:
  std::vector<std::string> panels_;
  std::string simple_text_;
};

// Date picker: the date as "yyyymmdd"; with ShowCheckbox the date may be unchecked (no date).
class OV_TK_API TOvDateTimePicker : public TWinControl {
  OV_CLASS(TOvDateTimePicker, TWinControl)
 public:
  explicit TOvDateTimePicker(TComponent* owner) : TWinControl(owner) {}
  const std::string& Date() const { return date_; }
  // Sets the date; fires OnChange when it differs.
  void SetDate(const std::string& yyyymmdd);
  bool Checked() const { return checked_; }
  void SetChecked(bool value) { checked_ = value; }
  bool ShowCheckbox() const { return show_checkbox_; }
  void SetShowCheckbox(bool value) { show_checkbox_ = value; }
  TNotifyEvent OnChange;
  std::string DescribeState() const override;

 private:
  std::string date_;
  bool checked_ = true;
  bool show_checkbox_ = false;
};

#endif  // OV_TOOLKIT_STD_CONTROLS_H_
