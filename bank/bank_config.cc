/*
 * Reads the host's KEY=VALUE configuration text into a BankConfig, filling an unset DATABASE or
 * SEED from the environment or the installation root. It then opens a Bank from that
 * configuration, seeding the state file when it is fresh or when reseeding is asked for.
 */
#include "bank/bank_config.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace ovbank {
namespace {

std::string Trim(const std::string& text) {
  // Strips spaces, tabs and carriage returns, so CRLF text parses like LF text; an all-blank line
  // becomes empty.
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  // An environment variable set to the empty string counts as unset.
  return value && *value ? value : fallback;
}

bool IsFreshBank(BankState& state) {
  // A bank is fresh only when it has neither accounts nor business modes; a single row in either
  // table makes the sum nonzero.
  Statement q(state.db(), "SELECT (SELECT COUNT(*) FROM account) + (SELECT COUNT(*) FROM business_mode)");
  q.Step();
  return q.Int(0) == 0;
}

}  // namespace

BankConfig ParseBankConfig(const std::string& text, const std::string& root) {
  BankConfig config;
  std::istringstream lines(text);
  std::string line;
  bool has_database = false, has_seed = false;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) throw BankError("bank configuration: no '=' in \"" + line + "\"");
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    // A key given twice keeps the later value. An explicit DATABASE= or SEED= with nothing after
    // it still counts as given, so no default replaces it.
    if (key == "DATABASE") {
      config.database = value;
      has_database = true;
    } else if (key == "SEED") {
      config.seed = value;
      has_seed = true;
    } else if (key == "RESEED") {
      if (value != "Y" && value != "N") throw BankError("bank configuration: RESEED must be Y or N");
      config.reseed = value == "Y";
    } else if (key == "PAGESIZE") {
      char* end = nullptr;
      long rows = std::strtol(value.c_str(), &end, 10);
      // Accepts only whole decimal numbers from 1 to 100000: "20" passes, while "", "20x" and "0"
      // are refused.
      if (value.empty() || *end != '\0' || rows < 1 || rows > 100000) {
        throw BankError("bank configuration: bad PAGESIZE \"" + value + "\"");
      }
      config.page_size = static_cast<size_t>(rows);
    } else {
      throw BankError("bank configuration: unknown key \"" + key + "\"");
    }
  }
  if (!has_database) config.database = EnvOr("OV_BANK_DB", root + "/Bank/bank.db");
  if (!has_seed) {
    std::string fallback = root + "/Bank/seed.sql";
    // Without the variable and without the default file the seed stays empty, so nothing is
    // seeded.
    config.seed = EnvOr("OV_BANK_SEED", std::filesystem::exists(fallback) ? fallback : "");
  }
  return config;
}

std::unique_ptr<Bank> OpenConfiguredBank(const BankConfig& config) {
  if (config.database != ":memory:") {
    std::error_code ignored;
    // Errors from creating the directory are ignored.
    std::filesystem::create_directories(std::filesystem::path(config.database).parent_path(),
                                        ignored);
  }
  auto bank = std::make_unique<Bank>(config.database);
  bank->SetPageSize(config.page_size);
  // An empty seed skips seeding even with RESEED=Y.
  if (config.seed.empty()) return bank;
  BankState& state = bank->state();
  // Hosts started together all find the bank fresh before any of them has seeded it. Checking
  // inside the write-locked transaction that seeds makes the later starters wait and then see
  // the seeded bank, so they never wipe what an earlier host stored after seeding.
  InTransaction(state.db(), [&] {
    if (!config.reseed && !IsFreshBank(state)) return;
    state.Clear();
    state.LoadSeedFile(config.seed);
  });
  return bank;
}

}  // namespace ovbank
