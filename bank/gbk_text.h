// UTF-8 -> GBK for the simulator's readable sources (seed files); the wire is GBK whatever code
// page the client runs with.
#ifndef OV_BANK_GBK_TEXT_H_
#define OV_BANK_GBK_TEXT_H_

#include <string>

namespace ovbank {

// The GBK form of `utf8`. Raises BankError naming the byte offset when the text is not valid
// UTF-8 or has no GBK form.
std::string Utf8ToGbk(const std::string& utf8);

}  // namespace ovbank

#endif  // OV_BANK_GBK_TEXT_H_
