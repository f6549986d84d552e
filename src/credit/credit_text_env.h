// A host for the L/C tests that need message texts and code names but no bank: HostEnv with the
// staged resource databases and the parameter tables, installed as the module-wide objects the
// routines use.
#ifndef OV_CREDIT_CREDIT_TEXT_ENV_H_
#define OV_CREDIT_CREDIT_TEXT_ENV_H_

#include <memory>

#include "host_env.h"

class TSysProperty;

class CreditTextEnv {
 public:
  CreditTextEnv();
  ~CreditTextEnv();
  CreditTextEnv(const CreditTextEnv&) = delete;
  CreditTextEnv& operator=(const CreditTextEnv&) = delete;

  HostEnv& host() { return host_; }
  // Makes `name` the user's language ("" for the default, Simplified Chinese) and has the module
  // read its texts again.
  void UseLanguage(const std::string& name);

 private:
  HostEnv host_;
  std::unique_ptr<TSysProperty> property_;
};

#endif  // OV_CREDIT_CREDIT_TEXT_ENV_H_
