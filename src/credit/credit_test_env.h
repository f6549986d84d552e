// A host for the L/C tests that need the bank: CreditTextEnv with the staged communication
// library and its embedded bank (in memory, empty) and the finance library, installed as the
// module-wide objects the routines use.
#ifndef OV_CREDIT_CREDIT_TEST_ENV_H_
#define OV_CREDIT_CREDIT_TEST_ENV_H_

#include <memory>
#include <string>

#include "bank/bank.h"
#include "credit/credit_text_env.h"
#include "host_env.h"

class TFinance;
class TOvCom;

class CreditTestEnv {
 public:
  CreditTestEnv();
  ~CreditTestEnv();

  HostEnv& host() { return text_.host(); }
  ovbank::Bank& bank() { return *bank_; }

  // Makes `name` the user's language ("" for the default, Simplified Chinese) and has the module
  // read its texts again.
  void UseLanguage(const std::string& name) { text_.UseLanguage(name); }

  // Seeds the bank with one mode "M1" (restricted when `restricted`) debiting two accounts, and a
  // permitted beneficiary.
  void SeedModes(bool restricted);
  // An application waiting for approval with attachment flag `athflg`; returns its request
  // number.
  std::string SubmitWaiting(const std::string& yurref, const std::string& amount = "1000.00",
                            const std::string& athflg = "N");

 private:
  CreditTextEnv text_;
  std::unique_ptr<TOvCom> com_;
  std::unique_ptr<TFinance> finance_;
  ovbank::Bank* bank_ = nullptr;
};

#endif  // OV_CREDIT_CREDIT_TEST_ENV_H_
