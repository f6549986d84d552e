// What ovhost prints: lines in UTF-8, kept so that a scenario can look back at them.
#ifndef OV_HOST_MAIN_TRANSCRIPT_H_
#define OV_HOST_MAIN_TRANSCRIPT_H_

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ovhost {

// What the host prints of a text the module or the host holds, UTF-8 from the display code page
// (OvDisplayCodePage: the session's ANSI code page, GBK in an English session, so that the bank's
// Chinese names read as Chinese there). Bytes outside it print as U+FFFD.
std::string Printable(const std::string& ansi);
// What the host passes on of a text given to it (a scenario's typing, a command line argument):
// UTF-8 in, the display code page out; characters it lacks become "?".
std::string Typed(const std::string& utf8);
// A path the module holds, in UTF-8 as the platform converts it to open the file (the session's
// code page, OvPathToUtf8), and a UTF-8 path as the module must be given it (OvPathFromUtf8).
std::string PathToUtf8(const std::string& ansi_path);
std::string PathFromUtf8(const std::string& utf8_path);
// A path of a scenario (UTF-8): "${ROOT}" at its start stands for the platform root.
std::string ScenarioPath(const std::string& utf8);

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
