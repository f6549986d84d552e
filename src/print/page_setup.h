// The web view's page-setup values (header and footer of printed pages) for one print.
#ifndef OV_PRINT_PAGE_SETUP_H_
#define OV_PRINT_PAGE_SETUP_H_

#include <string>

// Registry key (under HKEY_CURRENT_USER) of the browser's page setup.
extern const char kPageSetupKey[];  // "Software\Microsoft\Internet Explorer\PageSetup"

// Sets "header" to the text of "OVPR000" and "footer" to "&p/&P" (page number and page count)
// while it lives, and puts back the values found before (or removes them when there were none),
// so the person's own browser settings outlive the print. Never raises: a registry that refuses
// leaves the page setup as it was.
class PageSetupScope {
 public:
  PageSetupScope();
  ~PageSetupScope();
  PageSetupScope(const PageSetupScope&) = delete;
  PageSetupScope& operator=(const PageSetupScope&) = delete;

 private:
  struct Saved {
    bool found = false;
    std::string value;
  };
  Saved header_;
  Saved footer_;
};

#endif  // OV_PRINT_PAGE_SETUP_H_
