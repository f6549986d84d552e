// Line and token helpers shared by the message containers.
#ifndef OV_MESSAGE_TEXT_LINES_H_
#define OV_MESSAGE_TEXT_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Cuts `text` at every LF. A CR right before an LF is not part of its line; whatever follows the
// last LF is always one more line (possibly empty). An empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text);

// Walks a text line by line exactly as SplitLines cuts it, handing out views into the text
// instead of copies. The text must outlive the reader and the views.
class LineReader {
 public:
  explicit LineReader(std::string_view text)
      : next_(text.data()), end_(text.data() + text.size()), done_(text.empty()) {}

  // The next line without its LF (and the CR before it); false once every line was handed out.
  bool Next(std::string_view* line);

 private:
  const char* next_;
  const char* end_;
  bool done_;
};

// Replaces every occurrence of `from` (not empty) in `text` by `to`, scanning left to right.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);

// The line-break escape tokens the record-set text uses inside values.
extern const char kCrLfToken[];  // "<+Rx7Ytsc/>"
extern const char kLfToken[];    // "<+Nx7Ytsc/>"

// Replaces every CR LF token by CR LF, then every LF token by LF.
std::string UnescapeBreaks(const std::string& text);

// UnescapeBreaks of a piece of a larger text; a piece without "<" is copied as it stands.
std::string UnescapedPiece(std::string_view text);

// Appends UnescapedPiece(text) to `out`.
void AppendUnescaped(std::string_view text, std::string& out);

#endif  // OV_MESSAGE_TEXT_LINES_H_
