/*
 * Builds one HTML page for a record. BuildRecordPage picks the body source: a template file
 * through the reader, else the inline template, else DefaultRecordTable. SplitTemplate takes a
 * template apart into styles and body, and FillPlaceholders fills both. The _cssfile and _css
 * styles are then appended, and everything is wrapped in a new head carrying CharsetMeta and the
 * escaped title. Tag matching goes through FindNoCase and ignores ASCII case, while the
 * placeholder and block markers must match exactly.
 */
#include "print/record_page.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "print/display_keys.h"

namespace {

// Used only for the default table, and only when no other style was gathered.
const char kDefaultStyle[] = "<style type=\"text/css\">TR{font-size:13}\tTD{width:300}</style>";
const char kBlockEnd[] = "<%VP:END%>";

// Position of `what` in `text` from `from`, ignoring ASCII case; npos when absent.
size_t FindNoCase(const std::string& text, const std::string& what, size_t from = 0) {
  // A `from` past the end is clamped to the end, so the search answers npos instead of running off
  // the string.
  auto it = std::search(text.begin() + std::min(from, text.size()), text.end(), what.begin(),
                        what.end(), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                        });
  return it == text.end() ? std::string::npos : static_cast<size_t>(it - text.begin());
}

bool StartsWithNoCase(const std::string& text, size_t at, const std::string& what) {
  // Only the slice at `at` is compared, so a slice cut short near the end cannot match. substr
  // throws if `at` passes the end; FillPlaceholders passes positions no larger than the size.
  return FindNoCase(text.substr(at, what.size()), what) == 0;
}

// Length of a "<br>" or "<br/>" (also "<br />") tag at `at`, 0 when there is none.
size_t BreakTagAt(const std::string& text, size_t at) {
  for (const char* tag : {"<br>", "<br/>", "<br />"}) {
    if (StartsWithNoCase(text, at, tag)) return std::string(tag).size();
  }
  return 0;
}

std::string ValueFor(const Record& record, const std::string& key) {
  const std::string value = Field(record, key);
  // Markup keys keep their HTML, and every other value is escaped.
  return IsMarkupKey(key) ? value : HtmlEscape(value);
}

// Removes every element that starts with `open` and ends with `close` from `text`; answers the
// elements removed (whole).
std::vector<std::string> TakeElements(std::string& text, const std::string& open,
                                      const std::string& close) {
  std::vector<std::string> taken;
  size_t start = 0;
  // Searching resumes at `start` because the erase moved the following text there. An element
  // without its close runs to the end, so it and everything after it are removed.
  while ((start = FindNoCase(text, open, start)) != std::string::npos) {
    size_t end = FindNoCase(text, close, start + open.size());
    end = end == std::string::npos ? text.size() : end + close.size();
    taken.push_back(text.substr(start, end - start));
    text.erase(start, end - start);
  }
  return taken;
}

struct TemplateParts {
  std::vector<std::string> styles;
  std::string body;
};

// Takes a template apart: its head's styles, its title and the document tags dropped, the rest
// is the body.
TemplateParts SplitTemplate(std::string text) {
  TemplateParts parts;
  std::vector<std::string> heads = TakeElements(text, "<head", "</head>");
  std::string head_text;
  for (const std::string& head : heads) head_text += head;
  // Appending the rest of the text lets styles written outside a head be found too. head_text is
  // scratch, and only the styles taken from it are kept.
  head_text += text;  // a title or style outside a head counts as well
  parts.styles = TakeElements(head_text, "<style", "</style>");
  // The heads were already cut out, so these calls strip what remains in the body. The template's
  // title is discarded.
  TakeElements(text, "<title", "</title>");
  TakeElements(text, "<style", "</style>");
  TakeElements(text, "<meta", ">");
  for (const char* tag : {"<!doctype", "<html", "</html", "<body", "</body"}) {
    // Each tag is cut only up to its first '>', so the content it encloses stays in the body.
    TakeElements(text, tag, ">");
  }
  parts.body = text;
  return parts;
}

}  // namespace

std::string DefaultRecordTable(const Record& record) {
  std::string html = "<table>";
  bool open_row = false;
  // Pairs alternate between opening a row and closing it. Keys A, B, C give "<tr>A B</tr><tr>C",
  // and the trailing "</tr>" closes C's row.
  for (const auto& [key, value] : record) {
    const std::string cell =
        "<td><b>" + HtmlEscape(key) + ":</b><u>" + HtmlEscape(value) + "</u></td>";
    if (!open_row) {
      html += "<tr>" + cell;
    } else {
      html += cell + "</tr>";
    }
    open_row = !open_row;
  }
  if (open_row) html += "</tr>";
  return html + "</table>";
}

std::string FillPlaceholders(const std::string& body, const Record& record) {
  std::string out;
  out.reserve(body.size());
  size_t i = 0;
  while (i < body.size()) {
    if (body.compare(i, 2, "<%") == 0) {
      const size_t end = body.find(kBlockEnd, i);
      const size_t head_end = body.find("%>", i + 2);
      // A block needs both "%>" and the end marker, with "%>" first. Otherwise only the '<' is
      // copied, and scanning goes on from the next character.
      if (end == std::string::npos || head_end == std::string::npos || head_end > end) {
        out += body[i++];
        continue;
      }
      const std::string head = body.substr(i + 2, head_end - i - 2);
      // Only IF: blocks whose field is non-empty are kept, and their content is filled
      // recursively. The first end marker after the head closes the block.
      if (head.rfind("IF:", 0) == 0 && !Field(record, head.substr(3)).empty()) {
        out += FillPlaceholders(body.substr(head_end + 2, end - head_end - 2), record);
      }
      // sizeof counts the terminating NUL, hence the minus one.
      i = end + sizeof(kBlockEnd) - 1;
      continue;
    }
    if (body.compare(i, 2, "<@") == 0) {
      // The first '>' closes the placeholder. Without one, the rest of the body is copied as text.
      const size_t close = body.find('>', i);
      if (close == std::string::npos) {
        out += body.substr(i);
        break;
      }
      const std::string inside = body.substr(i + 2, close - i - 2);
      const size_t bar = inside.find('|');
      const std::string value =
          ValueFor(record, bar == std::string::npos ? inside : inside.substr(bar + 1));
      out += value;
      i = close + 1;
      // An empty field leaves no blank line behind.
      if (value.empty()) i += BreakTagAt(body, i);
      continue;
    }
    out += body[i++];
  }
  return out;
}

std::string CharsetMeta(unsigned code_page) {
  // Only 936 and 950 get their Chinese charsets, and every other code page is declared UTF-8.
  const char* charset = code_page == 936 ? "gb2312" : code_page == 950 ? "big5" : "UTF-8";
  return std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") + charset +
         "\" />";
}

std::string BuildRecordPage(const Record& record, const TemplateReader& reader,
                            const std::string& title, unsigned code_page) {
  TemplateParts parts;
  bool plain_table = false;
  const std::string file = Field(record, "_formatfile");
  const std::string inline_template = Field(record, "_format");
  if (!file.empty()) {
    // A template file wins over an inline template when both are set.
    parts = SplitTemplate(reader(file));
  } else if (!inline_template.empty()) {
    parts = SplitTemplate(inline_template);
  } else {
    parts.body = DefaultRecordTable(record);
    plain_table = true;
  }
  // The default table is used as built, and only template bodies are scanned for placeholders.
  const std::string body = plain_table ? parts.body : FillPlaceholders(parts.body, record);

  std::string styles;
  // Template styles are filled as well, so they may carry placeholders.
  for (const std::string& style : parts.styles) styles += FillPlaceholders(style, record);
  if (!Field(record, "_cssfile").empty()) {
    styles += "<style type=\"text/css\">" + reader(Field(record, "_cssfile")) + "</style>";
  }
  if (!Field(record, "_css").empty()) {
    styles += "<style type=\"text/css\">" + Field(record, "_css") + "</style>";
  }
  // The default style is added only for the default table, and only when neither _cssfile nor _css
  // gave a style.
  if (plain_table && styles.empty()) styles = kDefaultStyle;

  // The template's meta elements and title were already stripped, so the page has one charset
  // element and the caller's title.
  return "<html><head>" + CharsetMeta(code_page) + "<title>" + HtmlEscape(title) + "</title>" +
         styles + "</head><body leftmargin=\"30\">" + body + "</body></html>";
}
