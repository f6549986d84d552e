// Line and token helpers shared by the message containers.
#ifndef OV_MESSAGE_TEXT_LINES_H_
#define OV_MESSAGE_TEXT_LINES_H_

#include <string>
#include <vector>

// Cuts `text` at every LF. A CR right before an LF is not part of its line; whatever follows the
// last LF is always one more line (possibly empty). An empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text);

// Replaces every occurrence of `from` (not empty) in `text` by `to`, scanning left to right.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);

// The line-break escape tokens the record-set text uses inside values.
extern const char kCrLfToken[];  // "<+Rx7Ytsc/>"
extern const char kLfToken[];    // "<+Nx7Ytsc/>"

// Replaces every CR LF token by CR LF, then every LF token by LF.
std::string UnescapeBreaks(const std::string& text);

#endif  // OV_MESSAGE_TEXT_LINES_H_
