// Page files: templates read from "formats\" under the host's root, rendered pages written to
// temporary files of their own.
#ifndef OV_PRINT_PAGE_FILE_H_
#define OV_PRINT_PAGE_FILE_H_

#include <string>

#include "base/record.h"

// The folder of "formats\" holding the English templates.
extern const char kEnglishTemplateFolder[];  // "en"

// The path of template `name` for the user's language: "formats\" under "SYS:LOCALFILE:ROOTDIR",
// in an English session "formats\en\" when it holds the template (the Chinese template serves
// Simplified and Traditional sessions, and English ones when no English template is installed).
// Raises what the host and resource look-ups raise.
std::string PageTemplatePath(const std::string& name);

// The decrypted text of template `name` at PageTemplatePath (the module's encrypted text file
// format). A missing file raises "read file error:" + path and is not created; an unreadable or
// implausible one raises what ReadOvEncryptedFile raises.
std::string ReadPageTemplate(const std::string& name);

// Writes `page` to a new file in directory `dir` (ANSI, with or without a trailing "\") named
// after the local time "yyyyMMddhhmmsszzz", a random suffix and ".html", and answers its ANSI
// path. The file is created exclusively (never over an existing file, whoever made it) and
// readable and writable by its owner only. Raises EOvException("OVMF055") when no file can be
// created or written.
std::string WriteTempPage(const std::string& dir, const std::string& page);

// The page of `record` (BuildRecordPage with ReadPageTemplate, the title "OVFR013" and the
// system's ANSI code page; converted to UTF-8 when that is neither 936 nor 950) written with
// WriteTempPage to the system temporary directory. Answers the file's ANSI path; raises what
// reading the template raises, or "OVMF055".
std::string WriteRecordPage(const Record& record);

#endif  // OV_PRINT_PAGE_FILE_H_
