// Pages turned into PDF files by headless Chromium (the Debian package "chromium"), shared by
// the host program's desktop and the print library stand-in.
#ifndef OV_HOST_PDF_HTML_PDF_H_
#define OV_HOST_PDF_HTML_PDF_H_

#include <string>

namespace ovpdf {

// The host's print folder: "<platform root>/Print", created (owner only) when missing.
std::string PrintFolder();

// Creates a new file "<dir>/<stem>_<random>.<ext>" exclusively (never over an existing file),
// readable and writable by its owner only, holding `content`. Answers its path, or "" with
// `error` set.
std::string CreateUniqueFile(const std::string& dir, const std::string& stem,
                             const std::string& ext, const std::string& content,
                             std::string* error);

// Prints the page `html_path` to `pdf_path` with headless Chromium in a fresh profile, within
// `timeout_ms`. False with `error` set when Chromium is not installed, fails, takes too long
// (it is then stopped) or writes no PDF.
bool HtmlToPdf(const std::string& html_path, const std::string& pdf_path, std::string* error,
               int timeout_ms = 60000);

// Writes `html` (a whole page that names its own character set) beside the PDF in `dir` and
// prints it there; answers the PDF's path, or "" with `error` set.
std::string PageToPdf(const std::string& html, const std::string& dir, const std::string& stem,
                      std::string* error);

}  // namespace ovpdf

#endif  // OV_HOST_PDF_HTML_PDF_H_
