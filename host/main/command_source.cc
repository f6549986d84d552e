/*
 * Turns scenario lines into commands: ParseCommand trims a line, skips blanks and "#" comments and
 * splits the rest into words, and After recovers the raw text past the first words. Next answers
 * pushed-back commands first, then prompts and reads lines until one parses.
 */
#include "command_source.h"

#include <sstream>

namespace ovhost {

namespace {

std::string Trim(const std::string& text) {
  const char* const kBlanks = " \t\r\n";
  size_t begin = text.find_first_not_of(kBlanks);
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
}

}  // namespace

// Drops one word per round, no more rounds than there are words, and keeps the inner spacing:
// After(2) of "type BNameEd Jane  Doe" is "Jane  Doe".
std::string Command::After(size_t n) const {
  std::string remaining = text;
  for (size_t i = 0; i < n && i < words.size(); ++i) {
    remaining = Trim(remaining);
    size_t end = remaining.find_first_of(" \t");
    remaining = end == std::string::npos ? "" : remaining.substr(end);
  }
  return Trim(remaining);
}

bool ParseCommand(const std::string& line, int number, Command* command) {
  std::string text = Trim(line);
  if (text.empty() || text[0] == '#') return false;
  command->text = text;
  command->line = number;
  command->words.clear();
  std::istringstream words(text);
  for (std::string word; words >> word;) command->words.push_back(word);
  command->rest = command->After(1);
  return true;
}

bool CommandSource::Next(Command* command, const std::string& prompt) {
  if (!pushed_.empty()) {
    *command = std::move(pushed_.front());
    pushed_.pop_front();
    return true;
  }
  for (;;) {
    if (prompt_out_) {
      *prompt_out_ << prompt;
      prompt_out_->flush();
    }
    std::string line;
    if (!std::getline(in_, line)) {
      if (prompt_out_) *prompt_out_ << "\n";
      return false;
    }
    // Counts every line read, blank or comment too, so a command's number is its line in the
    // input.
    ++line_;
    if (ParseCommand(line, line_, command)) return true;
  }
}

}  // namespace ovhost
