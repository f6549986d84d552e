#include "credit/contents_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <ovwin.h>

#include <map>
#include <memory>
#include <vector>

#include "base/ov_exception.h"
#include "resources/data_text.h"

const char kContentsFileKind[] = "LCCONT";

namespace {

constexpr UINT kGbk = 936;
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n";
const std::string kMsgUnencodable = "OVCD246  ;";

// A group of documents required: present when its first key is not empty.
const std::vector<std::vector<const char*>> kBillGroups = {
    {"INVOICE"},
    {"SEA", "LADINGORIGINAL", "LADINGDUPLICATE", "LADINGCONSIGNEE", "LADINGFEE"},
    {"AIR", "AIRFEE"},
    {"RAIL", "RAILCONSIGNEE", "RAILFEE"},
    {"POSTAL", "POSTALANCE", "POSTALDUP"},
    {"CARGO", "CARGOANCE", "CARGODUP"},
    {"INSURANCE", "INSURDUP", "INSURAMT", "INSURTRYE"},
    {"ENCASEMENT"},
    {"OTHERBILL"},
};

// The additional terms; ADTFLG is always written "Y".
const std::vector<const char*> kTermKeys = {"ATDDAYS", "CARGOFLAG",   "CRTAMTFLAG",  "ATDFLOAT",
                                            "UPFLOAT", "UPDOWNFLOAT", "INVOICEFLAG", "ADTFLG"};

// The leaves directly under the root.
const std::vector<const char*> kDataKeys = {"GDS", "NTC"};

// Leaves of one parent; std::map keeps them in ascending byte order of their names.
using Leaves = std::map<std::string, std::string>;

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Keeps libxml2's reports to itself while a document is read. XML_PARSE_NOERROR silences the
// parser, but a byte sequence the input encoding cannot convert is still reported through the
// library's generic channel, which prints on the host's standard error; the caller learns of
// every failure from the result. The previous handler comes back when the guard goes.
class QuietXmlErrors {
 public:
  QuietXmlErrors()
      : previous_(xmlStructuredError), previous_context_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(nullptr, Ignore);
  }
  ~QuietXmlErrors() { xmlSetStructuredErrorFunc(previous_context_, previous_); }
  QuietXmlErrors(const QuietXmlErrors&) = delete;
  QuietXmlErrors& operator=(const QuietXmlErrors&) = delete;

 private:
  static void Ignore(void*, xmlError*) {}

  xmlStructuredErrorFunc previous_;
  void* previous_context_;
};

bool Has(const Record& item, const char* key) { return !Field(item, key).empty(); }

// Copies `key` into `leaves`, adding it empty to the item when absent.
void Copy(Record& item, Leaves& leaves, const char* key) { leaves[key] = item[key]; }

const xmlChar* Xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// True for a byte XML 1.0 text cannot hold in any form, escaped or not.
bool IsForbiddenInXml(unsigned char byte) {
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// True when `value` holds the code page's one-byte euro sign 0x80, which the reader's GB18030
// does not know; 0x80 as the trail byte of a double-byte character (after a lead byte
// 0x81..0xFE) belongs to that character.
bool HoldsOneByteEuro(const std::string& value) {
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(value[i]);
    if (byte >= 0x81) {
      ++i;
    } else if (byte == 0x80) {
      return true;
    }
  }
  return false;
}

void AddLeaves(xmlNode* parent, const Leaves& leaves) {
  for (const auto& [key, user_value] : leaves) {
    // The document is GBK in every language; the item is in the user's code page.
    const std::string value = UserTextToGbk(user_value);
    std::string utf8;
    // A value is refused, naming its field, rather than written with replacement characters.
    if (!OvTryCodePageToUtf8(kGbk, value, &utf8) || HoldsOneByteEuro(value)) {
      throw EOvException(kMsgUnencodable + key);
    }
    for (unsigned char byte : value) {
      if (IsForbiddenInXml(byte)) throw EOvException(kMsgUnencodable + key);
    }
    // xmlNewTextChild escapes the text.
    xmlNewTextChild(parent, nullptr, Xml(key.c_str()), Xml(utf8.c_str()));
  }
}

std::string Utf8Of(const xmlChar* text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// The GBK text of a leaf; raises when it has no GBK form.
std::string LeafText(xmlNode* leaf) {
  xmlChar* content = xmlNodeGetContent(leaf);
  std::string utf8 = Utf8Of(content);
  xmlFree(content);
  std::string gbk;
  if (!OvTryUtf8ToCodePage(kGbk, utf8, &gbk)) throw EOvException("OVCD240");
  return GbkToUserText(gbk);
}

bool HasElementChild(xmlNode* node) {
  for (xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) return true;
  }
  return false;
}

std::string NameOf(xmlNode* node) { return Utf8Of(node->name); }

bool IsOneOf(const std::vector<const char*>& keys, const std::string& name) {
  for (const char* key : keys) {
    if (name == key) return true;
  }
  return false;
}

bool IsBillKey(const std::string& name) {
  for (const auto& group : kBillGroups) {
    if (IsOneOf(group, name)) return true;
  }
  return false;
}

bool IsTermKey(const std::string& name) { return IsOneOf(kTermKeys, name); }

// Reads into `fields` the leaf `leaf` when `is_key` names it a key of its parent. Other leaves
// are passed over: the document merges into a record that holds the application's own fields,
// which a leaf of another name must not replace. A leaf that holds elements is a shape no
// contents document has.
void ReadLeaf(xmlNode* leaf, bool is_key, Record& fields) {
  if (HasElementChild(leaf)) throw EOvException("OVCD242");
  if (is_key) fields[NameOf(leaf)] = LeafText(leaf);
}

void ReadLeaves(xmlNode* parent, bool (*is_key)(const std::string&), Record& fields) {
  for (xmlNode* leaf = parent->children; leaf != nullptr; leaf = leaf->next) {
    if (leaf->type == XML_ELEMENT_NODE) ReadLeaf(leaf, is_key(NameOf(leaf)), fields);
  }
}

}  // namespace

std::string BuildContentsDocument(Record& item) {
  Leaves bill, terms, data;
  for (const auto& group : kBillGroups) {
    if (!Has(item, group.front())) continue;
    for (const char* key : group) Copy(item, bill, key);
  }
  if (Has(item, "ATDDAYS")) Copy(item, terms, "ATDDAYS");
  if (Has(item, "CARGOFLAG") || Has(item, "CRTAMTFLAG")) {
    if (Has(item, "CARGOFLAG")) Copy(item, terms, "CARGOFLAG");
    if (Has(item, "CRTAMTFLAG")) Copy(item, terms, "CRTAMTFLAG");
    for (const char* key : {"ATDFLOAT", "UPFLOAT", "UPDOWNFLOAT"}) Copy(item, terms, key);
  }
  if (Has(item, "INVOICEFLAG")) Copy(item, terms, "INVOICEFLAG");
  terms["ADTFLG"] = "Y";
  for (const char* key : kDataKeys) {
    if (Has(item, key)) Copy(item, data, key);
  }

  DocPtr doc(xmlNewDoc(Xml("1.0")));
  xmlNode* root = xmlNewNode(nullptr, Xml("DATA"));
  xmlDocSetRootElement(doc.get(), root);
  AddLeaves(xmlNewChild(root, nullptr, Xml("BIL"), nullptr), bill);
  AddLeaves(xmlNewChild(root, nullptr, Xml("ADT"), nullptr), terms);
  AddLeaves(root, data);

  // The root alone, in UTF-8: the declaration is the document's own, and the text is kept in GBK
  // (a GB2312 serialiser would turn GBK-only characters into references).
  std::unique_ptr<xmlBuffer, void (*)(xmlBuffer*)> buffer(xmlBufferCreate(), xmlBufferFree);
  if (!buffer || xmlNodeDump(buffer.get(), doc.get(), root, 0, 0) < 0) {
    throw EOvException(kMsgUnencodable + "DATA");
  }
  std::string gbk;
  if (!OvTryUtf8ToCodePage(kGbk, Utf8Of(xmlBufferContent(buffer.get())), &gbk)) {
    throw EOvException(kMsgUnencodable + "DATA");
  }
  return kDeclaration + gbk;
}

void MergeContentsDocument(const std::string& text, Record& record) {
  if (text.size() > kMaxContentsDocumentBytes) throw EOvException("OVCD241");
  // The text is GBK whatever its declaration says; GB18030 reads every GBK byte sequence. No
  // network, no entity substitution.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  QuietXmlErrors quiet;
  DocPtr doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), "contents.xml", "GB18030",
                           options));
  if (!doc) throw EOvException("OVCD240");
  if (doc->intSubset != nullptr || doc->extSubset != nullptr) throw EOvException("OVCD242");
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (root == nullptr || NameOf(root) != "DATA") throw EOvException("OVCD242");

  Record fields;
  for (xmlNode* node = root->children; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    const std::string name = NameOf(node);
    if (name == "BIL") {
      ReadLeaves(node, IsBillKey, fields);
    } else if (name == "ADT") {
      ReadLeaves(node, IsTermKey, fields);
    } else {
      ReadLeaf(node, IsOneOf(kDataKeys, name), fields);
    }
  }
  for (auto& [key, value] : fields) record[key] = std::move(value);
}
