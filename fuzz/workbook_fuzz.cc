// The finance stand-in's workbook reader (ReadWorkbook). The low bits of the first byte choose
// what the rest is:
//   0: a file's bytes, any archive;
//   1: the XML of a workbook's parts (workbook, its relationships, the shared strings, a sheet),
//      zipped as they are;
//   2 and 3: a sheet of cells built from the fuzzer's choices: shared, inline and rich-text
//      strings (some with a phonetic guide), numbers, booleans and formulas with or without a
//      cached value, at written or implied places, some rows and columns numbered oddly.
// Whatever the file, the reader either refuses it with a reason or gives a body that reads
// back as the same records. For a built sheet numbered plainly it gives exactly the body the
// grid holds: row 1 names the columns, a formula cell is its cached value, a rich string the text
// of its runs without the guide; it refuses a sheet exactly when a key or value has no GBK form,
// a value stands in a column without a key, or a field is one a body line cannot carry.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "body_text.h"
#include "fuzz_support.h"
#include "text_codec.h"
#include "workbook.h"

namespace {

// The workbook of this process, in a fresh folder.
const std::string& BookPath() {
  static const std::string path = ovfuzz::ProcessFolder("workbook") + "/book.xlsx";
  return path;
}

void WriteBytes(const std::string& bytes) {
  FILE* file = std::fopen(BookPath().c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Zips `parts` (name -> content) stored, without compression, as the workbook.
void WriteArchive(const std::map<std::string, std::string>& parts) {
  std::remove(BookPath().c_str());
  int error = 0;
  zip_t* zip = zip_open(BookPath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (zip == nullptr) std::abort();
  for (const auto& [name, content] : parts) {
    zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
    zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0 || zip_set_file_compression(zip, index, ZIP_CM_STORE, 0) != 0) std::abort();
  }
  if (zip_close(zip) != 0) std::abort();
}

const char kWorkbook[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"DATA\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const char kRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
const char kSheetName[] = "xl/worksheets/sheet1.xml";

std::map<std::string, std::string> Parts(const std::string& workbook,
                                         const std::string& relationships,
                                         const std::string& strings, const std::string& sheet) {
  std::map<std::string, std::string> parts = {{"xl/workbook.xml", workbook},
                                              {"xl/_rels/workbook.xml.rels", relationships},
                                              {kSheetName, sheet}};
  if (!strings.empty()) parts["xl/sharedStrings.xml"] = strings;
  return parts;
}

// UTF-8 pieces of cell texts (u8: the fuzz targets' plain literals are GBK): the body's
// separators and tokens, what XML escapes, blanks and line breaks, Chinese, and a character
// without a GBK form.
const char* const kPieces[] = {
    "A", "7", " ;", ";",  "=",  "#",    "<+Rx7Ytsc/>", "<+Nx7Ytsc/>", "&",   "<",   ">",   "\"",
    "'", " ", "\t", "\n", "\r", "\r\n", u8"示范",      u8"公司",      u8"é", u8"ก", "]]>", "x"};

std::string CellText(FuzzedDataProvider& input, int max_pieces) {
  std::string text;
  const int pieces = input.ConsumeIntegralInRange<int>(0, max_pieces);
  for (int i = 0; i < pieces; ++i) text += input.PickValueInArray(kPieces);
  return text;
}

// `text` as XML character data; a CR is written as a reference, since a parser turns a written
// one into LF.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Column(int index) {
  std::string letters;
  for (int n = index + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return letters;
}

// Row numbers that are not plain: out of range, signed, not numbers.
const char* const kOddRowNumbers[] = {
    "0",           "-1",  "2147483647", "2147483648", "-2147483648",
    "99999999999", "1e3", " 2",         "",           "1048577"};

struct BuiltSheet {
  std::string sheet;
  std::string strings;
  std::map<int, std::map<int, std::string>> grid;  // what each place holds, UTF-8, non-empty
  bool plain = true;                               // every place is plainly numbered
};

// One cell at `reference` ("" for a cell placed after the one before) holding `text` in a kind
// the fuzzer chooses; answers the cell's XML.
std::string Cell(FuzzedDataProvider& input, const std::string& reference, const std::string& text,
                 std::vector<std::string>& shared) {
  const std::string r = reference.empty() ? "" : " r=\"" + reference + "\"";
  switch (input.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
      shared.push_back("<si><t xml:space=\"preserve\">" + Escaped(text) + "</t></si>");
      return "<c" + r + " t=\"s\"><v>" + std::to_string(shared.size() - 1) + "</v></c>";
    case 1:
      return "<c" + r + " t=\"inlineStr\"><is><t>" + Escaped(text) + "</t></is></c>";
    case 2: {
      // Rich text in runs, with a phonetic guide that is no part of the text.
      size_t cut = input.ConsumeIntegralInRange<size_t>(0, text.size());
      while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
      std::string runs = "<r><rPr><b/></rPr><t>" + Escaped(text.substr(0, cut)) + "</t></r><r><t>" +
                         Escaped(text.substr(cut)) + "</t></r>";
      if (input.ConsumeBool())
        runs += "<rPh sb=\"0\" eb=\"1\"><t>guide</t></rPh><phoneticPr fontId=\"1\"/>";
      if (input.ConsumeBool()) {
        shared.push_back("<si>" + runs + "</si>");
        return "<c" + r + " t=\"s\"><v>" + std::to_string(shared.size() - 1) + "</v></c>";
      }
      return "<c" + r + " t=\"inlineStr\"><is>" + runs + "</is></c>";
    }
    case 3:
      // A number, a boolean or an error value: the text the sheet stores.
      return "<c" + r + (input.ConsumeBool() ? "" : " t=\"n\"") + "><v>" + Escaped(text) +
             "</v></c>";
    case 4:
      return "<c" + r + " t=\"str\"><f>CONCATENATE(A1,\"&lt;\")</f><v>" + Escaped(text) +
             "</v></c>";
    case 5:
      return "<c" + r + "><f t=\"shared\" ref=\"A1:A9\" si=\"0\"/><v>" + Escaped(text) + "</v></c>";
    case 6:
      return "<c" + r + " s=\"1\"><f>SUM(A1:A2)</f><v>" + Escaped(text) + "</v></c>";
    default:
      return "<c" + r + " t=\"b\"><v>" + Escaped(text) + "</v></c>";
  }
}

BuiltSheet BuildSheet(FuzzedDataProvider& input) {
  BuiltSheet built;
  std::vector<std::string> shared;
  std::string rows;
  const int row_count = input.ConsumeIntegralInRange<int>(0, 6);
  int next_row = 0;
  for (int i = 0; i < row_count; ++i) {
    int row = next_row;
    std::string row_attribute;
    switch (input.ConsumeIntegralInRange<int>(0, 7)) {
      case 0:  // implied: the row after the one before
        break;
      case 1:
        row = next_row + input.ConsumeIntegralInRange<int>(1, 3);
        row_attribute = " r=\"" + std::to_string(row + 1) + "\"";
        break;
      case 2:
        row_attribute = std::string(" r=\"") + input.PickValueInArray(kOddRowNumbers) + "\"";
        built.plain = false;
        break;
      default:
        row_attribute = " r=\"" + std::to_string(row + 1) + "\"";
    }
    next_row = row + 1;
    std::string cells;
    const int cell_count = input.ConsumeIntegralInRange<int>(0, 5);
    int next_column = 0;
    for (int j = 0; j < cell_count; ++j) {
      int column = next_column;
      std::string reference;
      switch (input.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
          break;
        case 1:
          column = next_column + input.ConsumeIntegralInRange<int>(1, 3);
          reference = Column(column) + std::to_string(row + 1);
          break;
        case 2:
          reference = input.ConsumeBool() ? "a1" : "1";
          built.plain = false;
          break;
        default:
          reference = Column(column) + std::to_string(row + 1);
      }
      next_column = column + 1;
      // Keys are short names or pieces; values any pieces.
      const std::string text =
          i == 0 && input.ConsumeBool()
              ? std::string(input.PickValueInArray({"CRTSQN", "CRTNAM", "CRTACC", u8"户名", "B"}))
              : CellText(input, 4);
      cells += Cell(input, reference, text, shared);
      if (!text.empty()) built.grid[row][column] = text;
    }
    rows += "<row" + row_attribute + ">" + cells + "</row>";
  }
  built.sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<sheetData>" +
      rows + "</sheetData></worksheet>";
  if (!shared.empty()) {
    built.strings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
        std::to_string(shared.size()) + "\">";
    for (const std::string& item : shared) built.strings += item;
    built.strings += "</sst>";
  }
  return built;
}

// The body a plainly numbered grid reads as; false when the reader must refuse it.
bool ExpectedBody(const BuiltSheet& built, std::string* body) {
  std::vector<ovfin::Record> records;
  if (!built.grid.empty()) {
    std::map<int, std::string> keys;
    for (const auto& [column, key] : built.grid.begin()->second) {
      if (!ovfin::ConvertText(key, "UTF-8", "GBK", &keys[column])) return false;
    }
    for (auto row = std::next(built.grid.begin()); row != built.grid.end(); ++row) {
      ovfin::Record record;
      for (const auto& [column, key] : keys) record[key];
      for (const auto& [column, value] : row->second) {
        auto key = keys.find(column);
        if (key == keys.end() || !ovfin::ConvertText(value, "UTF-8", "GBK", &record[key->second])) {
          return false;
        }
      }
      records.push_back(record);
    }
  }
  return ovfin::FormatBody({}, records, body);
}

// A body the reader gave reads back as records that are written as the same body.
void CheckBodyReadsBack(const std::string& body) {
  ovfin::Record header;
  std::vector<ovfin::Record> records;
  ovfin::ParseBody(body, &header, &records);
  std::string again;
  if (!ovfin::FormatBody(header, records, &again) || again != body) {
    ovfuzz::Fail("a body read from a workbook does not read back", body, again);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzedDataProvider input(data + 1, size - 1);
  BuiltSheet built;
  bool modelled = false;
  switch (data[0] & 3) {
    case 0:
      WriteBytes(ovfuzz::AsText(data + 1, size - 1));
      break;
    case 1: {
      const std::string workbook = input.ConsumeRandomLengthString(4096);
      const std::string relationships = input.ConsumeRandomLengthString(4096);
      const std::string strings = input.ConsumeRandomLengthString(4096);
      WriteArchive(Parts(workbook, relationships, strings, input.ConsumeRemainingBytesAsString()));
      break;
    }
    default:
      built = BuildSheet(input);
      WriteArchive(Parts(kWorkbook, kRelationships, built.strings, built.sheet));
      modelled = built.plain;
  }
  std::string body, error;
  const bool read = ovfin::ReadWorkbook(BookPath(), &body, &error);
  if (read != error.empty()) ovfuzz::Fail("a read answered with the wrong error text", body, error);
  if (read) CheckBodyReadsBack(body);
  if (!modelled) return 0;
  std::string expected;
  const bool readable = ExpectedBody(built, &expected);
  if (read != readable) {
    ovfuzz::Fail(read ? "a sheet the reader must refuse was read" : "a sheet was refused",
                 built.sheet + "\n" + built.strings, read ? body : error);
  }
  if (read && body != expected) {
    ovfuzz::Fail("a sheet was read as another body", built.sheet + "\n" + built.strings,
                 body + "\n-- expected --\n" + expected);
  }
  return 0;
}
