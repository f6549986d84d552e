// The page of one record: body from a template or a default table, placeholders filled with the
// record's values, style, title and the character-set element of the code page.
#ifndef OV_PRINT_RECORD_PAGE_H_
#define OV_PRINT_RECORD_PAGE_H_

#include <functional>
#include <string>

#include "base/record.h"

// Reads a file of "formats\" by name and answers its decrypted text; raises when it cannot.
using TemplateReader = std::function<std::string(const std::string& name)>;

// The default body: a table of two pairs per row, "<tr><td><b>KEY:</b><u>value</u></td>..."; an
// odd last pair closes its row alone. Keys and values are escaped.
std::string DefaultRecordTable(const Record& record);

// Fills the placeholders of `body`: "<@label|KEY>" (or "<@KEY>") becomes the escaped value of KEY
// (a markup key's value as it stands, see IsMarkupKey); an empty value also drops a "<br>" or
// "<br/>" that follows at once. A block "<%IF:KEY%>...<%VP:END%>" keeps its content only when
// KEY has a value; any other "<%...<%VP:END%>" block is dropped; a "<%" without its end marker is
// copied as text.
std::string FillPlaceholders(const std::string& body, const Record& record);

// The "<meta http-equiv>" element for the page's code page: gb2312 for 936, big5 for 950, UTF-8
// otherwise.
std::string CharsetMeta(unsigned code_page);

// The whole page of `record` (text in `code_page`, 936 or 950; for any other code page the
// caller converts the page to UTF-8). The body is the template `_formatfile` read by `reader`,
// else the text `_format`, else DefaultRecordTable. The page's title is `title` (the module's,
// "OVFR013"), whatever the template's. A template's own <head> (its <title>, <style> and meta
// elements) is taken apart: its title is dropped, its styles join the page's head, its meta
// elements give way to CharsetMeta. `_cssfile` (read by `reader`) and `_css` add style elements;
// the default table gets the default style. Raises what `reader` raises.
std::string BuildRecordPage(const Record& record, const TemplateReader& reader,
                            const std::string& title, unsigned code_page);

#endif  // OV_PRINT_RECORD_PAGE_H_
