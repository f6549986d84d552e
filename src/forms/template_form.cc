/*
 * Implements the form template. The constructor wires the form's events through Guarded, so an
 * error they raise becomes an error box. FormCreate starts OLE and applies the localised strings,
 * font charset, button height and label alignment. The key handlers turn F1, Enter and Tab into
 * host messages or focus moves. The closing flag decides whether Close closes the form itself or
 * goes to CloseCallback or the host. Geometry is read before the creation event and written by
 * TTemplateFrm's destructor when the setting is 2. TTemplateFrm defers InitForm to a timer that
 * each show arms and that stops itself after one firing.
 */
#include "forms/template_form.h"

#include <cmath>
#include <cstdlib>
#include <exception>

#include "base/ov_exception.h"
#include "base/registry_text.h"
#include "crypto/base64.h"
#include "forms/open_forms.h"
#include "hostlink/common.h"
#include "hostlink/host_window.h"
#include "hostlink/log.h"
#include "hostlink/sys_command.h"
#include "resources/localize.h"
#include "resources/resource_service.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

namespace {

// Root of the per-form geometry keys; GeometryKey appends the Base64 text of the help context.
constexpr char kGeometryRoot[] = "SOFTWARE\\KVR\\Orvane\\Temp\\";
// Value names in the order SaveGeometry writes them and RestoreGeometry reads them: index 0 width,
// 1 height, 2 left, 3 top.
const char* const kGeometryValues[] = {"WIDTH", "HEIGHT", "LEFT", "TOP"};

// Sends a notification to the host main window; a failing context read is logged, not raised,
// because it comes from an event handler.
void NotifyHost(UINT message, WPARAM w, LPARAM l) {
  try {
    // HostMainWindow is the call that can raise EOvException here.
    SendMessageA(HostMainWindow(), message, w, l);
  } catch (const EOvException& e) {
    LogError("TBaseTemplateFrm", e.Message());
  }
}

// Memos and rich edits keep Enter for themselves (a line break).
bool KeepsEnter(const TWinControl* control) {
  // A null control makes both casts null, so it counts as not keeping Enter.
  return dynamic_cast<const TOvMemo*>(control) != nullptr ||
         dynamic_cast<const TOvRichEdit*>(control) != nullptr;
}

// Controls for which the press that Enter simulates is the whole meaning of the key.
bool ConsumesPress(const TWinControl* control) {
  return dynamic_cast<const TButton*>(control) != nullptr ||
         dynamic_cast<const TOvCheckBox*>(control) != nullptr ||
         dynamic_cast<const TOvRadioButton*>(control) != nullptr;
}

int FontCharsetOf(int code_page) {
  // Code pages 936 and 437 both give the GB2312 font charset, and 950 gives Big5. Any other code
  // page raises, for example 1252 gives "Unsupported charset:1252", which FormCreate reports.
  if (code_page == 936 || code_page == 437) return kGb2312Charset;
  if (code_page == 950) return kChineseBig5Charset;
  throw EOvException("Unsupported charset:" + std::to_string(code_page));
}

// Recurses through owned components rather than parented ones, so a control gets the charset
// however deep its owner chain is.
void ApplyCharset(TComponent* component, int charset) {
  if (auto* control = dynamic_cast<TControl*>(component)) {
    control->SetParentFont(true);
    control->Font().charset = charset;
  }
  for (TComponent* owned : component->Components()) ApplyCharset(owned, charset);
}

// Depth first, each component before the ones it owns; the root itself is not visited.
void VisitComponents(TComponent* component, const std::function<void(TComponent*)>& visit) {
  for (TComponent* owned : component->Components()) {
    visit(owned);
    VisitComponents(owned, visit);
  }
}

// Exit-checked controls: edits, rich edits and plain combo boxes (not memos, not extended combos).
bool IsExitChecked(const TControl* control) {
  // The casts also match classes derived from these.
  return dynamic_cast<const TEdit*>(control) != nullptr ||
         dynamic_cast<const TRichEdit*>(control) != nullptr ||
         dynamic_cast<const TComboBox*>(control) != nullptr;
}

// Strips the thousands separators and then parses, so "1,000.00" becomes 1000.0. Text that does
// not start with a number gives 0 and sorts with the zeros.
double NumberOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c != ',') digits += c;
  }
  return std::strtod(digits.c_str(), nullptr);
}

}  // namespace

// --- TBaseTemplateFrm ---

TBaseTemplateFrm::TBaseTemplateFrm(TComponent* owner) : TForm(owner) {
  SetKeyPreview(true);
  SetPosition(TPosition::poScreenCenter);
  // A failing read only logs, and construction goes on without a help file.
  try {
    SetHelpFile(SysCommand::ReadText("SYS:LOCALFILE:CSHELP"));
  } catch (const EOvException& e) {
    LogError("TBaseTemplateFrm", e.Message());
  }
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  // A form that cannot be created raises to whoever creates it; later events are guarded.
  OnShow = Guarded(&TBaseTemplateFrm::FormShow);
  OnKeyDown = Guarded(&TBaseTemplateFrm::FormKeyDown);
  OnKeyPress = Guarded(&TBaseTemplateFrm::FormKeyPress);
}

// Catches in order: the module's exception shows its Message, a standard exception shows its
// what() text, and anything else shows a fixed text. Nothing leaves this method.
void TBaseTemplateFrm::RunGuarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const EOvException& e) {
    ShowError(e.Message());
  } catch (const std::exception& e) {
    ShowError(e.what());
  } catch (...) {
    ShowError("未知错误");
  }
}

void TBaseTemplateFrm::ShowError(const std::string& text) {
  Common::ShowMessageText(text, "", Common::MessageKind::kError);
}

void TBaseTemplateFrm::EnterAmountField(TCustomEdit* field) {
  field->SetMaxLength(kAmountEditMaxLength);
  field->SetText(PrepareAmountField(field->Text()));
}

bool TBaseTemplateFrm::ApplyFieldCheck(const FieldCheck& check, TCustomEdit* field) {
  if (field->Text() != check.text) field->SetText(check.text);
  // The flag is set on every call and cleared when the text is accepted, so it always reflects the
  // latest check only.
  SetInputError(!check.Accepted());
  if (check.Accepted()) return true;
  Common::ShowMessageCode(check.message, "", Common::MessageKind::kError);
  field->SetFocus();
  return false;
}

// FormDestroy releases OLE before the form leaves OpenForms. Remove ignores a form that
// OpenForms::Destroy has already erased.
TBaseTemplateFrm::~TBaseTemplateFrm() {
  FormDestroy(this);
  OpenForms::Remove(this);
}

// Runs after every constructor in the chain, so a geometry setting made in a derived constructor
// already counts. Restoring before the base call places the form before its creation event runs.
void TBaseTemplateFrm::AfterConstruction() {
  RestoreGeometry();
  TForm::AfterConstruction();
}

void TBaseTemplateFrm::FormCreate(TObject*) {
  // OleUninitialize in FormDestroy balances only a successful call, meaning a non-negative
  // HRESULT.
  ole_initialised_ = OleInitialize(nullptr) >= 0;
  // A string failure is shown but does not stop creation, so the form opens with its design
  // strings.
  try {
    SetComponentsStrings();
  } catch (const std::exception& e) {
    Common::ShowMessageText(
        std::string(ClassName()) + "::FormCreate::SetComponentsStrings() failed with message:\r\n" +
            e.what() + "\r\nPlease use StrHarvest to collect the string resources!",
        "", Common::MessageKind::kError);
  }
  ApplyLabelAlignment();
}

void TBaseTemplateFrm::SetComponentsStrings() {
  // The charset comes first, so an unsupported code page raises before any string is applied.
  int charset = FontCharsetOf(GetCurrentCharset());
  ApplyCharset(this, charset);
  Font().charset = charset;

  // Ancestors first, so that a form's own strings override what its template says.
  std::vector<std::string> chain = ClassChain();
  // from_template turns on at TBaseTemplateFrm and stays on, so classes above the template in the
  // chain are skipped.
  bool from_template = false;
  for (const std::string& form_class : chain) {
    if (form_class == "TBaseTemplateFrm") from_template = true;
    if (!from_template) continue;
    for (const ControlString& entry : LoadControlStrings(form_class)) {
      TComponent* target = nullptr;
      // An empty control name, the form's name or the class name addresses the form itself, for
      // example for its caption.
      if (entry.control.empty() || entry.control == Name() || entry.control == form_class) {
        target = this;
      } else {
        target = FindComponent(entry.control);
      }
      // Strings of controls this form does not have (an ancestor's or a removed one) are ignored.
      if (target == nullptr) continue;
      // A property the target cannot take ends the whole pass, leaving later strings and the
      // button scaling unapplied.
      if (!target->SetTextProperty(entry.property, entry.content)) {
        throw EOvException("Control " + entry.control + " property " + entry.property +
                           " set failed.");
      }
    }
  }

  // Screen scaling: the host gives the scale factor of its display.
  int button_height = static_cast<int>(std::floor(20 * SysCommand::ReadReal("SYS:BASE:DPI")));
  VisitComponents(this, [button_height](TComponent* component) {
    if (dynamic_cast<TButton*>(component) != nullptr ||
        dynamic_cast<TOvSpeedButton*>(component) != nullptr) {
      static_cast<TControl*>(component)->SetHeight(button_height);
    }
  });
}

void TBaseTemplateFrm::ApplyLabelAlignment() {
  int align;
  // A failing read logs and leaves every label as designed.
  try {
    align = SysCommand::ReadInt("SYS:BASE:ALIGN");
  } catch (const EOvException& e) {
    LogError("TBaseTemplateFrm", e.Message());
    return;
  }
  TAlignment alignment;
  switch (align) {
    case 0:
      alignment = TAlignment::kCenter;
      break;
    case 1:
      alignment = TAlignment::kLeftJustify;
      break;
    case 2:
      alignment = TAlignment::kRightJustify;
      break;
    // Values other than 0, 1 and 2 leave the design alignment, for example 3.
    default:
      return;
  }
  VisitComponents(this, [alignment](TComponent* component) {
    auto* label = dynamic_cast<TOvLabel*>(component);
    if (label != nullptr && !label->RetainAlignment()) label->SetAlignment(alignment);
  });
}

void TBaseTemplateFrm::FormShow(TObject*) {
  // The handler is installed only at show time, so SetResizeHook must come before Show to take
  // effect.
  if (resize_hook_) OnResize = Guarded(&TBaseTemplateFrm::FormResize);
  std::string digits = std::to_string(HelpContext());
  // Only positive help contexts of six or more digits get a suffix, made of their first six
  // digits. 10140900 gives " (101409)"; 10140 gives none.
  if (HelpContext() > 0 && digits.size() >= 6) {
    std::string suffix = " (" + digits.substr(0, 6) + ")";
    // A form shown again keeps a single suffix.
    const std::string& caption = Caption();
    if (caption.size() < suffix.size() ||
        caption.compare(caption.size() - suffix.size(), suffix.size(), suffix) != 0) {
      SetCaption(caption + suffix);
    }
  }
}

void TBaseTemplateFrm::FormKeyDown(TObject*, WORD& key, TShiftState shift) {
  TWinControl* focused = ActiveControl();
  switch (key) {
    // F1 goes to the host main window, not to the help file.
    case VK_F1:
      NotifyHost(HostMessage::kHelp, 0, 0);
      break;
    case VK_RETURN:
      // Enter becomes a left-button down and up on the focused window, which clicks a button.
      // Memos and rich edits receive the key untouched.
      if (focused != nullptr && !KeepsEnter(focused)) {
        HWND window = focused->Handle();
        SendMessageA(window, WM_LBUTTONDOWN, 0, 0);
        SendMessageA(window, WM_LBUTTONUP, 0, 0);
        // Clearing the key keeps Enter from acting again on top of the simulated click, so the
        // focused button is pressed once.
        if (ConsumesPress(focused)) key = 0;
      }
      break;
    case VK_TAB:
      // Shift+Tab moves backwards. The key is cleared so the focused control does not also handle
      // Tab.
      SelectNext((shift & kShiftKey) == 0);
      key = 0;
      break;
    default:
      break;
  }
}

void TBaseTemplateFrm::FormKeyPress(TObject*, char& key) {
  if (key != '\r' || KeepsEnter(ActiveControl())) return;
  bool simulate_tab = false;
  try {
    // A failing read logs and counts as off, so Enter then stays a plain key.
    simulate_tab = SysCommand::ReadBool("SYS:BASE:SIMULATETAB");
  } catch (const EOvException& e) {
    LogError("TBaseTemplateFrm", e.Message());
  }
  if (!simulate_tab) return;
  // Clearing the key before moving keeps this Enter from also reaching a default button.
  key = 0;
  SelectNext(true);
}

void TBaseTemplateFrm::FormResize(TObject*) {
  // Width travels in wParam and height in lParam.
  NotifyHost(HostMessage::kFormResized, static_cast<WPARAM>(Width()),
             static_cast<LPARAM>(Height()));
}

void TBaseTemplateFrm::FormDestroy(TObject*) {
  if (ole_initialised_) OleUninitialize();
  // Reset so a second call does not uninitialise OLE again.
  ole_initialised_ = false;
}

bool TBaseTemplateFrm::CloseQuery() { return TForm::CloseQuery(); }

void TBaseTemplateFrm::Close() {
  // A form that was never embedded still has the closing flag from construction and closes itself.
  // An embedded form defers to CloseCallback or to the host.
  if (closing_) {
    TForm::Close();
    return;
  }
  if (CloseCallback) {
    CloseCallback(this);
  } else {
    NotifyHost(HostMessage::kCloseForm, 0, 0);
  }
}

bool TBaseTemplateFrm::CheckAllExits() {
  // Cleared first, so a failure left by an earlier check does not stop the walk at once.
  input_error_ = false;
  std::function<bool(TWinControl*)> walk = [&](TWinControl* parent) {
    for (TControl* control : parent->Controls()) {
      auto* win = dynamic_cast<TWinControl*>(control);
      if (win == nullptr) continue;
      // An exit-checked control is not descended into; any other windowed control is walked as a
      // container. Controls without an exit handler are passed over.
      if (IsExitChecked(win)) {
        if (win->OnExit) {
          win->OnExit(win);
          // The flag is read after each handler; the first handler that sets it ends both the walk
          // and the call.
          if (input_error_) return false;
        }
      } else if (!walk(win)) {
        return false;
      }
    }
    return true;
  };
  return walk(this);
}

void TBaseTemplateFrm::SetNumericSortColumns(const std::vector<int>& columns) {
  // Keeps only the first four columns given and replaces the previous list rather than extending
  // it.
  numeric_columns_.assign(columns.begin(), columns.begin() + std::min<size_t>(columns.size(), 4));
}

void TBaseTemplateFrm::SortListByColumn(TOvListView* list, int column) {
  if (list == nullptr || column < 0) return;
  // Clicking the sorted column again flips the direction; any other column starts ascending.
  if (column == sort_column_) {
    sort_descending_ = !sort_descending_;
  } else {
    sort_column_ = column;
    sort_descending_ = false;
  }
  bool numeric = false;
  for (int c : numeric_columns_) numeric = numeric || c == column;
  bool descending = sort_descending_;
  list->CustomSort([column, numeric, descending](const TListItem& a, const TListItem& b) {
    int result;
    if (numeric) {
      double x = NumberOf(a.ColumnText(column));
      double y = NumberOf(b.ColumnText(column));
      // Numbers compare by parsed value: "1,000.00" is 1000, above 200 and 30, whereas as text it
      // sorts first.
      result = x < y ? -1 : (x > y ? 1 : 0);
    } else {
      result = a.ColumnText(column).compare(b.ColumnText(column));
      // The text compare uses std::string byte order, reduced to -1, 0 or 1 before the direction
      // is applied.
      result = result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    return descending ? -result : result;
  });
}

std::string TBaseTemplateFrm::GeometryKey() const {
  // Forms that share a help context share one geometry record.
  return kGeometryRoot + Base64::Encode(std::to_string(HelpContext()));
}

void TBaseTemplateFrm::SaveGeometry() {
  // Only geometry setting 2 writes; any other value leaves the registry untouched.
  if (geometry_setting_ != 2) return;
  HKEY key = nullptr;
  // Opens or creates the key under HKEY_LOCAL_MACHINE with write access; on failure it logs and
  // writes nothing.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, GeometryKey().c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    LogError("TBaseTemplateFrm", "cannot save the geometry under " + GeometryKey());
    return;
  }
  const int values[] = {Width(), Height(), Left(), Top()};
  for (int i = 0; i < 4; ++i) {
    std::string text = std::to_string(values[i]);
    // Each value is stored as decimal REG_SZ text, with a size that includes the terminating null.
    RegSetValueExA(key, kGeometryValues[i], 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
  }
  RegCloseKey(key);
}

void TBaseTemplateFrm::RestoreGeometry() {
  if (geometry_setting_ != 2) return;
  std::string key = GeometryKey();
  // A partial record, or one without a positive size, is ignored rather than giving the form a
  // useless size.
  int values[4];
  // Returns at the first missing value, so all four values must be present.
  for (int i = 0; i < 4; ++i) {
    bool found = false;
    std::string text = ReadRegistryText(key, kGeometryValues[i], &found);
    if (!found) return;
    // atoi gives 0 for text that is not a number, and the size test below then rejects a zero
    // width or height.
    values[i] = std::atoi(text.c_str());
  }
  // SetBounds takes left, top, width and height, hence the index order 2, 3, 0, 1.
  if (values[0] > 0 && values[1] > 0) SetBounds(values[2], values[3], values[0], values[1]);
}

// --- TTemplateFrm ---

TTemplateFrm::TTemplateFrm(TComponent* owner) : TBaseTemplateFrm(owner), InitTm(new TTimer(this)) {
  // Interval 0 keeps the timer idle until FormShow arms it.
  InitTm->SetName("InitTm");
  InitTm->SetInterval(0);
  // Guarded, so an exception from InitForm appears in the error box.
  InitTm->OnTimer = Guarded(&TTemplateFrm::InitTmTimer);
}

TTemplateFrm::~TTemplateFrm() { SaveGeometry(); }

void TTemplateFrm::FormShow(TObject* sender) {
  TBaseTemplateFrm::FormShow(sender);
  // Re-armed on every show, so InitForm runs once after each show, 50 ms later.
  InitTm->SetInterval(50);
  InitTm->SetEnabled(true);
}

void TTemplateFrm::InitTmTimer(TObject* sender) {
  // Stopped first, so the timer fires once per arming even when InitForm raises.
  InitTm->SetInterval(0);
  InitForm();
  // Skipped when InitForm raises, because the exception leaves this method first.
  if (OnInitialize) OnInitialize(sender);
}
