// What ovhost prints: lines in UTF-8, kept so that a scenario can look back at them.
#ifndef OV_HOST_MAIN_TRANSCRIPT_H_
#define OV_HOST_MAIN_TRANSCRIPT_H_

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ovhost {

// What the host prints of a text the module or the host holds: `ansi` is in the session's ANSI
// code page (GetACP, decided by the user's language), the result UTF-8. Bytes outside the code
// page print as U+FFFD.
std::string Printable(const std::string& ansi);
// What the host passes on of a text given to it (a scenario's typing, a command line argument):
// UTF-8 in, the session's ANSI code page out; characters the code page lacks become "?".
std::string Typed(const std::string& utf8);
// A path typed into a file dialog: as Typed, with "${ROOT}" at its start standing for the
// platform root (as in the configuration file).
std::string TypedPath(const std::string& utf8);

class Transcript {
 public:
  explicit Transcript(std::ostream& out) : out_(out) {}

  // Prints one line (UTF-8) and keeps it for Contains. The hook set with SetBeforeLine runs
  // first, so that output gathered elsewhere comes out in order.
  void Line(const std::string& text);
  // Prints a line that is not kept (the echo of a command).
  void Echo(const std::string& text);
  // True when a kept line contains `text`.
  bool Contains(const std::string& text) const;
  void SetBeforeLine(std::function<void()> hook) { before_line_ = std::move(hook); }

  // Message sink for the host command library: prints
  //   message 11 [error] Title: text
  // `self` is the Transcript.
  static void MessageSink(const char* command, const char* text, const char* title, int kind,
                          void* self);

 private:
  std::ostream& out_;
  std::vector<std::string> lines_;
  std::function<void()> before_line_;
  bool in_hook_ = false;
};

}  // namespace ovhost

#endif  // OV_HOST_MAIN_TRANSCRIPT_H_
