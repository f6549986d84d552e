/*
 * Keeps named application templates in one business file, read and written whole through the
 * finance library. Each public operation starts from Read. Read refuses a file of another kind, an
 * oversized file or one the library cannot load before anything is changed, and keeps only named
 * entries, the first of each name. Changes edit that in-memory list and pass it to Write, which
 * refuses a list too large to read back before the library saves it. Lookups go through Find,
 * which compares names exactly, so callers trim first.
 */
#include "credit/template_store.h"

#include <algorithm>

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "credit/application_record.h"
#include "credit/application_reuse.h"
#include "credit/file_probe.h"
#include "credit/message_text.h"
#include "finance/finance.h"
#include "hostlink/log.h"
#include "hostlink/sys_command.h"
#include "refdata/field_rules.h"

const char kTemplateFileName[] = "credit-templates.etpl";
const char kTemplateFileKind[] = "LCTEMPLATE";
const char kTemplateFileVersion[] = "1.0";
const char kTemplateNameKey[] = "TPLNAM";
const char kTemplateUsedKey[] = "TPLUSE";
const char kTemplateCreatedKey[] = "TPLDAT";

namespace {

// Room the library's own header and the sealing take beside the body text.
constexpr size_t kFileOverheadBytes = 64u << 10;

// Exact match on the stored name field, and the first hit wins. It trims nothing, so callers pass
// trimmed names; end() means there is no such template.
Records::iterator Find(Records& templates, const std::string& name) {
  return std::find_if(templates.begin(), templates.end(),
                      [&](const Record& entry) { return Field(entry, kTemplateNameKey) == name; });
}

}  // namespace

// Emptiness is judged after trimming, so an all-blank name raises OVCD403 rather than OVCD404. The
// limit counts bytes: 40 'x' pass, 41 do not, and a multi-byte character uses several of the 40.
std::string CheckedTemplateName(const std::string& name) {
  std::string trimmed = TrimBlanks(name);
  if (trimmed.empty()) throw EOvException("OVCD403");
  // The cast keeps bytes of multi-byte characters, negative as plain char, from counting as
  // control characters. Only bytes 0x00 to 0x1F count, such as tab, CR and LF.
  bool control = std::any_of(trimmed.begin(), trimmed.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  if (trimmed.size() > kMaxTemplateNameBytes || control ||
      !ValidateFreeTextField(trimmed, false).Accepted()) {
    throw EOvException(MessageWithParams("OVCD404", std::to_string(kMaxTemplateNameBytes)));
  }
  return trimmed;
}

TemplateStore::TemplateStore(TFinance& finance, const std::string& path)
    : finance_(finance), path_(path) {}

Records TemplateStore::Read() const {
  if (!FileExistsAt(path_)) return {};
  if (TFinance::FileKind(path_) != kTemplateFileKind) {
    throw EOvException(MessageWithParams("OVCD401", path_));
  }
  FileProbe probe = ProbeFile(path_, 0);
  if (probe.opened && probe.size > kMaxTemplateFileBytes) {
    throw EOvException(MessageWithParams("OVCD402", path_, std::to_string(kMaxTemplateFileBytes)));
  }
  Record header;
  Records templates;
  try {
    templates = finance_.LoadFromFile(path_, &header);
  } catch (const EOvException& e) {
    LogError("TemplateStore", path_ + ": " + e.Message());
    throw EOvException(MessageWithParams("OVCD400", path_, e.Message()));
  }
  // Besides the kind checked before loading, the header the library returns must name the template
  // kind too.
  if (Field(header, "TYPE") != kTemplateFileKind) {
    throw EOvException(MessageWithParams("OVCD401", path_));
  }
  // Only entries with a name are templates; a name given twice keeps its first entry.
  Records named;
  for (Record& entry : templates) {
    std::string name = Field(entry, kTemplateNameKey);
    if (!name.empty() && Find(named, name) == named.end()) named.push_back(std::move(entry));
  }
  return named;
}

// With the 8 MiB limit and 64 KiB overhead, a body text above 8,323,072 bytes raises OVCD407 and
// the file is not touched.
void TemplateStore::Write(const Records& templates) {
  // What is saved must be readable again: the body alone is measured before the library is asked.
  if (TFinance::BuildBodyText(Record(), templates).size() + kFileOverheadBytes >
      kMaxTemplateFileBytes) {
    throw EOvException("OVCD407");
  }
  try {
    finance_.SaveToFile(path_, templates, kTemplateFileVersion);
  } catch (const EOvException& e) {
    LogError("TemplateStore", path_ + ": " + e.Message());
    throw EOvException(MessageWithParams("OVCD408", path_));
  }
}

// Sorted on the day strings themselves: "yyyymmdd" compares as text in date order, so "20240110"
// comes before "20240107". Equal days fall back to the byte order of the names.
std::vector<TemplateEntry> TemplateStore::List() const {
  std::vector<TemplateEntry> entries;
  for (const Record& entry : Read()) {
    entries.push_back({Field(entry, kTemplateNameKey), Field(entry, lc_key::kBnfnam),
                       Field(entry, kTemplateUsedKey)});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TemplateEntry& a, const TemplateEntry& b) {
                     if (a.last_use != b.last_use) return a.last_use > b.last_use;
                     return a.name < b.name;
                   });
  return entries;
}

bool TemplateStore::Contains(const std::string& name) const {
  Records templates = Read();
  return Find(templates, TrimBlanks(name)) != templates.end();
}

void TemplateStore::Save(const std::string& name, const Record& application,
                         const std::string& today) {
  // The name is checked before the file is read, so a bad name raises OVCD403 or OVCD404 even when
  // the file itself would be refused.
  const std::string checked = CheckedTemplateName(name);
  Records templates = Read();
  Record entry = TemplateTermsOf(application);
  entry[kTemplateNameKey] = checked;
  entry[kTemplateUsedKey] = today;
  entry[kTemplateCreatedKey] = today;
  auto found = Find(templates, checked);
  if (found == templates.end()) {
    templates.push_back(entry);
  } else {
    // A replaced template keeps the day it was first saved and its place in the list; only its
    // terms and last use change.
    entry[kTemplateCreatedKey] = Field(*found, kTemplateCreatedKey);
    *found = entry;
  }
  Write(templates);
}

void TemplateStore::Rename(const std::string& name, const std::string& new_name) {
  const std::string checked = CheckedTemplateName(new_name);
  Records templates = Read();
  auto found = Find(templates, TrimBlanks(name));
  if (found == templates.end()) throw EOvException(MessageWithParams("OVCD406", TrimBlanks(name)));
  // Renaming to the current name writes nothing. This test comes before the clash check, which
  // would otherwise find the template itself.
  if (checked == Field(*found, kTemplateNameKey)) return;
  if (Find(templates, checked) != templates.end()) {
    throw EOvException(MessageWithParams("OVCD405", checked));
  }
  (*found)[kTemplateNameKey] = checked;
  Write(templates);
}

void TemplateStore::Delete(const std::string& name) {
  Records templates = Read();
  auto found = Find(templates, TrimBlanks(name));
  if (found == templates.end()) throw EOvException(MessageWithParams("OVCD406", TrimBlanks(name)));
  templates.erase(found);
  Write(templates);
}

Record TemplateStore::Use(const std::string& name, const std::string& today) {
  Records templates = Read();
  auto found = Find(templates, TrimBlanks(name));
  if (found == templates.end()) throw EOvException(MessageWithParams("OVCD406", TrimBlanks(name)));
  Record terms = TemplateTermsOf(*found);
  // Writes only when the day differs, so repeated uses on one day read the file without rewriting
  // it.
  if (Field(*found, kTemplateUsedKey) != today) {
    (*found)[kTemplateUsedKey] = today;
    try {
      Write(templates);
    } catch (const EOvException& e) {
      // The day of last use only orders the picker; the terms still fill the form.
      LogError("TemplateStore::Use", e.Message());
    }
  }
  return terms;
}

std::string ModuleTemplatePath() {
  std::string dir = SysCommand::ReadText("SYS:LOCALFILE:SYSDATADIR");
  // A separator is added only when the directory does not already end in one; an empty directory
  // yields the bare file name.
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += "\\";
  return dir + kTemplateFileName;
}
