// Application templates: named sets of an application's terms (TemplateTermsOf: no reference,
// dates, amounts or attachments), all kept in one encrypted business file of their own kind in the
// client's data folder.
//
// Every change reads the whole file, changes the list and writes it back through the finance
// library, which writes a new file beside the old one and renames it over it: a failed save leaves
// the file as it was. A file that cannot be read, is of another kind or is too large is refused
// before anything is changed, and is never written over.
#ifndef OV_CREDIT_TEMPLATE_STORE_H_
#define OV_CREDIT_TEMPLATE_STORE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "base/record.h"

class TFinance;

// The file in the data folder ("SYS:LOCALFILE:SYSDATADIR"), its kind (header TYPE) and version.
extern const char kTemplateFileName[];     // "credit-templates.etpl"
extern const char kTemplateFileKind[];     // "LCTEMPLATE"
extern const char kTemplateFileVersion[];  // "1.0"

// Keys of a stored template besides its terms.
extern const char kTemplateNameKey[];     // "TPLNAM"
extern const char kTemplateUsedKey[];     // "TPLUSE", the day it was last saved or filled from
extern const char kTemplateCreatedKey[];  // "TPLDAT", the day it was first saved

// A larger file is refused without being read; a save that would make the file larger is refused
// ("OVCD407") so that what is saved can always be read back.
constexpr size_t kMaxTemplateFileBytes = 8u << 20;
// The longest name, in bytes.
constexpr size_t kMaxTemplateNameBytes = 40;

// The trimmed `name`; raises "OVCD403" for an empty name, "OVCD404" for one too long or holding
// a control character or the field separator.
std::string CheckedTemplateName(const std::string& name);

// One line of the picker.
struct TemplateEntry {
  std::string name;
  std::string beneficiary;  // BNFNAM of its terms
  std::string last_use;     // "yyyymmdd"
};

class TemplateStore {
 public:
  // The store in the file at the client path `path`, read and written through `finance`.
  TemplateStore(TFinance& finance, const std::string& path);

  const std::string& Path() const { return path_; }

  // The templates, most recently used first, then by name. No file: none. Raises "OVCD400"
  // (path and reason) for a file that cannot be read, "OVCD401" (path) for one of another kind,
  // "OVCD402" (path, limit) for one larger than kMaxTemplateFileBytes.
  std::vector<TemplateEntry> List() const;
  // Whether a template of that name (trimmed) exists. Raises as List.
  bool Contains(const std::string& name) const;

  // Saves the terms of `application` (TemplateTermsOf) as `name` (trimmed), replacing a template
  // of that name, last used `today`. Raises "OVCD403" for an empty name, "OVCD404" for a name that
  // is too long or holds a control character or the field separator, "OVCD407" when the file
  // would grow beyond its limit, "OVCD408" (path) when the file cannot be written, and what List
  // raises; the file is then as it was.
  void Save(const std::string& name, const Record& application, const std::string& today);
  // Gives template `name` the name `new_name` (trimmed). Raises "OVCD406" when there is no
  // template `name`, "OVCD405" when another template is called `new_name`, and as Save.
  void Rename(const std::string& name, const std::string& new_name);
  // Removes template `name`. Raises "OVCD406" when there is none, and as Save.
  void Delete(const std::string& name);
  // The terms of template `name` as an application record, its last use set to `today`. A failure
  // to record the use is logged and does not keep the terms from the person. Raises "OVCD406"
  // when there is no such template, and as List.
  Record Use(const std::string& name, const std::string& today);

 private:
  Records Read() const;
  void Write(const Records& templates);

  TFinance& finance_;
  std::string path_;
};

// The path of the module's template file: kTemplateFileName in "SYS:LOCALFILE:SYSDATADIR".
std::string ModuleTemplatePath();

#endif  // OV_CREDIT_TEMPLATE_STORE_H_
