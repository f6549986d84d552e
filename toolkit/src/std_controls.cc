/*
 * Implements how the standard edit, memo, combo box, button, list box, up-down and date picker
 * controls respond to a person's typing, clicks and keys, and which property writes and state
 * descriptions they handle. Input from the person is checked with EnabledInTree, and for edits
 * also with read-only, and edits pass typed text through FilterTyped before SetText. Program
 * writes call the setters directly and skip those checks. Each SetTextProperty handles its own
 * property names and passes the rest to its base class. Each DescribeState puts its own fields
 * before the base class's text.
 */
#include "toolkit/std_controls.h"

#include "toolkit/form.h"

namespace {

// Bytes 0x81 to 0xFE start a two-byte character, and TypeText keeps such a byte together with the
// byte after it.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Builds a fragment with a leading space, for example Quoted("Text", "ab") gives  Text='ab'.
std::string Quoted(const std::string& name, const std::string& value) {
  return " " + name + "='" + value + "'";
}

}  // namespace

// --- edits ---

void TCustomEdit::SetText(const std::string& text) {
  // Writing the text the edit already holds changes nothing and fires no OnChange.
  if (text == text_) return;
  text_ = text;
  if (OnChange) OnChange(this);
}

// Appends the filtered input and stops at the first character that would push the text past
// max_length_, where 0 or less means no limit. A two-byte character is added whole or not at all.
// Example: max length 5, text "abc", typed "d" then a two-byte pair. The 'd' makes 4 bytes, the
// pair would make 6, so the result is "abcd".
void TCustomEdit::TypeText(const std::string& typed) {
  if (read_only_ || !EnabledInTree()) return;
  std::string text = FilterTyped(typed);
  std::string result = text_;
  size_t i = 0;
  while (i < text.size()) {
    // A lead byte counts as two bytes only when another byte follows it. A lead byte at the very
    // end is taken alone.
    size_t width = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (max_length_ > 0 && result.size() + width > static_cast<size_t>(max_length_)) break;
    result.append(text, i, width);
    i += width;
  }
  // SetText runs once for the whole input, so OnChange fires at most once, and not at all when
  // nothing was kept.
  SetText(result);
}

void TCustomEdit::DblClick() {
  if (EnabledInTree() && OnDblClick) OnDblClick(this);
}

// Keys below 0x20, such as Enter or Backspace, are not typed. Every other key goes through
// TypeText, with its filtering and length limit.
void TCustomEdit::DefaultKeyPress(char& key) {
  if (static_cast<unsigned char>(key) >= 0x20) TypeText(std::string(1, key));
}

// A Text property write goes through SetText. It fires OnChange but skips filtering, the read-only
// check and the length limit.
bool TCustomEdit::SetTextProperty(const std::string& property, const std::string& value) {
  if (property == "Text") {
    SetText(value);
    return true;
  }
  return TWinControl::SetTextProperty(property, value);
}

// Gives for example " Text='ab' ReadOnly=1", followed by the base control's state.
std::string TCustomEdit::DescribeState() const {
  std::string state = Quoted("Text", text_);
  if (read_only_) state += " ReadOnly=1";
  return state + TWinControl::DescribeState();
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether the person may type `c` into an edit of `type` that already holds `text`.
bool AcceptsChar(TTextType type, const std::string& text, char c) {
  switch (type) {
    case TTextType::ttDate:
    case TTextType::ttAllDigit:
    case TTextType::ttMobilePhone:
      return IsDigit(c);
    case TTextType::ttCurrency:
      // `text` is the current text plus what this same input has already kept, so a minus is only
      // accepted as the very first character.
      if (c == '-') return text.empty();
      // Only one decimal point is allowed, while commas may appear any number of times.
      return IsDigit(c) || c == ',' || (c == '.' && text.find('.') == std::string::npos);
    case TTextType::ttRate:
      return IsDigit(c) || (c == '.' && text.find('.') == std::string::npos);
    case TTextType::ttAccountNo:
      return IsDigit(c) || IsLetter(c) || c == '-';
    case TTextType::ttTelephone:
      return IsDigit(c) || std::string("-()+ ,").find(c) != std::string::npos;
    case TTextType::ttEmail:
      // Only characters from '!' to '~' pass. Spaces, control bytes and every byte of a two-byte
      // character are refused.
      return c > ' ' && c <= '~';
    default:
      return true;
  }
}

}  // namespace

// Edits of type ttNormal, ttBankName and ttName take the input unchanged. Every other type keeps
// each byte that AcceptsChar allows, judged against the current text plus the bytes kept so far.
// Example: ttCurrency, empty text, typed "-1.2.". The '-' comes first so it is kept, then '1' and
// '.', the second '.' is refused, and the result is "-1.2".
std::string TOvEdit::FilterTyped(const std::string& typed) const {
  if (text_type_ == TTextType::ttNormal || text_type_ == TTextType::ttBankName ||
      text_type_ == TTextType::ttName) {
    return typed;
  }
  // Every restricted type is single-byte: a double-byte character is refused whole.
  std::string accepted;
  for (char c : typed) {
    if (AcceptsChar(text_type_, Text() + accepted, c)) accepted += c;
  }
  return accepted;
}

// TipMsg is only stored here. Every other property name goes to TEdit's handling.
bool TOvEdit::SetTextProperty(const std::string& property, const std::string& value) {
  if (property == "TipMsg") {
    tip_msg_ = value;
    return true;
  }
  return TEdit::SetTextProperty(property, value);
}

// Splits the text only on CR LF. Empty text gives no lines, and a trailing CR LF adds no empty
// last line. Example: "a\r\n\r\nb\r\n" gives "a", "", "b", and the loop stops when start reaches
// the length, 8.
std::vector<std::string> TCustomMemo::Lines() const {
  std::vector<std::string> lines;
  const std::string& text = Text();
  if (text.empty()) return lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
    if (start == text.size()) break;
  }
  return lines;
}

// Puts CR LF between lines, so SetLines(Lines()) gives back the text minus any trailing CR LF. An
// empty vector clears the text.
void TCustomMemo::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  SetText(text);
}

// Rebuilds the whole text through Lines and SetLines, so a trailing CR LF is dropped before the
// new line is joined. Example: "a\r\n" plus "b" gives "a\r\nb". OnChange fires at most once.
void TCustomMemo::AddLine(const std::string& line) {
  std::vector<std::string> lines = Lines();
  lines.push_back(line);
  SetLines(lines);
}

void TCustomMemo::DefaultKeyPress(char& key) {
  if (key == '\r') {
    // The memo keeps its Enter: it breaks the line and never reaches the default button.
    if (!ReadOnly() && EnabledInTree()) SetText(Text() + "\r\n");
    // The key is cleared even when the memo is read-only or disabled.
    key = 0;
    return;
  }
  TCustomEdit::DefaultKeyPress(key);
}

// --- combo boxes ---

void TCustomCombo::SetItems(const std::vector<std::string>& items) {
  // Replacing the items drops the selection index but keeps the displayed text.
  items_ = items;
  item_index_ = -1;
}

void TCustomCombo::ClearItems() {
  items_.clear();
  item_index_ = -1;
  // Unlike SetItems, clearing also empties the text.
  text_.clear();
}

void TCustomCombo::SetItemIndex(int index) {
  // An index outside the items clears both the selection and the text. No event fires from here.
  if (index < 0 || index >= static_cast<int>(items_.size())) {
    item_index_ = -1;
    text_.clear();
    return;
  }
  item_index_ = index;
  text_ = items_[index];
}

void TCustomCombo::SetText(const std::string& text) {
  text_ = text;
  // The text may be anything. The index follows the first item equal to it, or is -1 when none
  // matches.
  item_index_ = IndexOf(text);
}

int TCustomCombo::IndexOf(const std::string& item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    // Exact comparison; with duplicate items the first one wins.
    if (items_[i] == item) return static_cast<int>(i);
  }
  return -1;
}

void TCustomCombo::SelectItem(int index) {
  // The person's pick is ignored when the combo or an ancestor is disabled, or when the index is
  // out of range. Otherwise it fires OnChange and then OnSelect, even if that item was already
  // selected.
  if (!EnabledInTree() || index < 0 || index >= static_cast<int>(items_.size())) return;
  SetItemIndex(index);
  if (OnChange) OnChange(this);
  if (OnSelect) OnSelect(this);
}

bool TCustomCombo::SetTextProperty(const std::string& property, const std::string& value) {
  // A Text property write goes through SetText, which fires no event for a combo box.
  if (property == "Text") {
    SetText(value);
    return true;
  }
  return TWinControl::SetTextProperty(property, value);
}

std::string TCustomCombo::DescribeState() const {
  // Gives for example " Text='x' ItemIndex=0 Items=3", then the base state.
  return Quoted("Text", text_) + " ItemIndex=" + std::to_string(item_index_) +
         " Items=" + std::to_string(items_.size()) + TWinControl::DescribeState();
}

// --- buttons ---

TButton::TButton(TComponent* owner) : TWinControl(owner) { SetHeight(25); }

void TButton::Click() {
  // A button with a modal result hands it to its parent form first, if it has one, so the click
  // handling that follows runs with the form's modal result already set.
  if (modal_result_ != mrNone) {
    if (TForm* form = ParentForm()) form->SetModalResult(modal_result_);
  }
  TWinControl::Click();
}

// --- list box and up-down ---

void TOvListBox::SetItems(const std::vector<std::string>& items) {
  items_ = items;
  // Replacing the items drops the selection.
  item_index_ = -1;
}

void TOvListBox::DeleteItem(int index) {
  // Out-of-range indexes are ignored. The selection follows its item: deleting a row above it
  // moves it up by one, and deleting it clears it. Example: a, b, c with c selected at 2; deleting
  // 0 moves the selection to 1.
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  items_.erase(items_.begin() + index);
  if (item_index_ == index) {
    item_index_ = -1;
  } else if (item_index_ > index) {
    --item_index_;
  }
}

void TOvListBox::ClearItems() {
  items_.clear();
  item_index_ = -1;
}

void TOvListBox::SetItemIndex(int index) {
  // Any index outside the items becomes -1.
  item_index_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
}

void TOvListBox::ClickItem(int index) {
  if (!EnabledInTree()) return;
  // Unlike SetItemIndex alone, this fires the click, even for an out-of-range index that clears
  // the selection.
  SetItemIndex(index);
  Click();
}

std::string TOvListBox::DescribeState() const {
  return " ItemIndex=" + std::to_string(item_index_) + " Items=" + std::to_string(items_.size()) +
         TWinControl::DescribeState();
}

void TOvUpDown::SetRange(int min, int max) {
  min_ = min;
  // A maximum below the minimum is raised to it, and the current position is clamped into the new
  // range. Example: SetRange(10, 5) gives the range 10 to 10 and position 10.
  max_ = max < min ? min : max;
  SetPosition(position_);
}

void TOvUpDown::SetPosition(int value) {
  // Clamps into min_ to max_.
  position_ = value < min_ ? min_ : (value > max_ ? max_ : value);
}

void TOvUpDown::ClickButton(TUDBtnType button) {
  if (!EnabledInTree()) return;
  // btNext adds increment_ and any other button subtracts it. OnClick fires even when clamping
  // leaves the position unchanged.
  SetPosition(position_ + (button == TUDBtnType::btNext ? increment_ : -increment_));
  if (OnClick) OnClick(this, button);
}

std::string TOvUpDown::DescribeState() const {
  return " Position=" + std::to_string(position_) + TWinControl::DescribeState();
}

void TOvDateTimePicker::SetDate(const std::string& yyyymmdd) {
  // Storing the same date again fires no OnChange.
  if (yyyymmdd == date_) return;
  date_ = yyyymmdd;
  if (OnChange) OnChange(this);
}

std::string TOvDateTimePicker::DescribeState() const {
  // Checked=0 appears only when the picker is unchecked.
  return Quoted("Date", date_) + (checked_ ? "" : " Checked=0") + TWinControl::DescribeState();
}
