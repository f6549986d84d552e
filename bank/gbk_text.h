// UTF-8 -> GBK for the simulator's readable sources (seed files); the wire is GBK.
#ifndef OV_BANK_GBK_TEXT_H_
#define OV_BANK_GBK_TEXT_H_

#include <string>

namespace ovbank {

// Raises BankError when the text is not valid UTF-8 or has no GBK form.
std::string Utf8ToGbk(const std::string& utf8);
std::string GbkToUtf8(const std::string& gbk);

}  // namespace ovbank

#endif  // OV_BANK_GBK_TEXT_H_
