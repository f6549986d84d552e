// The lines of a scenario: one command a line, blank lines and "#" comments skipped. When the
// source is a person at a terminal, a prompt goes out before each line is read.
#ifndef OV_HOST_MAIN_COMMAND_SOURCE_H_
#define OV_HOST_MAIN_COMMAND_SOURCE_H_

#include <deque>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ovhost {

// One command: its words (the first is the verb), the text after the verb and the line number.
struct Command {
  std::vector<std::string> words;
  std::string rest;  // everything after the verb, trimmed
  int line = 0;
  std::string text;  // the whole line, trimmed

  const std::string& Verb() const { return words.front(); }
  // The text after the first `n` words (the verb counts), trimmed.
  std::string After(size_t n) const;
};

// Splits a line into a command; false for a blank line or a comment.
bool ParseCommand(const std::string& line, int number, Command* command);

class CommandSource {
 public:
  // Reads `in`; `prompt_out` (null: no prompt) receives the prompt before each line.
  CommandSource(std::istream& in, std::ostream* prompt_out) : in_(in), prompt_out_(prompt_out) {}

  // The next command; false at the end of the input.
  bool Next(Command* command, const std::string& prompt = "ovhost> ");
  // Gives a command back: the next Next answers it again.
  void PushBack(Command command) { pushed_.push_front(std::move(command)); }
  bool Interactive() const { return prompt_out_ != nullptr; }

 private:
  std::istream& in_;
  std::ostream* prompt_out_;
  std::deque<Command> pushed_;
  int line_ = 0;
};

}  // namespace ovhost

#endif  // OV_HOST_MAIN_COMMAND_SOURCE_H_
