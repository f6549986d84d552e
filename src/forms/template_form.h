// The form template every module window derives from (`TBaseTemplateFrm`) and the template of the
// business forms with a deferred initialisation (`TTemplateFrm`).
//
// The template gives each form its control strings in the user's language, button scaling, the
// keyboard conventions of the host (F1 help, Enter presses the focused button, optional Enter as
// Tab), the caption suffix of the help context, host notifications on resize and close, list
// sorting by column, the form-wide exit check, and remembered geometry.
//
// Life: construct with NewForm<T>() (runs FormCreate) -> ShowInHost clears Closing() -> Show()
// (FormShow arms InitTm) -> InitTmTimer runs InitForm() once per show -> close request -> delete
// (geometry saved, OLE released, removed from OpenForms).
#ifndef OV_FORMS_TEMPLATE_FORM_H_
#define OV_FORMS_TEMPLATE_FORM_H_

#include <functional>
#include <string>
#include <vector>

#include "refdata/field_rules.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"

class TCustomEdit;
class TOvListView;

class TBaseTemplateFrm : public TForm {
  OV_CLASS(TBaseTemplateFrm, TForm)

 public:
  // Sets the help file from "SYS:LOCALFILE:CSHELP", sets the closing flag, clears flag A.
  explicit TBaseTemplateFrm(TComponent* owner = nullptr);
  // Runs FormDestroy and removes the form from OpenForms.
  ~TBaseTemplateFrm() override;

  // Restores the saved geometry, then runs the creation event (FormCreate).
  void AfterConstruction() override;

  // Closing flag: true from construction until ShowInHost embeds the form.
  bool Closing() const { return closing_; }
  void SetClosing(bool value) { closing_ = value; }
  // Flag A, handed to the host in HostFormInfo; false unless a form sets it.
  bool FlagA() const { return flag_a_; }
  void SetFlagA(bool value) { flag_a_ = value; }
  // Set by a field exit check whose last check failed; CheckAllExits stops on it.
  bool InputError() const { return input_error_; }
  void SetInputError(bool value) { input_error_ = value; }
  // Optional handler run instead of notifying the host when the embedded form is closed.
  TNotifyEvent CloseCallback;
  // When set, resizing notifies the host main window (message 1232).
  bool ResizeHook() const { return resize_hook_; }
  void SetResizeHook(bool value) { resize_hook_ = value; }
  // 2: the form remembers its size and place in the registry.
  int GeometrySetting() const { return geometry_setting_; }
  void SetGeometrySetting(int value) { geometry_setting_ = value; }

  // The form's initialisation operation, run by the deferred start-up; business forms load their
  // data here. The base does nothing.
  virtual void InitForm() {}
  // The form's own close query (the export CloseQuery asks it).
  bool CloseQuery() override;
  // Close request: an embedded form runs CloseCallback or asks the host to remove it (message
  // 1226); a form that is not embedded closes itself (ending its modal state when modal).
  void Close() override;

  // Event handlers of the template (wired to the form's events by the constructor).
  virtual void FormCreate(TObject* sender);
  virtual void FormShow(TObject* sender);
  virtual void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);
  virtual void FormKeyPress(TObject* sender, char& key);
  virtual void FormResize(TObject* sender);
  virtual void FormDestroy(TObject* sender);

  // Runs the exit handler of every TEdit, TOvEdit, TRichEdit and TComboBox of the form (through
  // panels and other containers) in tab order; returns false at the first one that sets the
  // input-error flag. Clears the flag before starting.
  bool CheckAllExits();

  // Sorts `list` by a header click on `column`: a new column sorts ascending, the same column
  // again reverses the direction. Column 0 compares row captions, others their sub-items.
  void SortListByColumn(TOvListView* list, int column);
  // Columns (at most four) that compare as numbers in SortListByColumn.
  void SetNumericSortColumns(const std::vector<int>& columns);
  int SortColumn() const { return sort_column_; }
  bool SortDescending() const { return sort_descending_; }

  // Registry key under which the geometry of this form is kept.
  std::string GeometryKey() const;

  // Runs `action` and shows whatever it raises (the module's exception or any other) in the
  // form's error box: nothing an event handler raises reaches the host's message loop.
  void RunGuarded(const std::function<void()>& action);
  // The event for a handler of this form (or a form class derived from it), run through
  // RunGuarded: `Button->OnClick = Guarded(&TMyFrm::ButtonClick);`.
  template <class Form, class... Args>
  std::function<void(Args...)> Guarded(void (Form::*handler)(Args...)) {
    Form* form = static_cast<Form*>(this);
    return [form, handler](Args... args) {
      form->RunGuarded([&] { (form->*handler)(std::forward<Args>(args)...); });
    };
  }
  // Shows an error text (or message code) in the form's error box. Never raises.
  virtual void ShowError(const std::string& text);

  // Applies the outcome of a field check to `field`: the field shows the check's text; a refused
  // text sets the input-error flag, shows the check's message and puts the focus back on the
  // field (activating the pages that hold it). Answers whether the text was accepted.
  bool ApplyFieldCheck(const FieldCheck& check, TCustomEdit* field);
  // Entering an amount field: the person edits the plain number, up to kAmountEditMaxLength
  // characters ("1234567890123.45"); leaving it formats the amount again.
  void EnterAmountField(TCustomEdit* field);

 protected:
  // Applies the control strings of the form's class and its ancestors and the font character
  // set. Raises EOvException ("Unsupported charset:", "Control X property Y set failed.").
  void SetComponentsStrings();
  // Applies "SYS:BASE:ALIGN" to the labels not marked to retain their alignment.
  void ApplyLabelAlignment();
  void SaveGeometry();
  void RestoreGeometry();

 private:
  bool closing_ = true;
  bool flag_a_ = false;
  bool input_error_ = false;
  bool resize_hook_ = false;
  int geometry_setting_ = 0;
  bool ole_initialised_ = false;
  int sort_column_ = -1;
  bool sort_descending_ = false;
  std::vector<int> numeric_columns_;
};

class TTemplateFrm : public TBaseTemplateFrm {
  OV_CLASS(TTemplateFrm, TBaseTemplateFrm)

 public:
  explicit TTemplateFrm(TComponent* owner = nullptr);
  // Saves the geometry (when the geometry setting asks for it).
  ~TTemplateFrm() override;

  // Base FormShow, then arms InitTm with 50 ms.
  void FormShow(TObject* sender) override;
  // Stops InitTm, runs InitForm(), then OnInitialize when set.
  virtual void InitTmTimer(TObject* sender);

  TTimer* InitTm;
  // Optional initialisation callback run after InitForm().
  TNotifyEvent OnInitialize;
};

#endif  // OV_FORMS_TEMPLATE_FORM_H_
