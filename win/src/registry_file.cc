/*
 * Converts the in-memory registry store to and from the text of the registry file.
 * SerializeRegistry writes a comment line, then one "[path]" header per key, each followed by one
 * name=value line per value. ParseRegistry reads those lines back and keys both keys and values by
 * their ASCII upper-case form. Quote and Unquote escape and restore quotes, backslashes, line
 * breaks and zero bytes, so every name and text stays on one line. ValueText and ParseValue choose
 * among the quoted, dword, hex and hex(type) forms, converting text from ANSI to UTF-8 on writing
 * and back on reading.
 */
#include "registry_file.h"

#include <stdio.h>

#include <cctype>
#include <cstring>
#include <sstream>

#include "internal.h"
#include "ovwin.h"

namespace ovwin {
namespace {

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

// Reads a quoted text starting at `pos` (at the opening quote); leaves `pos` after the closing one.
bool Unquote(const std::string& line, size_t* pos, std::string* text) {
  // `pos` must sit on the opening quote; a missing closing quote or an escape other than n, r, 0,
  // quote or backslash gives false.
  if (*pos >= line.size() || line[*pos] != '"') return false;
  text->clear();
  for (size_t i = *pos + 1; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (c != '\\') {
      *text += c;
      continue;
    }
    if (++i >= line.size()) return false;
    switch (line[i]) {
      case 'n':
        *text += '\n';
        break;
      case 'r':
        *text += '\r';
        break;
      case '0':
        *text += '\0';
        break;
      case '"':
      case '\\':
        *text += line[i];
        break;
      default:
        return false;
    }
  }
  return false;
}

std::string HexBytes(const std::string& data) {
  std::string out;
  char byte[4];
  for (size_t i = 0; i < data.size(); ++i) {
    // Bytes 0x01 and 0x02 give "01,02"; the 4-byte buffer fits a comma, two digits and the zero.
    snprintf(byte, sizeof(byte), i == 0 ? "%02x" : ",%02x", static_cast<unsigned char>(data[i]));
    out += byte;
  }
  return out;
}

bool ParseHexBytes(const std::string& text, std::string* data) {
  data->clear();
  if (text.empty()) return true;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item.size() != 2 || !isxdigit(static_cast<unsigned char>(item[0])) ||
        !isxdigit(static_cast<unsigned char>(item[1]))) {
      return false;
    }
    *data += static_cast<char>(std::stoi(item, nullptr, 16));
  }
  // getline drops a trailing comma, so "01," is refused here; empty text stands for zero bytes.
  return text.back() != ',';
}

std::string ValueText(const RegistryValue& value) {
  std::string utf8;
  // REG_SZ text that does not decode falls through to the hex(type) form, keeping its raw bytes.
  if (value.type == REG_SZ && OvTryAnsiToUtf8(value.data, &utf8)) return Quote(utf8);
  if (value.type == REG_DWORD && value.data.size() == 4) {
    uint32_t number;
    // Read in host byte order; the number 10 is written as "dword:0000000a".
    memcpy(&number, value.data.data(), 4);
    char text[16];
    snprintf(text, sizeof(text), "dword:%08x", number);
    return text;
  }
  if (value.type == REG_BINARY) return "hex:" + HexBytes(value.data);
  return "hex(" + std::to_string(value.type) + "):" + HexBytes(value.data);
}

bool ParseValue(const std::string& text, RegistryValue* value) {
  if (!text.empty() && text[0] == '"') {
    size_t pos = 0;
    std::string utf8;
    if (!Unquote(text, &pos, &utf8) || pos != text.size()) return false;
    if (!OvTryUtf8ToAnsi(utf8, &value->data)) return false;
    value->type = REG_SZ;
    return true;
  }
  if (text.compare(0, 6, "dword:") == 0) {
    std::string digits = text.substr(6);
    if (digits.size() != 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      return false;
    }
    uint32_t number = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    value->type = REG_DWORD;
    value->data.assign(reinterpret_cast<const char*>(&number), 4);
    return true;
  }
  if (text.compare(0, 4, "hex:") == 0) {
    value->type = REG_BINARY;
    return ParseHexBytes(text.substr(4), &value->data);
  }
  if (text.compare(0, 4, "hex(") == 0) {
    size_t close = text.find("):");
    if (close == std::string::npos || close == 4) return false;
    std::string digits = text.substr(4, close - 4);
    // An empty number ("hex():") is refused above; at most nine decimal digits keeps the stoul
    // result within a DWORD.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
      return false;
    value->type = static_cast<DWORD>(std::stoul(digits));
    return ParseHexBytes(text.substr(close + 2), &value->data);
  }
  return false;
}

}  // namespace

std::string SerializeRegistry(const RegistryStore& store) {
  std::string out = "; registry of the platform layer (UTF-8)\n";
  for (const auto& [folded, key] : store) {
    out += "\n[" + key.path + "]\n";
    for (const auto& [name, value] : key.values) {
      out += (value.name.empty() ? std::string("@") : Quote(value.name)) + "=" + ValueText(value) +
             "\n";
    }
  }
  return out;
}

RegistryStore ParseRegistry(const std::string& text, std::vector<std::string>* errors) {
  RegistryStore store;
  RegistryKey* current = nullptr;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Drops the carriage return of files with Windows line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    // The size test keeps "[]" from naming a key; such a line fails as a value and is reported.
    if (line[0] == '[' && line.back() == ']' && line.size() > 2) {
      std::string path = line.substr(1, line.size() - 2);
      // Headers that differ only in ASCII case merge into one key that keeps the first path read.
      RegistryKey& key = store[UpperAscii(path)];
      if (key.path.empty()) key.path = path;
      current = &key;
      continue;
    }
    RegistryValue value;
    size_t pos = 0;
    // Value lines before any header have no key and are reported as errors.
    bool ok = current != nullptr;
    if (ok && line[0] == '@') {
      pos = 1;
    } else if (ok) {
      ok = Unquote(line, &pos, &value.name);
    }
    ok = ok && pos < line.size() && line[pos] == '=' && ParseValue(line.substr(pos + 1), &value);
    if (!ok) {
      errors->push_back("line " + std::to_string(number) + ": " + line);
      continue;
    }
    // A later line with the same folded name replaces the earlier one.
    current->values[UpperAscii(value.name)] = value;
  }
  return store;
}

}  // namespace ovwin
