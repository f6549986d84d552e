#include "toolkit/dialogs.h"

#include <ovwin.h>

#include <fstream>
#include <sstream>

#include "toolkit/desktop.h"

bool TOvOpenDialog::Execute() {
  std::vector<std::string> chosen;
  if (!Desktop().FileDialog(request_, &chosen) || chosen.empty()) return false;
  files_ = chosen;
  request_.file_name = chosen.front();
  return true;
}

bool TOvOpenDialog::SetTextProperty(const std::string& property, const std::string& value) {
  if (property == "Caption" || property == "Title") {
    request_.title = value;
    return true;
  }
  return TComponent::SetTextProperty(property, value);
}

void TOvWebBrowser::Navigate(const std::string& url) {
  url_ = url;
  html_.clear();
  if (url != "about:blank") {
    // A local page is read so that the desktop can show and print it. The address is an ANSI
    // path: the platform path mapping keeps a backslash that is a trail byte inside its character.
    std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    std::ifstream in(OvNativePath(path), std::ios::binary);
    if (in) {
      std::ostringstream text;
      text << in.rdbuf();
      html_ = text.str();
    }
  }
  if (OnDocumentComplete) OnDocumentComplete(this);
}

void TOvWebBrowser::LoadHtml(const std::string& html) {
  url_ = "about:blank";
  html_ = html;
  if (OnDocumentComplete) OnDocumentComplete(this);
}

bool TOvWebBrowser::Print(bool preview) {
  if (html_.empty()) return false;
  return Desktop().Print(Caption(), html_, preview);
}

std::string TOvWebBrowser::DescribeState() const {
  return " Url='" + url_ + "' Html=" + std::to_string(html_.size()) + TWinControl::DescribeState();
}
