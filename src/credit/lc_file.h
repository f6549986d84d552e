// L/C files: the drafts of offline applications kept as a business file (".lc" plain, ".elc"
// encrypted), written and read back with their display keys completed.
#ifndef OV_CREDIT_LC_FILE_H_
#define OV_CREDIT_LC_FILE_H_

#include <functional>
#include <string>

#include "base/record.h"

// The file dialogs' filter of L/C files.
extern const char kLcFileFilter[];  // "加密的成批信用证申请文件(*.elc)|*.elc|成批信用证申请文件(*.lc)|*.lc"
// The format version an L/C file is written with.
extern const char kLcFileVersion[];  // "020"

// The kind (header TYPE) of an L/C file, and the message raised for a file of another kind.
extern const char kLcFileKind[];    // "CREDIT"
extern const char kMsgNotLcFile[];  // "OVCD282"

// Whether a beneficiary's bank is the bank itself (the own-bank rule of the application form).
using OwnBankRule = std::function<bool(const std::string& bank_name)>;

// Adds the display keys a loaded draft carries: C_ACCNBR, C_EPTDAT, U_EPTDAT, the amounts with
// their words (C_/U_TRSAMT, C_/U_MGLAMT), BNKFLG ("Y" when `own_bank` says so of BNFBNK) and the
// settlement channel's code STLCHN from its name C_STLCHN (or the name from the code). Raises
// what the code tables raise.
void CompleteDraft(Record& draft, const OwnBankRule& own_bank);

// Copies into `draft`, a draft just built from the editor's pages, the keys of `previous` (the
// draft it replaces) that no field of the pages decides: the settlement channel a file names, the
// keys of a file from elsewhere. Keys of the application record's table and the display keys
// the editor computes are left as `draft` has them, so a document taken off stays off.
void KeepUnshownKeys(const Record& previous, Record& draft);

// The goods description as stored: each CR LF becomes " %" (and back on reading).
std::string StoredGoods(const std::string& goods);
std::string ReadGoods(const std::string& stored);
// Whether an L/C file gives `goods` back as it is: it holds no " %" of its own, which the file
// would read back as a line break.
bool GoodsStorable(const std::string& goods);

// Reads the drafts of the L/C file `path` through the module's business file object, restores
// the goods' line breaks and completes each draft. When a draft's expected date lies before
// `today`, `move_to_today` is asked once for the whole file: true moves every such draft to
// today. Raises what the business file raises, and kMsgNotLcFile for a business file of another
// kind, before anything is returned.
Records ReadLcFile(const std::string& path, const std::string& today, const OwnBankRule& own_bank,
                   const std::function<bool()>& move_to_today);

// Writes `drafts` to `path` (kind from the extension) with the goods' line breaks stored and the
// total of TRSAMT in the header (SUM). Raises "OVCD244" with the draft's reference when a goods
// description is not GoodsStorable, and what the business file raises; nothing is written then
// and the earlier file is kept.
void WriteLcFile(const std::string& path, const Records& drafts);

#endif  // OV_CREDIT_LC_FILE_H_
