// Section reads of sectioned key/value tables and record-set tables held as text.
#ifndef OV_HOST_CMD_TABLE_READS_H_
#define OV_HOST_CMD_TABLE_READS_H_

#include <string>

namespace ovhost {

// The pairs of `section` as "key=value" lines, each ending in CR LF; "" when absent.
std::string TableSection(const std::string& table, const std::string& section);
// Value of the first pair with key `name`; "" when absent.
std::string TableValue(const std::string& table, const std::string& section,
                       const std::string& name);
// Key of the first pair with value `value`; "" when absent.
std::string TableKey(const std::string& table, const std::string& section,
                     const std::string& value);
// City name of a city code in a province section; a text that is already a city name of the
// section is answered unchanged; "" when neither.
std::string CityLookup(const std::string& table, const std::string& section,
                       const std::string& text);
// The records of `section` of a record-set text, one " ;"-separated line each (CR LF).
std::string RecordSetSection(const std::string& record_set, const std::string& section);

}  // namespace ovhost

#endif  // OV_HOST_CMD_TABLE_READS_H_
