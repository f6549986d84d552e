// How the communication library opens its embedded bank.
//
// Configuration text (what the host passes to the library's InitCom), one "KEY=VALUE" per line,
// blank lines and lines starting with "#" or ";" ignored:
//   DATABASE=/path/bank.db   state file (default <root>/Bank/bank.db; ":memory:" for none)
//   SEED=/path/seed.sql      seed script (default <root>/Bank/seed.sql when it exists)
//   RESEED=Y                 empty the state and load the seed at every start (default N: the
//                            seed is loaded only into a bank without accounts and modes)
//   PAGESIZE=20              rows per page of list answers
// Environment variables OV_BANK_DB and OV_BANK_SEED stand in for missing DATABASE and SEED.
#ifndef OV_BANK_BANK_CONFIG_H_
#define OV_BANK_BANK_CONFIG_H_

#include <memory>
#include <string>

#include "bank/bank.h"

namespace ovbank {

struct BankConfig {
  std::string database;
  std::string seed;
  bool reseed = false;
  size_t page_size = 20;
};

// Parses the configuration text; defaults come from the environment and `root` (the stand-in's
// installation root). Raises BankError naming an unknown key or a bad value.
BankConfig ParseBankConfig(const std::string& text, const std::string& root);

// Opens the bank the configuration describes, creating the state file's directory and seeding
// as configured. The freshness check and the seeding are one transaction, so of several hosts
// opening one fresh file at once exactly one seeds it and the others find it seeded. Raises
// BankBusy when the file stayed locked by another host, BankError on any other failure.
std::unique_ptr<Bank> OpenConfiguredBank(const BankConfig& config);

}  // namespace ovbank

#endif  // OV_BANK_BANK_CONFIG_H_
