// Pages turned into PDF files by one headless Chromium (the Debian package
// "chromium-headless-shell", else "chromium") that stays running for the process, laid out with
// a browser's page setup (header, footer, margins).
// The host program's desktops and the print library stand-in share it (one shared library, so
// one browser).
#ifndef OV_HOST_PDF_HTML_PDF_H_
#define OV_HOST_PDF_HTML_PDF_H_

#include <string>

#define OV_PDF_EXPORT __attribute__((visibility("default")))

namespace ovpdf {

// How a page goes onto paper (A4), as a browser's page setup gives it.
struct PageSetup {
  // Header and footer in the page-setup codes of the browser (UTF-8): "&p" the page number,
  // "&P" the page count, "&w" the page's title, "&d" the date, "&b" between the left, centred
  // and right parts, "&&" an ampersand. Empty: none.
  std::string header;
  std::string footer;
  // Margins in inches.
  double margin_top = 0.75;
  double margin_bottom = 0.75;
  double margin_left = 0.75;
  double margin_right = 0.75;
  bool landscape = false;
};

// The page setup the module wrote for the browser (HKEY_CURRENT_USER "Software\Microsoft\Internet
// Explorer\PageSetup": "header", "footer", "margin_top", "margin_bottom", "margin_left",
// "margin_right" in inches), texts read in the session's display code page. A value that is not
// there keeps the default of PageSetup (no header or footer, margins of 0.75 inch).
OV_PDF_EXPORT PageSetup BrowserPageSetup();

// The HTML template of Chromium's print header or footer for the page-setup codes `codes`
// (UTF-8), its text escaped, its parts between `left` and `right` inches from the edges.
OV_PDF_EXPORT std::string HeaderFooterTemplate(const std::string& codes, double left, double right);

// The host's print folder: "<platform root>/Print", created (owner only) when missing.
OV_PDF_EXPORT std::string PrintFolder();

// Creates a new file "<dir>/<stem>_<random>.<ext>" exclusively (never over an existing file),
// readable and writable by its owner only, holding `content`. Answers its path, or "" with
// `error` set.
OV_PDF_EXPORT std::string CreateUniqueFile(const std::string& dir, const std::string& stem,
                                           const std::string& ext, const std::string& content,
                                           std::string* error);

// Prints the page `html_path` to `pdf_path` with `setup` through the process's Chromium (started
// on first use, started again when it went away), within `timeout_ms`. False with `error` set
// when Chromium is not installed, fails, takes too long (it is stopped then) or gives no PDF.
OV_PDF_EXPORT bool HtmlToPdf(const std::string& html_path, const std::string& pdf_path,
                             const PageSetup& setup, std::string* error, int timeout_ms = 60000);

// Writes `html` (a whole page that names its own character set) beside the PDF in `dir` and
// prints it there with `setup`; answers the PDF's path, or "" with `error` set.
OV_PDF_EXPORT std::string PageToPdf(const std::string& html, const std::string& dir,
                                    const std::string& stem, const PageSetup& setup,
                                    std::string* error);

// Starts the process's Chromium in the background, so that a first print need not wait for it
// (a desktop calls it when it starts), showing `folder` when given: a first page printed from
// that folder is then set in place, not opened from its file. Never fails: a print reports what
// went wrong.
OV_PDF_EXPORT void StartPrinter(const std::string& folder = "");

}  // namespace ovpdf

#endif  // OV_HOST_PDF_HTML_PDF_H_
