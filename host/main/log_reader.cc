/*
 * Turns a stored log, one Base64 text per line, back into its lines. ReadLog splits the file and
 * passes each line to DecodeLogLine, which decodes it. When a password is given, DecodeLogLine
 * hands the bytes to the supplied decrypt function, which returns a clear text of the same length.
 */
#include "log_reader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ovhost {
namespace {

constexpr int kSymkeyAlgorithm = 513;

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string DecodeBase64(const std::string& text) {
  std::string bytes;
  unsigned int bits = 0;
  int count = 0;
  for (char c : text) {
    // Padding ends the text, and characters outside the alphabet are skipped. For "TWE=": T and W
    // make 1238 over 12 bits, which emits (1238 >> 4) & 0xFF = 77 ('M'). E then makes 79236 over
    // 10 bits, which emits (79236 >> 2) & 0xFF = 97 ('a'), giving "Ma".
    if (c == '=') break;
    const int value = Base64Value(c);
    if (value < 0) continue;
    bits = (bits << 6) | static_cast<unsigned int>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return bytes;
}

std::string DecodeLogLine(const std::string& stored, const std::string& password,
                          LogDecryptFn decrypt) {
  std::string line = DecodeBase64(stored);
  // With no password the decoded bytes are the line itself, and an empty line never reaches the
  // cipher.
  if (password.empty() || line.empty()) return line;
  if (decrypt == nullptr) throw std::runtime_error("the log is encrypted: no cipher to read it");
  std::string clear(line.size(), '\0');
  if (decrypt(password.c_str(), kSymkeyAlgorithm,
              reinterpret_cast<const unsigned char*>(line.data()),
              reinterpret_cast<unsigned char*>(clear.data()), static_cast<int>(line.size())) != 0) {
    throw std::runtime_error("the cryptography library refused to decipher a log line");
  }
  return clear;
}

std::vector<std::string> ReadLog(const std::string& path, const std::string& password,
                                 LogDecryptFn decrypt) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the log " + path);
  std::vector<std::string> lines;
  std::string stored;
  // Lines end in CR LF; the CR is outside the Base64 alphabet and is skipped by the decoding.
  while (std::getline(in, stored)) {
    if (!stored.empty() && stored.back() == '\r') stored.pop_back();
    // Blank lines leave no entry, so entries need not match the file's line positions.
    if (stored.empty()) continue;
    lines.push_back(DecodeLogLine(stored, password, decrypt));
  }
  return lines;
}

}  // namespace ovhost
