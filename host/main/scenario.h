// Scenario mode of ovhost: runs a person's actions (open a command, type, click, pick, answer
// boxes, work modal forms) against the module and prints what the person would see. The grammar
// is described in README.md ("Scenarios").
#ifndef OV_HOST_MAIN_SCENARIO_H_
#define OV_HOST_MAIN_SCENARIO_H_

#include <cstdint>
#include <string>
#include <vector>

#include "command_source.h"
#include "host_session.h"
#include "toolkit/desktop.h"
#include "transcript.h"

class TControl;
class TForm;
class TWinControl;

namespace ovhost {

class Scenario;

// The desktop of a scenario: prints every box, dialog and modal form, and takes its answer from
// the scenario (an answer queued earlier, else an answer command right after the action).
class ScenarioDesktop : public TScriptedDesktop {
 public:
  explicit ScenarioDesktop(Scenario* scenario) : scenario_(scenario) {}

  void QueueMessageAnswer(int answer);
  void QueueFileAnswer(const std::string& path);
  void QueueDateAnswer(const std::string& date);

  int MessageBox(const std::string& text, const std::string& caption, UINT flags) override;
  int ShowModal(TForm* form) override;
  bool FileDialog(const TFileDialogRequest& request, std::vector<std::string>* files) override;
  bool PickDate(std::string* date) override;
  bool Print(const std::string& title, const std::string& html, bool preview) override;

 private:
  Scenario* scenario_;
  int queued_answers_ = 0;
  int queued_files_ = 0;
  int queued_dates_ = 0;
};

class Scenario {
 public:
  // Prints to `transcript`; bank requests come from `host`'s exchange observer.
  Scenario(HostSession& host, Transcript& transcript);
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  // Runs the commands of `source` until its end or "quit". Commands are echoed ("> open 5") when
  // the source is not a person. Returns false when a command failed or an expectation did not
  // hold (the run goes on after either).
  bool Run(CommandSource& source);
  // Runs one command against the current form (or the modal form in work); false when it failed.
  bool Execute(const Command& command);

  // --- For the desktop ---
  // Takes the next command when its verb is `verb` (and its first argument `argument`, when
  // given); otherwise leaves it for later.
  bool TakeCommand(const std::string& verb, const std::string& argument, Command* command);
  // Works `form` with the commands up to "modal end" or until it has a modal result.
  int WorkModal(TForm* form);
  void Line(const std::string& text) { transcript_.Line(text); }
  void Fail(const Command& command, const std::string& reason);

 private:
  struct Docked {
    TForm* form;
    HWND window;
  };

  bool Dispatch(const Command& command);
  TForm* Target();
  TControl* Control(const Command& command, size_t word);
  void PrintWindowRecords();
  void ReportFocus(TForm* form, TWinControl* before);
  void Show(TControl* control);
  void Open(const Command& command);
  void Type(const Command& command);
  void FocusCommand(const Command& command);
  void Click(const Command& command);
  void Pick(const Command& command);
  void Popup(const Command& command);
  void DoubleClick(const Command& command);
  void Select(const Command& command, bool all);
  void Key(const Command& command);
  void Answer(const Command& command);
  void Close();
  // The docked form the person works: the last one docked that is still open; null when none.
  TForm* CurrentDocked();
  // Closes docked `form` through the host (its close query first) and prints what came of it.
  void CloseDocked(TForm* form);
  // Closes the forms that asked the host to close them (message 1226), once no command runs:
  // the handler that asked may still be running while its command does.
  void CloseRequested();
  // Prints "print: PATH" for a PDF the print library wrote.
  static void OnPrinted(const char* pdf_path, void* self);
  static void OnExchange(int32_t channel, const char* transaction, const char* request,
                         void* self);

  HostSession& host_;
  Transcript& transcript_;
  ScenarioDesktop desktop_;
  CommandSource* source_ = nullptr;
  size_t window_records_seen_ = 0;
  std::vector<Docked> docked_;
  std::vector<TForm*> modal_;
  std::vector<TForm*> close_requests_;
  int depth_ = 0;  // commands running, nested ones included
  TWinControl* requested_focus_ = nullptr;
  bool failed_ = false;
  bool quit_ = false;
};

// The tour: prints the menu, opens every command the menu offers, in ascending order, and prints
// each docked form; then, when `interactive` is set, goes on with the person's commands from
// `in`.
// Returns the exit status (0 when everything held).
int RunTour(HostSession& host, Transcript& transcript, std::istream& in, bool interactive);

}  // namespace ovhost

#endif  // OV_HOST_MAIN_SCENARIO_H_
