/*
 * Converts text between UTF-8 and the display code page for printing and typing, and expands
 * "${ROOT}" in scenario paths. Transcript writes each line to its stream, flushes it and keeps it,
 * so Contains can search everything printed so far.
 */
#include "transcript.h"

#include <ovwin.h>

namespace ovhost {

std::string Printable(const std::string& ansi) {
  return OvCodePageToUtf8(OvDisplayCodePage(), ansi);
}

std::string Typed(const std::string& utf8) { return OvUtf8ToCodePage(OvDisplayCodePage(), utf8); }

std::string PathToUtf8(const std::string& ansi_path) { return OvPathToUtf8(ansi_path); }

std::string PathFromUtf8(const std::string& utf8_path) { return OvPathFromUtf8(utf8_path); }

std::string ScenarioPath(const std::string& utf8) {
  static const std::string kRoot = "${ROOT}";
  // Only a leading "${ROOT}" is replaced: "${ROOT}/data/a.txt" becomes the platform root followed
  // by "/data/a.txt"; any other text comes back unchanged.
  if (utf8.compare(0, kRoot.size(), kRoot) != 0) return utf8;
  return OvPlatformRoot() + utf8.substr(kRoot.size());
}

void Transcript::Line(const std::string& text) {
  // in_hook_ stops recursion: lines the hook prints itself are written without running the hook
  // again.
  if (before_line_ && !in_hook_) {
    in_hook_ = true;
    before_line_();
    in_hook_ = false;
  }
  out_ << text << "\n";
  out_.flush();
  lines_.push_back(text);
}

void Transcript::Echo(const std::string& text) {
  out_ << text << "\n";
  out_.flush();
}

bool Transcript::Contains(const std::string& text) const {
  for (const std::string& line : lines_) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

void Transcript::MessageSink(const char* command, const char* text, const char* title, int kind,
                             void* self) {
  static const char* const kKinds[] = {"information", "warning", "error", "question"};
  // Kinds 0 to 3 have names; any other value prints as "message".
  const char* kind_name = kind >= 0 && kind < 4 ? kKinds[kind] : "message";
  std::string line = std::string("message ") + command + " [" + kind_name + "]";
  if (title && *title) line += " " + Printable(title) + ":";
  line += " " + Printable(text ? text : "");
  static_cast<Transcript*>(self)->Line(line);
}

}  // namespace ovhost
