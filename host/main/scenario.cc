/*
 * Drives a host session from scenario commands and writes what happens to a transcript. Run pulls
 * commands from a CommandSource, and Execute passes each one to Dispatch, whose handlers act on
 * the target form: the innermost modal form, else the newest docked form whose window still
 * exists. After every command the host's new window records are read to learn of newly docked
 * forms, close requests and status lines. Close requests are held until the outermost command
 * ends, which depth_ tracks. WorkModal runs nested commands against a modal form until its modal
 * result is set or "modal end" arrives. The constructor installs host, transcript and shell hooks
 * that capture this, and the destructor removes every one of them.
 */
#include "scenario.h"

#include <ovwin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "actions/person_actions.h"
#include "desk/menu_text.h"
#include "main_window_api.h"
#include "toolkit/describe.h"
#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"
#include "toolkit/timer.h"
#include "toolkit/tree_view.h"

namespace ovhost {

namespace {

// The text a person reads on a page (UTF-8): the runs between its tags, blanks trimmed, entities
// of the markup decoded, in the character set the page declares.
std::vector<std::string> PageText(const std::string& html) {
  // Without a declared character set the page is taken as UTF-8. The checks are case-sensitive, so
  // "charset=GB2312" stays UTF-8. When both gb2312 and big5 appear, big5 wins because it is
  // checked last.
  UINT code_page = 65001;
  if (html.find("charset=gb2312") != std::string::npos) code_page = 936;
  if (html.find("charset=big5") != std::string::npos) code_page = 950;
  const std::string utf8 = OvCodePageToUtf8(code_page, html);
  std::vector<std::string> chunks;
  std::string chunk;
  bool in_tag = false;
  // Drops a run that is only blanks; a kept run is trimmed at both ends before its entities are
  // decoded.
  auto flush = [&] {
    const size_t first = chunk.find_first_not_of(" \t\r\n");
    if (first != std::string::npos) {
      std::string text = chunk.substr(first, chunk.find_last_not_of(" \t\r\n") - first + 1);
      // "&amp;" comes last so that an escaped entity such as "&amp;lt;" ends as the text "&lt;",
      // not "<".
      for (const auto& [entity, character] : {std::pair<const char*, const char*>{"&lt;", "<"},
                                              {"&gt;", ">"},
                                              {"&quot;", "\""},
                                              {"&nbsp;", " "},
                                              {"&amp;", "&"}}) {
        // Each search restarts at the front, so a doubly escaped "&amp;amp;" collapses all the way
        // to "&".
        for (size_t at; (at = text.find(entity)) != std::string::npos;) {
          text.replace(at, std::strlen(entity), character);
        }
      }
      chunks.push_back(text);
    }
    chunk.clear();
  };
  for (char c : utf8) {
    // Text before a tag becomes its own chunk. Everything inside a tag, attributes included, is
    // dropped, and a stray '>' outside a tag is dropped too.
    if (c == '<') {
      flush();
      in_tag = true;
    } else if (c == '>') {
      in_tag = false;
    } else if (!in_tag) {
      chunk += c;
    }
  }
  // Catches the text after the last tag, or the whole page when it has no tags.
  flush();
  return chunks;
}

// Virtual time given to a form after it was opened: its deferred start-up runs within it.
constexpr uint64_t kStartUpWait = 100;

// Digits only, at most eight of them, so that strtoul, strtoull and atoi later read the value
// without overflowing an int. An empty string is refused.
bool IsNumber(const std::string& text) {
  return !text.empty() && text.size() < 9 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// The reason a command cannot go on; caught per command.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The CommandError is caught in Execute as a std::exception. Its text becomes the reason in the
// "error:" line, and the next command still runs.
void Require(bool condition, const std::string& reason) {
  if (!condition) throw CommandError(reason);
}

// The item of `items` a scenario names: by its text (as printed), else by its number from 0.
// `owner`, `noun` and `nouns` ("item", "items") word the error when there is none.
size_t ItemIndex(const std::vector<std::string>& items, const std::string& wanted,
                 const std::string& owner, const char* noun, const char* nouns) {
  // A match on printed text beats a match on number, so an item whose text is "2" is chosen over
  // the item at index 2.
  for (size_t i = 0; i < items.size(); ++i) {
    if (Printable(items[i]) == wanted) return i;
  }
  Require(IsNumber(wanted), owner + " has no " + noun + " \"" + wanted + "\"");
  // Reached only for a digit string; for example "3" on a list of 2 items fails the next check
  // with "... has 2 items".
  const size_t index = std::strtoul(wanted.c_str(), nullptr, 10);
  Require(index < items.size(), owner + " has " + std::to_string(items.size()) + " " + nouns);
  return index;
}

// The parameter of "open" as the module gets it: "\r" stands for CR, "\n" for LF and "\\" for a
// backslash, so that one line carries a record-set text ("[data]\r\nCRLNUM=LC001 ;\r\n").
std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    // A backslash as the last character has nothing to escape, so it is refused rather than kept.
    Require(i + 1 < text.size(), "the parameter ends in a lone \\ (write \\\\ for a backslash)");
    const char next = text[++i];
    Require(next == 'r' || next == 'n' || next == '\\',
            std::string("unknown escape \\") + next + " in the parameter (\\r, \\n, \\\\)");
    // For example, the scenario text a\r\nb becomes a, CR, LF, b.
    out.push_back(next == 'r' ? '\r' : next == 'n' ? '\n' : '\\');
  }
  return out;
}

// The commands the module's menu offers (its enabled entries with a command), each once, in
// ascending order.
std::vector<int> MenuCommands(const std::string& menu) {
  // The set drops commands that appear more than once and sorts the rest. A command text that is
  // not a number counts as command 0 under atoi.
  std::set<int> commands;
  for (const ovdesk::MenuEntry& entry : ovdesk::ParseMenu(menu)) {
    if (!entry.command.empty() && entry.enabled) commands.insert(std::atoi(entry.command.c_str()));
  }
  return {commands.begin(), commands.end()};
}

const char* const kHelp =
    "commands: open N [PARAM] | open-all | menu | type NAME TEXT | focus NAME | click NAME |\n"
    "  pick NAME INDEX|TEXT | select NAME ROW... | select-all [NAME] | show [NAME] |\n"
    "  popup NAME INDEX|TEXT | dblclick NAME [ROW] | key tab|shift+tab|enter|escape|f1 |\n"
    "  answer yes|no|ok|cancel | answer-file PATH | answer-date YYYYMMDD |\n"
    "  modal begin ... modal end | wait MS | expect TEXT | expect-file PATH | close | quit";

}  // namespace

// Starting from the current record count keeps records written before the scenario existed from
// being printed as if it caused them.
Scenario::Scenario(HostSession& host, Transcript& transcript)
    : host_(host), transcript_(transcript), desktop_(this) {
  window_records_seen_ = host_.WindowRecordCount();
  // Handed to the transcript as its before-line hook, so pending form and status records are
  // printed ahead of whatever line comes next.
  transcript_.SetBeforeLine([this] { PrintWindowRecords(); });
  host_.SetExchangeObserver(&Scenario::OnExchange, this);
  host_.SetPrintObserver(&Scenario::OnPrinted, this);
  // The shell opens nothing here; the run shows which file it was asked to open.
  OvSetShellExecuteHandler([this](HWND, const std::string& operation, const std::string& file,
                                  const std::string&, const std::string&, INT) {
    // When the path has no '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole
    // name is kept.
    std::string name = OvNativePath(file);
    name = name.substr(name.find_last_of('/') + 1);
    transcript_.Line("shell: " + operation + " " + name);
    // A ShellExecute result above 32 means success, so the module goes on as if the file had been
    // opened.
    return INT_PTR{42};
  });
}

// Every hook installed by the constructor captures this, so each is cleared before the Scenario
// goes away.
Scenario::~Scenario() {
  OvSetShellExecuteHandler(nullptr);
  host_.SetExchangeObserver(nullptr, nullptr);
  host_.SetPrintObserver(nullptr, nullptr);
  transcript_.SetBeforeLine(nullptr);
}

// The previous source is saved and restored, so a nested Run hands input back to the source that
// was active before it.
bool Scenario::Run(CommandSource& source) {
  CommandSource* outer = source_;
  source_ = &source;
  Command command;
  while (!quit_ && source.Next(&command)) Execute(command);
  // Prints records that arrived after the last command, for example from a timer fired during that
  // command.
  PrintWindowRecords();
  source_ = outer;
  // failed_ is never cleared, so a failure in an earlier Run also makes a later Run report
  // failure.
  return !failed_;
}

// Only marks the run as failed; the caller carries on with the next command.
void Scenario::Fail(const Command& command, const std::string& reason) {
  failed_ = true;
  transcript_.Line("error: line " + std::to_string(command.line) + ": " + command.Verb() + ": " +
                   reason);
}

bool Scenario::Execute(const Command& command) {
  // A command typed by a person is already on screen, so only commands read from files or scripts
  // are echoed.
  if (!source_ || !source_->Interactive()) transcript_.Echo("> " + command.text);
  TForm* form = Target();
  // The focus before the command is compared afterwards to decide whether a "focus:" line is
  // printed.
  TWinControl* before = form ? form->ActiveControl() : nullptr;
  requested_focus_ = nullptr;
  bool done = false;
  // depth_ rises for each nested Execute, as in open-all or commands worked inside a modal form,
  // so close requests are acted on only at depth 0.
  ++depth_;
  try {
    done = Dispatch(command);
  } catch (const std::exception& e) {
    Fail(command, e.what());
  }
  --depth_;
  // The command may have closed the form it worked on.
  if (form && form == Target()) ReportFocus(form, before);
  PrintWindowRecords();
  // Deferring the close keeps a form from being destroyed while a command that reached it through
  // an inner Execute is still working on it.
  if (depth_ == 0) CloseRequested();
  return done;
}

// Problems surface as thrown CommandError or other exceptions, never as a false return; every verb
// that returns normally gives true.
bool Scenario::Dispatch(const Command& command) {
  const std::string& verb = command.Verb();
  // arguments counts the words after the verb.
  const size_t arguments = command.words.size() - 1;
  if (verb == "open") {
    Require(arguments >= 1, "open takes a command number");
    Open(command);
  } else if (verb == "open-all") {
    Require(arguments == 0, "open-all takes nothing");
    // Each open goes through Execute, so it is echoed and reported on its own, and a failing
    // command does not stop the rest. All of them carry the line number of the open-all.
    for (int number : MenuCommands(host_.Menu())) {
      Command open;
      ParseCommand("open " + std::to_string(number), command.line, &open);
      Execute(open);
    }
  } else if (verb == "menu") {
    // The module's exports give GBK whatever the session's code page.
    std::istringstream menu(OvCodePageToUtf8(936, host_.Menu()));
    for (std::string line; std::getline(menu, line);) {
      // The menu text uses CRLF, so the CR left by getline is removed.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      transcript_.Line(line);
    }
  } else if (verb == "type") {
    Require(arguments >= 1, "type takes a control and a text");
    Type(command);
  } else if (verb == "focus") {
    Require(arguments == 1, "focus takes a control");
    FocusCommand(command);
  } else if (verb == "click") {
    Require(arguments == 1, "click takes a control");
    Click(command);
  } else if (verb == "pick") {
    Require(arguments >= 2, "pick takes a control and an item");
    Pick(command);
  } else if (verb == "popup") {
    Require(arguments >= 2, "popup takes a control and an entry of its menu");
    Popup(command);
  } else if (verb == "key") {
    Require(arguments == 1, "key takes one key");
    Key(command);
  } else if (verb == "dblclick") {
    // The row must be a digit string, so "dblclick list x" is refused here rather than read as row
    // 0 by atoi.
    Require(arguments == 1 || (arguments == 2 && IsNumber(command.words[2])),
            "dblclick takes a control and, on a list, a row");
    DoubleClick(command);
  } else if (verb == "select" || verb == "select-all") {
    Select(command, verb == "select-all");
  } else if (verb == "show") {
    if (arguments == 0) {
      TForm* form = Target();
      Require(form != nullptr, "no form is open");
      Show(form);
    } else {
      Show(Control(command, 1));
    }
  } else if (verb == "answer" || verb == "answer-file" || verb == "answer-date") {
    Answer(command);
  } else if (verb == "modal") {
    // When a modal form is up, WorkModal and TakeCommand take in "modal" commands themselves. One
    // that reaches Dispatch therefore always fails, after its wording has been checked.
    Require(arguments == 1 && (command.words[1] == "begin" || command.words[1] == "end"),
            "modal takes begin or end");
    Require(false, command.words[1] == "begin" ? "no modal form is showing"
                                               : "no modal form is being worked");
  } else if (verb == "wait") {
    Require(arguments == 1 && IsNumber(command.words[1]), "wait takes milliseconds");
    // Time passes only on the virtual clock, so timers fire without any real waiting.
    VirtualClock::Advance(std::strtoull(command.words[1].c_str(), nullptr, 10));
  } else if (verb == "expect") {
    Require(!command.rest.empty(), "expect takes a text");
    // The search covers every line written so far, not just the lines since the previous command.
    Require(transcript_.Contains(command.rest), "no line so far contains \"" + command.rest + "\"");
  } else if (verb == "expect-file") {
    Require(!command.rest.empty(), "expect-file takes a path");
    std::error_code error;
    // The error_code overload reports a missing path, or a directory, through error instead of
    // throwing.
    uintmax_t size = std::filesystem::file_size(ScenarioPath(command.rest), error);
    Require(!error, "no file " + command.rest);
    transcript_.Line("file: " + command.rest + " (" + std::to_string(size) + " bytes)");
  } else if (verb == "close") {
    Require(arguments == 0, "close takes nothing");
    Close();
  } else if (verb == "help") {
    transcript_.Echo(kHelp);
  } else if (verb == "quit" || verb == "exit") {
    // Stops the loop in Run and, when inside one, the loop in WorkModal.
    quit_ = true;
  } else {
    Require(false, "unknown command (try help)");
  }
  return true;
}

TForm* Scenario::Target() {
  // A modal form always takes the commands while it is up, even with docked forms open.
  if (!modal_.empty()) return modal_.back();
  return CurrentDocked();
}

TForm* Scenario::CurrentDocked() {
  while (!docked_.empty() && !IsWindow(docked_.back().window)) docked_.pop_back();
  return docked_.empty() ? nullptr : docked_.back().form;
}

TControl* Scenario::Control(const Command& command, size_t word) {
  TForm* form = Target();
  Require(form != nullptr, "no form is open");
  Require(word < command.words.size(), "a control name is missing");
  const std::string& name = command.words[word];
  TControl* control = FindAs<TControl>(*form, name);
  Require(control != nullptr, "no control " + name + " on " + form->ClassName());
  return control;
}

void Scenario::PrintWindowRecords() {
  std::vector<WindowRecord> records = host_.WindowRecordsFrom(window_records_seen_);
  // The count is advanced before any line is printed. The before-line hook calls back into this
  // method, and the nested call must find nothing new.
  window_records_seen_ += records.size();
  for (const WindowRecord& record : records) {
    if (record.message == kOvHostDockForm && record.form) {
      // The host and the module share the form toolkit: the form pointer is a toolkit form.
      TForm* form = static_cast<TForm*>(record.form);
      // Once the window is gone the form pointer is not read. The caption stored in the record is
      // shown and the class is given as "(closed)".
      bool alive = record.window && IsWindow(record.window);
      std::string caption = alive ? form->Caption() : record.caption;
      transcript_.Line(std::string("form: ") + (alive ? form->ClassName() : "(closed)") + " \"" +
                       Printable(caption) + "\"");
      // Only live forms join the docked stack.
      if (alive) docked_.push_back(Docked{form, record.window});
    } else if (record.message == kOvHostCloseForm) {
      // The message names no form: it comes from the docked form the person works.
      if (TForm* asking = CurrentDocked()) close_requests_.push_back(asking);
    } else if (record.message == kOvHostStatusLine && !record.text.empty()) {
      transcript_.Line("status: " + Printable(record.text));
    }
  }
}

void Scenario::ReportFocus(TForm* form, TWinControl* before) {
  TWinControl* now = form->ActiveControl();
  // A line is printed when the focus moved. It is also printed when a command asked for a control
  // that did not get the focus, for example when a field check kept it where it was.
  if (now == before && (!requested_focus_ || now == requested_focus_)) return;
  transcript_.Line("focus: " + (now ? ControlName(*now) : std::string("(none)")));
}

void Scenario::Show(TControl* control) {
  // List views print their row count and their columns, then one line per row. A selected row is
  // marked with "*" and the sub-items follow, separated by "|".
  if (auto* list = dynamic_cast<TOvListView*>(control)) {
    transcript_.Line(ControlName(*list) + ": " + std::to_string(list->ItemCount()) + " rows");
    std::string header;
    for (const TListColumn& column : list->Columns()) {
      header += (header.empty() ? "" : " | ") + Printable(column.caption);
    }
    if (!header.empty()) transcript_.Line("  columns: " + header);
    for (int i = 0; i < list->ItemCount(); ++i) {
      const TListItem* item = list->Item(i);
      std::string row = "  " + std::to_string(i) + (item->Selected() ? " * " : "   ") +
                        Printable(item->Caption());
      for (const std::string& sub : item->SubItems()) row += " | " + Printable(sub);
      transcript_.Line(row);
    }
    return;
  }
  if (auto* combo = dynamic_cast<TCustomCombo*>(control)) {
    transcript_.Line(ControlName(*combo) + ": '" + Printable(combo->Text()) + "' item " +
                     std::to_string(combo->ItemIndex()));
    for (size_t i = 0; i < combo->Items().size(); ++i) {
      transcript_.Line("  " + std::to_string(i) + " " + Printable(combo->Items()[i]));
    }
    return;
  }
  if (auto* box = dynamic_cast<TOvListBox*>(control)) {
    transcript_.Line(ControlName(*box) + ": item " + std::to_string(box->ItemIndex()));
    for (size_t i = 0; i < box->Items().size(); ++i) {
      transcript_.Line("  " + std::to_string(i) + " " + Printable(box->Items()[i]));
    }
    return;
  }
  std::string text;
  // A windowed control prints its whole subtree. A plain control prints only itself.
  if (auto* container = dynamic_cast<TWinControl*>(control)) {
    text = DescribeTree(*container);
  } else {
    text = DescribeComponent(*control);
  }
  std::istringstream lines(Printable(text));
  for (std::string line; std::getline(lines, line);) transcript_.Line(line);
  // A browser control also gets the readable text of its page, after its description.
  if (auto* web = dynamic_cast<TOvWebBrowser*>(control)) {
    for (const std::string& chunk : PageText(web->Html())) transcript_.Line("  text: " + chunk);
  }
}

void Scenario::Open(const Command& command) {
  // The parameter is everything after the command number, with its escapes expanded.
  const std::string parameter = Unescaped(command.After(2));
  size_t docked_before = docked_.size();
  int32_t result = host_.Call(Typed(command.words[1]), Typed(parameter));
  PrintWindowRecords();
  // When no new form docked, the host's result is printed instead, so a command that only returns
  // a value is still visible.
  if (docked_.size() == docked_before) {
    transcript_.Line("open: no form (result " + std::to_string(result) + ")");
  }
  // Gives the newly opened form time to run its deferred start-up before the next command.
  VirtualClock::Advance(kStartUpWait);
}

void Scenario::Type(const Command& command) {
  TControl* control = Control(command, 1);
  // The focus the typing was meant to leave is kept for ReportFocus to check.
  requested_focus_ = ovhost::Type(*Target(), *control, command.After(2)).focus;
}

void Scenario::FocusCommand(const Command& command) {
  requested_focus_ = Focus(*Target(), *Control(command, 1)).focus;
}

// A click on a focus-taking control moves the focus first; when a field check sends it back,
// the click is lost, as it is for a person.
void Scenario::Click(const Command& command) {
  requested_focus_ = ovhost::Click(*Target(), *Control(command, 1)).focus;
}

// The person right-clicks the control and picks an entry of its pop-up menu, by caption or by
// place.
void Scenario::Popup(const Command& command) {
  TControl* control = Control(command, 1);
  RequireUsable(*control);
  const size_t entry = ItemIndex(PopupEntries(*control), command.After(2),
                                 ControlName(*control) + "'s menu", "entry", "entries");
  ovhost::Popup(*control, entry);
}

// The person double-clicks into an edit, or on a row of a list or list box.
void Scenario::DoubleClick(const Command& command) {
  TControl* control = Control(command, 1);
  // -1 means no row was given, as for an edit.
  const int row = command.words.size() == 3 ? std::atoi(command.words[2].c_str()) : -1;
  requested_focus_ = ovhost::DoubleClick(*Target(), *control, row).focus;
}

void Scenario::Pick(const Command& command) {
  TControl* control = Control(command, 1);
  // Disabled or hidden controls are refused before their items are searched.
  RequireUsable(*control);
  const size_t index =
      ItemIndex(Items(*control), command.After(2), ControlName(*control), "item", "items");
  requested_focus_ = ovhost::Pick(*Target(), *control, static_cast<int>(index)).focus;
}

void Scenario::Select(const Command& command, bool all) {
  TOvListView* list = nullptr;
  if (command.words.size() > 1) {
    TControl* control = Control(command, 1);
    list = dynamic_cast<TOvListView*>(control);
    Require(list != nullptr, ControlName(*control) + " is not a list");
  } else {
    Require(all, "select takes a list and row numbers");
    TForm* form = Target();
    Require(form != nullptr, "no form is open");
    list = dynamic_cast<TOvListView*>(form->ActiveControl());
    Require(list != nullptr, "the focus is not on a list (name one)");
  }
  std::vector<int> rows;
  if (all) {
    Require(command.words.size() <= 2, "select-all takes at most a list");
    // select-all takes every row, in order, so an empty list selects nothing.
    for (int i = 0; i < list->ItemCount(); ++i) rows.push_back(i);
  } else {
    Require(command.words.size() > 2, "select takes row numbers");
    for (size_t i = 2; i < command.words.size(); ++i) {
      Require(IsNumber(command.words[i]), "not a row number: " + command.words[i]);
      rows.push_back(std::atoi(command.words[i].c_str()));
    }
  }
  requested_focus_ = SelectRows(*Target(), *list, rows).focus;
}

// "key tab", "key shift+tab", "key enter", "key escape", "key f1": a key pressed in the form.
void Scenario::Key(const Command& command) {
  static const std::pair<const char*, WORD> kKeys[] = {
      {"tab", VK_TAB}, {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"f1", VK_F1}};
  TForm* form = Target();
  Require(form != nullptr, "no form is open");
  std::string name = command.words[1];
  TShiftState shift = 0;
  // compare is safe on names shorter than six characters. "shift+enter" and similar names are also
  // accepted, not only shift+tab.
  if (name.compare(0, 6, "shift+") == 0) {
    shift = kShiftKey;
    name = name.substr(6);
  }
  for (const auto& key : kKeys) {
    if (name == key.first) {
      PressKey(*form, key.second, shift);
      return;
    }
  }
  Require(false, "key takes tab, shift+tab, enter, escape or f1");
}

void Scenario::Answer(const Command& command) {
  const std::string& verb = command.Verb();
  if (verb == "answer-file") {
    // The path comes from the rest of the line, so it may contain spaces, and it is resolved the
    // way expect-file resolves its path.
    desktop_.QueueFileAnswer(PathFromUtf8(ScenarioPath(command.rest)));
  } else if (verb == "answer-date") {
    // Exactly one word of exactly eight digits; the digits are not checked as a real date.
    Require(command.words.size() == 2 && command.rest.size() == 8 && IsNumber(command.rest),
            "answer-date takes a date yyyymmdd");
    desktop_.QueueDateAnswer(command.rest);
  } else {
    static const std::pair<const char*, int> kAnswers[] = {
        {"yes", IDYES}, {"no", IDNO}, {"ok", IDOK}, {"cancel", IDCANCEL}};
    Require(command.words.size() == 2, "answer takes one of yes, no, ok, cancel");
    for (const auto& answer : kAnswers) {
      if (command.words[1] == answer.first) {
        desktop_.QueueMessageAnswer(answer.second);
        return;
      }
    }
    Require(false, "answer takes one of yes, no, ok, cancel");
  }
}

void Scenario::Close() {
  TForm* form = Target();
  Require(form != nullptr, "no form is open");
  // Closing a modal form only sets its modal result, here mrCancel when Close left none. The
  // WorkModal loop then sees the result and ends.
  if (!modal_.empty()) {
    form->Close();
    if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
    return;
  }
  CloseDocked(form);
}

void Scenario::CloseDocked(TForm* form) {
  const std::string name =
      std::string(form->ClassName()) + " \"" + Printable(form->Caption()) + "\"";
  // A question the close query asks is answered as one a command raised.
  ++depth_;
  // The form leaves the docked stack only when the host reports it closed. A form whose close
  // query refuses stays, and "stays open" is printed.
  const bool closed = host_.CloseDocked(form);
  --depth_;
  PrintWindowRecords();
  if (closed) {
    docked_.erase(std::remove_if(docked_.begin(), docked_.end(),
                                 [form](const Docked& docked) { return docked.form == form; }),
                  docked_.end());
  }
  transcript_.Line(closed ? "closed: " + name : "close: " + name + " stays open");
}

void Scenario::CloseRequested() {
  // Requests are handled oldest first. A form that has already closed, or that was asked twice, is
  // skipped because it no longer has a live docked entry.
  while (!close_requests_.empty()) {
    TForm* form = close_requests_.front();
    close_requests_.erase(close_requests_.begin());
    for (const Docked& docked : docked_) {
      if (docked.form == form && IsWindow(docked.window)) {
        CloseDocked(form);
        break;
      }
    }
  }
}

// Reads one command ahead. If it is not the expected verb, with the expected argument when one is
// given, it is pushed back for the normal loop and false is returned.
bool Scenario::TakeCommand(const std::string& verb, const std::string& argument, Command* command) {
  if (!source_) return false;
  std::string prompt = "ovhost " + verb + (argument.empty() ? "" : " " + argument) + "? ";
  if (!source_->Next(command, prompt)) return false;
  bool match = command->Verb() == verb &&
               (argument.empty() || (command->words.size() == 2 && command->words[1] == argument));
  if (!match) {
    source_->PushBack(*command);
    return false;
  }
  if (!source_->Interactive()) transcript_.Echo("> " + command->text);
  return true;
}

// Runs a nested command loop for the form and returns its modal result, or mrCancel when the loop
// ended without one.
int Scenario::WorkModal(TForm* form) {
  modal_.push_back(form);
  Command command;
  bool ended = false;
  const std::string prompt = std::string("ovhost ") + form->ClassName() + "> ";
  // Ends on a modal result set by a command, on quit, or when the source runs out. Commands inside
  // the loop go through Execute, so depth_ keeps close requests waiting.
  while (form->ModalResult() == mrNone && !quit_ && source_->Next(&command, prompt)) {
    if (command.Verb() == "modal" && command.words.size() == 2 && command.words[1] == "end") {
      if (!source_->Interactive()) transcript_.Echo("> " + command.text);
      ended = true;
      break;
    }
    Execute(command);
  }
  // The loop left without "modal end" and without a result, so the source ran out or quit was
  // given while the form was still up.
  if (!ended && form->ModalResult() == mrNone) {
    Fail(command, std::string("the modal form ") + form->ClassName() + " was not ended");
  }
  // A "modal end" right after the form closed itself belongs to this form.
  if (!ended && form->ModalResult() != mrNone) TakeCommand("modal", "end", &command);
  modal_.pop_back();
  return form->ModalResult() != mrNone ? form->ModalResult() : mrCancel;
}

// self is the Scenario the constructor registered.
void Scenario::OnPrinted(const char* pdf_path, void* self) {
  static_cast<Scenario*>(self)->transcript_.Line(std::string("print: ") + pdf_path);
}

void Scenario::OnExchange(int32_t /*channel*/, const char* transaction, const char* request,
                          void* self) {
  Scenario* scenario = static_cast<Scenario*>(self);
  scenario->transcript_.Line(std::string("bank: ") + Printable(transaction ? transaction : ""));
  // What reaches the bank is GBK in every language.
  std::istringstream lines(OvCodePageToUtf8(936, request ? request : ""));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) scenario->transcript_.Line("  " + line);
  }
}

// The tour opens the menu, then every enabled menu command in ascending order. When input is a
// terminal, the same scenario then goes on with a person's commands, keeping the forms the tour
// left open.
int RunTour(HostSession& host, Transcript& transcript, std::istream& in, bool interactive) {
  Scenario scenario(host, transcript);
  std::string script = "menu\n";
  for (int number : MenuCommands(host.Menu())) script += "open " + std::to_string(number) + "\n";
  std::istringstream tour(script);
  CommandSource tour_source(tour, nullptr);
  bool ok = scenario.Run(tour_source);
  if (interactive) {
    transcript.Echo("Work the module with scenario commands (help lists them, quit ends).");
    CommandSource person(in, &std::cout);
    // The person's Run is evaluated first, so it always runs even after the tour failed.
    ok = scenario.Run(person) && ok;
  }
  return ok ? 0 : 1;
}

}  // namespace ovhost
