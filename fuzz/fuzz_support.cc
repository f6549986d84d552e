/*
 * Supplies the shared helpers of the fuzz targets: per-process scratch folders, a library loader,
 * generators of tricky texts and records drawn from a FuzzedDataProvider, and the reporting of
 * broken properties. ProcessFolder keeps one folder per name in a map guarded by a mutex, and
 * RemoveFolders deletes them all at process exit. TrickyRecord builds on TrickyText, and Dump
 * builds on Printable. Fail prints both texts in escaped form and aborts, so libFuzzer records the
 * input as a crash.
 */
#include "fuzz_support.h"

#include <ovwin.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace ovfuzz {

namespace {

std::mutex g_folders_mutex;
// Allocated on the first ProcessFolder call and never freed, so RemoveFolders, run at exit, can
// still read it.
std::map<std::string, std::string>* g_folders = nullptr;  // name -> folder; kept to the end

// Registered only after g_folders is allocated, so the dereference is never of null; removal
// errors are ignored so that exit goes on.
void RemoveFolders() {
  std::lock_guard<std::mutex> lock(g_folders_mutex);
  for (const auto& entry : *g_folders) {
    std::error_code ignored;
    std::filesystem::remove_all(entry.second, ignored);
  }
}

}  // namespace

const std::string& ProcessFolder(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_folders_mutex);
  if (g_folders == nullptr) {
    g_folders = new std::map<std::string, std::string>;
    std::atexit(RemoveFolders);
  }
  auto found = g_folders->find(name);
  if (found != g_folders->end()) return found->second;
  // mkdtemp overwrites the trailing XXXXXX of pattern in place, which is why pattern must stay a
  // mutable string.
  std::string pattern = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                        "/ovfuzz_" + name + "_XXXXXX";
  if (mkdtemp(&pattern[0]) == nullptr) std::abort();
  // Map nodes do not move on insertion, so the returned reference stays valid for later calls.
  return g_folders->emplace(name, pattern).first->second;
}

HMODULE LoadLibraryOrAbort(const char* path) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, OvLastLibraryError().c_str());
    std::abort();
  }
  return library;
}

const std::vector<std::string> kTrickyPieces = {
    " ;",
    ";",
    " ",
    "=",
    "#",
    "[",
    "]",
    "\r\n",
    "\r",
    "\n",
    "<+Rx7Ytsc/>",
    "<+Nx7Ytsc/>",
    std::string(1, '\0'),
    "\x81\x5C",
    "\x95\x7C",
    "\xD6\xD0",
    "\t",
    "%0",
    "%1",
    "<%",
    "%>",
    "&",
    "<",
    ">",
    "\"",
    "\\",
    "|",
    "ABC",
    "0",
};

std::string TrickyText(FuzzedDataProvider& input, int max_pieces) {
  std::string text;
  // The loop also stops when the bytes run out, so the text may hold fewer pieces than drawn; zero
  // pieces gives an empty text.
  const int pieces = input.ConsumeIntegralInRange<int>(0, max_pieces);
  for (int i = 0; i < pieces && input.remaining_bytes() > 0; ++i) {
    if (input.ConsumeBool()) {
      text += kTrickyPieces[input.ConsumeIntegralInRange<size_t>(0, kTrickyPieces.size() - 1)];
    } else {
      text += input.ConsumeRandomLengthString(8);
    }
  }
  return text;
}

std::map<std::string, std::string> TrickyRecord(FuzzedDataProvider& input, int max_fields) {
  static const char* const kNames[] = {"A", "B", "BUSCOD", "CRTNAM", "NOTE", "PRCTXT", "Z"};
  std::map<std::string, std::string> record;
  const int fields = input.ConsumeIntegralInRange<int>(0, max_fields);
  for (int i = 0; i < fields && input.remaining_bytes() > 0; ++i) {
    // Only the value 0 of 0..3 picks a tricky key; a repeated key overwrites the earlier one, so a
    // record can hold fewer fields than drawn.
    const std::string key = input.ConsumeIntegralInRange<int>(0, 3) == 0
                                ? TrickyText(input, 3)
                                : std::string(input.PickValueInArray(kNames));
    record[key] = TrickyText(input, 6);
  }
  return record;
}

std::string Printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // The backslash is escaped too, so "a\b" prints as "a\x5Cb" and cannot be confused with an
    // escape; "\xNN" plus its NUL fits in hex.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string AsReadBack(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    out.push_back(value[i]);
    // For example, "a\rb" becomes "a\r\nb" and a trailing "\r" becomes "\r\n", while an existing
    // "\r\n" is left unchanged.
    if (value[i] == '\r' && (i + 1 == value.size() || value[i + 1] != '\n')) out.push_back('\n');
  }
  return out;
}

std::vector<std::map<std::string, std::string>> AsReadBack(
    const std::vector<std::map<std::string, std::string>>& records) {
  std::vector<std::map<std::string, std::string>> out;
  for (const auto& record : records) {
    std::map<std::string, std::string> copy;
    for (const auto& [key, value] : record) copy[key] = AsReadBack(value);
    out.push_back(copy);
  }
  return out;
}

std::string Dump(const std::vector<std::map<std::string, std::string>>& records) {
  std::string out;
  for (const auto& record : records) {
    out += "{";
    for (const auto& [key, value] : record) out += Printable(key) + "=" + Printable(value) + ", ";
    out += "}\n  ";
  }
  return out;
}

void Fail(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "property broken: %s\n  %s\n  %s\n", what, Printable(first).c_str(),
               Printable(second).c_str());
  std::abort();
}

void RequireNotCarried(const EOvException& error) {
  // A message shorter than ten bytes compares unequal and also fails.
  if (error.Message().compare(0, 10, "OVMF150  ;") != 0) {
    Fail("a writer raised something other than its refusal OVMF150", error.Message());
  }
}

}  // namespace ovfuzz
