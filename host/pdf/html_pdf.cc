#include "html_pdf.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <ovwin.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "devtools_browser.h"

namespace ovpdf {

namespace {

using nlohmann::json;

constexpr char kPageSetupKey[] = "Software\\Microsoft\\Internet Explorer\\PageSetup";
// A4, in inches.
constexpr double kPaperWidth = 8.27;
constexpr double kPaperHeight = 11.69;

std::string RandomText() {
  static std::random_device device;
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(device()));
  return text;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

// The page-setup codes Chromium's templates can show, by the class of the span it fills in. A
// code that is not here (the time of day, ...) shows nothing.
constexpr std::pair<char, const char*> kCodeSpans[] = {{'p', "pageNumber"}, {'P', "totalPages"},
                                                       {'w', "title"},      {'u', "url"},
                                                       {'d', "date"},       {'D', "date"}};

// One part of a header or footer: its codes become the spans Chromium fills in.
std::string PartHtml(const std::string& codes) {
  std::string html;
  std::string text;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != '&' || i + 1 == codes.size()) {
      text += codes[i];
      continue;
    }
    const char code = codes[++i];
    if (code == '&') text += '&';
    for (const auto& [known, span] : kCodeSpans) {
      if (code != known) continue;
      html += Escaped(text) + "<span class=\"" + span + "\"></span>";
      text.clear();
    }
  }
  return html + Escaped(text);
}

// The page's file as a URL: every byte outside the unreserved ones and "/" percent-encoded.
std::string FileUrl(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url.push_back(static_cast<char>(c));
    } else {
      url += {'%', kHex[c >> 4], kHex[c & 0xF]};
    }
  }
  return url;
}

std::string Base64Decoded(const std::string& text) {
  std::string out(text.size() / 4 * 3 + 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return "";
  size_t size = static_cast<size_t>(n);
  // The block decoder counts the padding as bytes.
  for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i) --size;
  out.resize(size);
  return out;
}

bool ReadRegistryText(HKEY key, const char* name, std::string* value) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return false;
  }
  std::vector<char> data(size + 1, '\0');
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  *value = OvCodePageToUtf8(OvDisplayCodePage(), std::string(data.data()));
  return true;
}

// The process's printer: one browser, used by one print at a time.
struct Printer {
  ~Printer() {
    if (starting.joinable()) starting.join();
  }
  std::mutex mutex;
  DevToolsBrowser browser;
  std::thread starting;
  // The file the page was opened from last and the page's frame, while the browser runs.
  std::string shown_path;
  std::string frame_id;
};

Printer& ThePrinter() {
  static Printer printer;
  return printer;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// The code page of the character set a page names in its head ("gb2312", "big5", ...); 0 for a
// page in UTF-8; -1 for any other or none (only a browser opening the file reads it as it should).
int CodePageOfPage(const std::string& html) {
  const std::string head = html.substr(0, 1024);
  std::string lower(head.size(), ' ');
  std::transform(head.begin(), head.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const size_t at = lower.find("charset=");
  if (at == std::string::npos) return -1;
  size_t begin = at + 8;
  while (begin < lower.size() && (lower[begin] == '"' || lower[begin] == '\'')) ++begin;
  size_t end = begin;
  while (end < lower.size() && (std::isalnum(static_cast<unsigned char>(lower[end])) ||
                                lower[end] == '-' || lower[end] == '_')) {
    ++end;
  }
  const std::string name = lower.substr(begin, end - begin);
  if (name == "utf-8" || name == "utf8") return 0;
  if (name == "gb2312" || name == "gbk" || name == "x-gbk" || name == "cp936") return 936;
  if (name == "big5" || name == "cp950") return 950;
  return -1;
}

// Shows the page of `html_path` in the browser. A page whose text is at hand (`content`, bytes in
// the character set it names) is set into the page when the page shows a file of the same folder
// already (its relative addresses resolve alike): opening a file anew takes the browser longer
// than printing it.
bool ShowPage(Printer& printer, const std::string& html_path, const std::string* content,
              const PageSetup& setup, std::chrono::milliseconds timeout, std::string* error) {
  DevToolsBrowser& browser = printer.browser;
  json result;
  // A header or footer that shows the page's address needs the page opened from its file.
  const bool shows_address =
      setup.header.find("&u") != std::string::npos || setup.footer.find("&u") != std::string::npos;
  const int code_page = content && !shows_address ? CodePageOfPage(*content) : -1;
  if (code_page >= 0 && !printer.shown_path.empty() &&
      FolderOf(printer.shown_path) == FolderOf(html_path)) {
    if (printer.frame_id.empty()) {
      if (!browser.Call("Page.getFrameTree", json::object(), true, "", timeout, &result, error)) {
        return false;
      }
      printer.frame_id = result["frameTree"]["frame"].value("id", "");
    }
    const std::string text = code_page == 0 ? *content : OvCodePageToUtf8(code_page, *content);
    // Bytes that are no UTF-8 become U+FFFD, as the browser shows them in a file.
    const json html = json::parse(json(text).dump(-1, ' ', false, json::error_handler_t::replace));
    return browser.Call("Page.setDocumentContent", {{"frameId", printer.frame_id}, {"html", html}},
                        true, "", timeout, &result, error);
  }
  if (!browser.Call("Page.navigate", {{"url", FileUrl(html_path)}}, true, "Page.loadEventFired",
                    timeout, &result, error)) {
    return false;
  }
  if (result.contains("errorText")) {
    *error = "Chromium could not open " + html_path + ": " + result.value("errorText", "");
    return false;
  }
  printer.shown_path = html_path;
  return true;
}

bool PrintWith(Printer& printer, const std::string& html_path, const std::string* content,
               const PageSetup& setup, std::chrono::milliseconds timeout, std::string* pdf,
               std::string* error) {
  DevToolsBrowser& browser = printer.browser;
  json result;
  if (!ShowPage(printer, html_path, content, setup, timeout, error)) return false;
  const bool header_footer = !setup.header.empty() || !setup.footer.empty();
  json params = {{"landscape", setup.landscape},        {"printBackground", true},
                 {"preferCSSPageSize", true},           {"paperWidth", kPaperWidth},
                 {"paperHeight", kPaperHeight},         {"marginTop", setup.margin_top},
                 {"marginBottom", setup.margin_bottom}, {"marginLeft", setup.margin_left},
                 {"marginRight", setup.margin_right},   {"displayHeaderFooter", header_footer}};
  if (header_footer) {
    params["headerTemplate"] =
        HeaderFooterTemplate(setup.header, setup.margin_left, setup.margin_right);
    params["footerTemplate"] =
        HeaderFooterTemplate(setup.footer, setup.margin_left, setup.margin_right);
  }
  if (!browser.Call("Page.printToPDF", params, true, "", timeout, &result, error)) return false;
  *pdf = Base64Decoded(result.value("data", ""));
  if (pdf->compare(0, 4, "%PDF") != 0) {
    *error = "Chromium gave no PDF for " + html_path;
    return false;
  }
  return true;
}

}  // namespace

PageSetup BrowserPageSetup() {
  PageSetup setup;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kPageSetupKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return setup;
  }
  ReadRegistryText(key, "header", &setup.header);
  ReadRegistryText(key, "footer", &setup.footer);
  const std::pair<const char*, double*> margins[] = {{"margin_top", &setup.margin_top},
                                                     {"margin_bottom", &setup.margin_bottom},
                                                     {"margin_left", &setup.margin_left},
                                                     {"margin_right", &setup.margin_right}};
  for (const auto& [name, value] : margins) {
    std::string text;
    if (!ReadRegistryText(key, name, &text)) continue;
    char* end = nullptr;
    const double inches = std::strtod(text.c_str(), &end);
    // A value that is no length a page can have keeps the default.
    if (end != text.c_str() && inches >= 0 && inches < 4) *value = inches;
  }
  RegCloseKey(key);
  return setup;
}

std::string HeaderFooterTemplate(const std::string& codes, double left, double right) {
  // "&b" parts: one part stands left; two stand left and right; three left, centre and right.
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = codes.find("&b"); at != std::string::npos; at = codes.find("&b", start)) {
    parts.push_back(codes.substr(start, at - start));
    start = at + 2;
  }
  parts.push_back(codes.substr(start));
  const std::string& left_part = parts[0];
  const std::string centre = parts.size() > 2 ? parts[1] : "";
  const std::string right_part = parts.size() > 1 ? parts.back() : "";
  char box[160];
  std::snprintf(box, sizeof box,
                "<div style=\"font-family:sans-serif;font-size:10px;width:100%%;"
                "box-sizing:border-box;display:flex;padding:0 %.2fin 0 %.2fin\">",
                right, left);
  return std::string(box) + "<span style=\"flex:1;text-align:left\">" + PartHtml(left_part) +
         "</span><span style=\"flex:1;text-align:center\">" + PartHtml(centre) +
         "</span><span style=\"flex:1;text-align:right\">" + PartHtml(right_part) + "</span></div>";
}

std::string PrintFolder() {
  const std::string dir = OvPlatformRoot() + "/Print";
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

std::string CreateUniqueFile(const std::string& dir, const std::string& stem,
                             const std::string& ext, const std::string& content,
                             std::string* error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = dir + "/" + stem + "_" + RandomText() + "." + ext;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      *error = "cannot create " + path + ": " + std::strerror(errno);
      return "";
    }
    const bool written = WriteAll(fd, content);
    if (::close(fd) != 0 || !written) {
      ::unlink(path.c_str());
      *error = "cannot write " + path;
      return "";
    }
    return path;
  }
  *error = "no free file name in " + dir;
  return "";
}

namespace {

// HtmlToPdf, with the page's text when it is at hand.
bool PrintToFile(const std::string& html_path, const std::string* content,
                 const std::string& pdf_path, const PageSetup& setup, std::string* error,
                 int timeout_ms) {
  Printer& printer = ThePrinter();
  std::lock_guard<std::mutex> lock(printer.mutex);
  const std::chrono::milliseconds timeout(timeout_ms);
  std::string pdf;
  bool printed = false;
  // A browser that went away since the last print is started again, once.
  for (int attempt = 0; attempt < 2 && !printed; ++attempt) {
    const bool was_running = printer.browser.Running();
    if (!was_running) {
      printer.shown_path.clear();
      printer.frame_id.clear();
      if (!printer.browser.Start(error)) return false;
    }
    printed = PrintWith(printer, html_path, content, setup, timeout, &pdf, error);
    if (!printed && (!was_running || printer.browser.Running())) break;
  }
  if (!printed) return false;
  const int fd = ::open(pdf_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool written = fd >= 0 && WriteAll(fd, pdf);
  if (fd >= 0 && ::close(fd) != 0) return false;
  if (!written) *error = "cannot write " + pdf_path;
  return written;
}

}  // namespace

bool HtmlToPdf(const std::string& html_path, const std::string& pdf_path, const PageSetup& setup,
               std::string* error, int timeout_ms) {
  return PrintToFile(html_path, nullptr, pdf_path, setup, error, timeout_ms);
}

std::string PageToPdf(const std::string& html, const std::string& dir, const std::string& stem,
                      const PageSetup& setup, std::string* error) {
  const std::string html_path = CreateUniqueFile(dir, stem, "html", html, error);
  if (html_path.empty()) return "";
  // The PDF takes the page's unique name, created empty first so that no one else can take it.
  const std::string pdf_path = html_path.substr(0, html_path.size() - 4) + "pdf";
  int fd = ::open(pdf_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "cannot create " + pdf_path + ": " + std::strerror(errno);
    return "";
  }
  ::close(fd);
  if (!PrintToFile(html_path, &html, pdf_path, setup, error, 60000)) {
    ::unlink(pdf_path.c_str());
    return "";
  }
  return pdf_path;
}

void StartPrinter(const std::string& folder) {
  Printer& printer = ThePrinter();
  std::lock_guard<std::mutex> lock(printer.mutex);
  if (printer.starting.joinable() || printer.browser.Running()) return;
  printer.starting = std::thread([&printer, folder] {
    std::lock_guard<std::mutex> starting(printer.mutex);
    std::string ignored;
    if (!printer.browser.Running() && !printer.browser.Start(&ignored)) return;
    if (folder.empty() || !printer.shown_path.empty()) return;
    // The browser shows the folder itself (its listing): a page of it printed first is set in
    // place as the later ones are, its relative addresses resolving alike.
    const std::string address = folder.back() == '/' ? folder : folder + "/";
    json result;
    if (printer.browser.Call("Page.navigate", {{"url", FileUrl(address)}}, true,
                             "Page.loadEventFired", std::chrono::milliseconds(30000), &result,
                             &ignored) &&
        !result.contains("errorText")) {
      printer.shown_path = address;
    }
  });
}

}  // namespace ovpdf
