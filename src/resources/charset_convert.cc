/*
 * Converts double-byte text between GBK and Big5 through lookup tables that hold two output bytes
 * per character cell. Each input pair maps to a cell offset; single bytes, unknown pairs and
 * unmapped cells pass through unchanged. The tables are read from the resource directory on first
 * use and shared by every later call. A failed read is not kept, and ResetConversionTables forces
 * both files to be read again.
 */
#include "resources/charset_convert.h"

#include <ovwin.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "resources/localize.h"
#include "resources/resource_service.h"

namespace {

// Offset of the cell of a double-byte pair, or -1 when the pair is not one the table covers.
using CellOffset = long (*)(unsigned char lead, unsigned char trail);

long GbCell(unsigned char lead, unsigned char trail) {
  if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE || trail == 0x7F) return -1;
  // There are 190 trail bytes per lead (0x40-0x7E and 0x80-0xFE) and two bytes per cell. For
  // example, lead 0x82 with trail 0x80 gives (190 + 63) * 2 = 506.
  return ((lead - 0x81) * 190L + (trail < 0x80 ? trail - 0x40 : trail - 0x41)) * 2;
}

long Big5Cell(unsigned char lead, unsigned char trail) {
  if (lead < 0xA1 || lead > 0xF9) return -1;
  if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE))) return -1;
  // There are 157 trail bytes per lead (0x40-0x7E and 0xA1-0xFE). For example, lead 0xA1 with
  // trail 0xA1 gives 63 * 2 = 126.
  return ((lead - 0xA1) * 157L + (trail < 0xA1 ? trail - 0x40 : trail - 0x62)) * 2;
}

bool IsLead(unsigned char byte, CellOffset cell) {
  return cell == GbCell ? (byte >= 0x81 && byte <= 0xFE) : (byte >= 0xA1 && byte <= 0xF9);
}

std::string Convert(const std::string& text, const std::string& table, CellOffset cell) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // Single-byte characters, and a lead byte at the very end of the text, are copied unchanged.
    if (!IsLead(lead, cell) || i + 1 == text.size()) {
      out += text[i++];
      continue;
    }
    long offset = cell(lead, static_cast<unsigned char>(text[i + 1]));
    if (offset < 0) {
      // Not a double-byte character of this code page: the lead byte stands alone.
      out += text[i++];
      continue;
    }
    size_t at = static_cast<size_t>(offset);
    // A cell of two zero bytes, or one beyond the table's end, has no mapping, so the original
    // pair is kept. An empty table leaves the whole text unchanged.
    if (at + 1 < table.size() && (table[at] != 0 || table[at + 1] != 0)) {
      out += table[at];
      out += table[at + 1];
    } else {
      out.append(text, i, 2);
    }
    i += 2;
  }
  return out;
}

// A table read whole on first use and kept once read; a failed read is tried again next time.
struct Table {
  std::mutex mutex;
  std::shared_ptr<const std::string> bytes;  // set once, never changed afterwards
};

std::mutex g_tables_mutex;
std::shared_ptr<Table> g_gb_to_big5 = std::make_shared<Table>();
std::shared_ptr<Table> g_big5_to_gb = std::make_shared<Table>();

std::string ReadTableFile(const std::string& name) {
  // The tables sit beside the databases; without a known folder there is nothing to read.
  std::string dir;
  try {
    EnsureResourceService();
    dir = ResourceDirectory();
  } catch (...) {
    return "";
  }
  std::string native;
  if (dir.empty() || !OvTryNativePath(dir + name, &native)) return "";
  std::ifstream in(native, std::ios::binary);
  if (!in) return "";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The global mutex guards only the copy of the slot pointer, while the per-table mutex makes
// concurrent first users wait for a single read. Holding the Table keeps it alive even if
// ResetConversionTables swaps the slot meanwhile.
std::shared_ptr<const std::string> LoadedTable(std::shared_ptr<Table>* slot, const char* name) {
  std::shared_ptr<Table> table;
  {
    std::lock_guard<std::mutex> lock(g_tables_mutex);
    table = *slot;
  }
  std::lock_guard<std::mutex> lock(table->mutex);
  if (table->bytes) return table->bytes;
  auto bytes = std::make_shared<const std::string>(ReadTableFile(name));
  // An empty read is returned to the caller but not stored, so the next call tries the file again.
  if (!bytes->empty()) table->bytes = bytes;
  return bytes;
}

}  // namespace

std::string ConvertGbToBig5(const std::string& text, const std::string& table) {
  return Convert(text, table, GbCell);
}

std::string ConvertBig5ToGb(const std::string& text, const std::string& table) {
  return Convert(text, table, Big5Cell);
}

std::string GbToBig5(const std::string& text) {
  return ConvertGbToBig5(text, *LoadedTable(&g_gb_to_big5, "GBToBig5.dat"));
}

std::string Big5ToGb(const std::string& text) {
  return ConvertBig5ToGb(text, *LoadedTable(&g_big5_to_gb, "Big5ToGB.dat"));
}

// Loads both tables as a side effect, and later conversions reuse them.
bool ConversionTablesReadable() {
  return !LoadedTable(&g_gb_to_big5, "GBToBig5.dat")->empty() &&
         !LoadedTable(&g_big5_to_gb, "Big5ToGB.dat")->empty();
}

void ResetConversionTables() {
  // Fresh slots make the next use read the files again; callers still holding the old bytes keep
  // them.
  std::lock_guard<std::mutex> lock(g_tables_mutex);
  g_gb_to_big5 = std::make_shared<Table>();
  g_big5_to_gb = std::make_shared<Table>();
}
