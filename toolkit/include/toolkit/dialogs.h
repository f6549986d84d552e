// File dialogs and the web view; both reach the person through the desktop.
#ifndef OV_TOOLKIT_DIALOGS_H_
#define OV_TOOLKIT_DIALOGS_H_

#include <string>
#include <vector>

#include "toolkit/component.h"

// What a file dialog asks the desktop.
struct OV_TK_API TFileDialogRequest {
  bool save = false;
  std::string title;
  std::string filter;  // "L/C files (*.lc)|*.lc|All files|*.*"
  int filter_index = 1;
  std::string initial_dir;
  std::string default_ext;
  std::string file_name;  // proposed name
  bool multi_select = false;
  // A save dialog asks the person before the chosen name replaces an existing file (the
  // overwrite-prompt option of desktop save dialogs); "no" goes back to choosing.
  bool overwrite_prompt = false;
};

class OV_TK_API TOvOpenDialog : public TComponent {
  OV_CLASS(TOvOpenDialog, TComponent)

 public:
  explicit TOvOpenDialog(TComponent* owner) : TComponent(owner) {}
  std::string& FileName() { return request_.file_name; }
  void SetFileName(const std::string& value) { request_.file_name = value; }
  void SetFilter(const std::string& value) { request_.filter = value; }
  void SetTitle(const std::string& value) { request_.title = value; }
  void SetInitialDir(const std::string& value) { request_.initial_dir = value; }
  void SetDefaultExt(const std::string& value) { request_.default_ext = value; }
  void SetFilterIndex(int value) { request_.filter_index = value; }
  void SetMultiSelect(bool value) { request_.multi_select = value; }
  const TFileDialogRequest& Request() const { return request_; }
  // Selected files of a multi-select dialog (FileName is the first).
  const std::vector<std::string>& Files() const { return files_; }
  // Asks the desktop; true with FileName set when the person chose a file.
  virtual bool Execute();
  bool SetTextProperty(const std::string& property, const std::string& value) override;

 protected:
  TFileDialogRequest request_;
  std::vector<std::string> files_;
};

class OV_TK_API TOvSaveDialog : public TOvOpenDialog {
  OV_CLASS(TOvSaveDialog, TOvOpenDialog)

 public:
  explicit TOvSaveDialog(TComponent* owner) : TOvOpenDialog(owner) { request_.save = true; }
  // Ask before replacing an existing file (off unless set).
  void SetOverwritePrompt(bool value) { request_.overwrite_prompt = value; }
};

// The web view: shows a page given as a file or as HTML text; printing goes to the desktop.
class OV_TK_API TOvWebBrowser : public TWinControl {
  OV_CLASS(TOvWebBrowser, TWinControl)

 public:
  explicit TOvWebBrowser(TComponent* owner) : TWinControl(owner) {}
  // Loads a page address or file path ("about:blank" empties the page); fires
  // OnDocumentComplete.
  void Navigate(const std::string& url);
  // Shows `html` as the page; fires OnDocumentComplete.
  void LoadHtml(const std::string& html);
  const std::string& LocationUrl() const { return url_; }
  // The HTML shown (empty for a page loaded by address that the view could not read).
  const std::string& Html() const { return html_; }
  // Prints the page through the desktop; with preview the desktop shows it first. False when
  // the desktop refused or there is nothing to print.
  bool Print(bool preview = false);

  TNotifyEvent OnDocumentComplete;

  std::string DescribeState() const override;

 private:
  std::string url_;
  std::string html_;
};

#endif  // OV_TOOLKIT_DIALOGS_H_
