/*
 * Reads a field without inserting an empty entry into the record.
 */
#include "base/record.h"

std::string Field(const Record& record, const std::string& key) {
  auto found = record.find(key);
  return found == record.end() ? std::string() : found->second;
}
