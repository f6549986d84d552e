// The L/C contents document: the documentary terms of an application (documents required, other
// terms, goods, notes) as an XML text kept by the bank as an information file of kind "LCCONT".
// Submission writes it; the detail display reads it back into the application's record.
#ifndef OV_CREDIT_CONTENTS_DOCUMENT_H_
#define OV_CREDIT_CONTENTS_DOCUMENT_H_

#include <cstddef>
#include <string>

#include "base/record.h"

// The information-file kind of a contents document.
extern const char kContentsFileKind[];  // "LCCONT"

// The largest contents document read, in bytes; a larger one is refused.
constexpr size_t kMaxContentsDocumentBytes = 1 << 20;

// The document of `item` (values in the user's code page, written as GBK): declaration
// `<?xml version="1.0" encoding="GB2312"?>`, root DATA holding BIL, ADT, then GDS and NTC when
// they are not empty; leaves named by record key in ascending byte order within each parent. A
// group is present when its first key is not empty in the item. A key of a present group that the
// item lacks is written empty and added, empty, to the item. Values are escaped as XML text; the
// text is GBK.
// Raises EOvException("OVCD246  ;KEY") naming the field of a value that has no GBK form, holds
// a control character XML cannot carry, or holds the one-byte euro sign 0x80 (the reader's
// GB18030 does not know it).
std::string BuildContentsDocument(Record& item);

// Merges the leaves of a contents document (under BIL, under ADT, and GDS and NTC under DATA)
// into `record`, as texts in the user's code page (the document is GBK). Only the keys the
// writer writes in each place are taken; a leaf of another name is passed over, so that the
// document cannot replace the record's other fields. Raises EOvException, leaving `record`
// unchanged, for a text that is not a well-formed document or holds a text with no GBK form
// ("OVCD240"), one larger than kMaxContentsDocumentBytes ("OVCD241"), and one of another shape:
// another root, elements nested deeper than a contents document's, or a document type
// declaration ("OVCD242").
void MergeContentsDocument(const std::string& text, Record& record);

#endif  // OV_CREDIT_CONTENTS_DOCUMENT_H_
