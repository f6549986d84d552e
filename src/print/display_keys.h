// Display keys of an L/C record for its printable page: wording from message texts in the
// user's language, dates and flags in display form, the documents and terms as lines.
#ifndef OV_PRINT_DISPLAY_KEYS_H_
#define OV_PRINT_DISPLAY_KEYS_H_

#include <string>

#include "base/record.h"

// The template of an application's page and of an L/C seen by its beneficiary.
extern const char kAppTemplate[];   // "OvCredit_App.html"
extern const char kBenfTemplate[];  // "OvCredit_Benf.html"

// Keys whose values the rendering builds itself as markup (lines joined with "<br>", every data
// part already escaped); a page substitutes them as they stand.
bool IsMarkupKey(const std::string& key);

// Sets `_formatfile` to kAppTemplate and adds the display keys of an application: C_ISUMOD,
// U_MGLAMT, C_EPRDAT, C_PRTSHP, C_TRNSHP, C_LTTSHP, C_PRDPRS, C_DRFTIM, C_DFRTYP, C_BIL, OTH_BIL,
// U_REQSTS, C_RTNNAR, C_RTNFLG, and the fixed bank terms in words (C_AVLBNK, C_DRWBNK, C_TRNFRB,
// C_CONFMT). U_TRSAMT and a given margin's U_MGLAMT keep the currency and words the record holds
// (the detail and the file load add them), else show the amount alone. An amount that does not
// read as one is shown as received. Raises what the text look-ups raise when the resource
// service cannot start.
void PrepareAppRecord(Record& record);

// The same for a beneficiary-side L/C: `_formatfile` kBenfTemplate, U_EPTDAT instead of the
// application-only keys (U_MGLAMT, C_PRDPRS, U_REQSTS, C_RTNNAR, C_RTNFLG, the bank terms).
void PrepareBenfRecord(Record& record);

// `text` with the characters that are markup in HTML ("<", ">", "&", '"', "'") as entities.
std::string HtmlEscape(const std::string& text);

#endif  // OV_PRINT_DISPLAY_KEYS_H_
