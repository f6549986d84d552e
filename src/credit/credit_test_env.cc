/*
 * Sets up a test host with a bank on top of CreditTextEnv. The constructor loads the staged
 * communication library and throws if it is missing. It starts that library on an in-memory
 * database, gets the embedded bank through its "OvComBank" export, and clears the bank's state and
 * scripting. It then installs the library and the finance library as g_OvCom and g_Finance.
 * SeedModes and SubmitWaiting fill the bank directly through its state.
 */
#include "credit/credit_test_env.h"

#include <windows.h>

#include <stdexcept>

#include "beneficiary/local_info_store.h"
#include "comm/ov_com.h"
#include "finance/finance.h"

CreditTestEnv::CreditTestEnv() {
  HostEnv& host = text_.host();

  HMODULE com_library = host.LoadLibrary(HostEnv::StageBin() + "/OvCom.so");
  if (com_library == nullptr) throw std::runtime_error("OvCom.so not staged");
  com_ = std::make_unique<TOvCom>(com_library);
  com_->InitCom("DATABASE=:memory:\nSEED=\n");
  auto bank_of = reinterpret_cast<void* (*)()>(GetProcAddress(com_library, "OvComBank"));
  bank_ = static_cast<ovbank::Bank*>(bank_of());
  // The bank's state and scripting are cleared first, so every environment starts with an empty
  // bank.
  bank_->state().Clear();
  bank_->ResetScripting();
  g_OvCom = com_.get();

  finance_ = std::make_unique<TFinance>(host.LoadLibrary(HostEnv::StageBin() + "/Finance.so"),
                                        nullptr, "OvCredit");
  g_Finance = finance_.get();
  ClearLocalInfoStore();
}

CreditTestEnv::~CreditTestEnv() {
  ClearLocalInfoStore();
  // The globals are nulled in the destructor body, before the members are destroyed, so they never
  // point to freed objects.
  g_Finance = nullptr;
  g_OvCom = nullptr;
}

void CreditTestEnv::SeedModes(bool restricted) {
  ovbank::BankState& state = bank_->state();
  state.AddAccount({"A1", "75", "10", "R1", "75", "甲"});
  state.AddAccount({"A2", "21", "10", "R1", "75", "甲"});
  // The restricted flag becomes the mode's fourth field, "Y" or "N".
  state.AddBusinessMode({"N05010", "M1", "开证", restricted ? "Y" : "N"});
  state.AllowAccount("N05010", "M1", "A1");
  state.AllowAccount("N05010", "M1", "A2");
  state.AddPermittedBeneficiary({"0001", "乙公司", "123", "示范银行", "", "", "", "", "", ""});
}

std::string CreditTestEnv::SubmitWaiting(const std::string& yurref, const std::string& amount,
                                         const std::string& athflg) {
  ovbank::Application app;
  app.yurref = yurref;
  app.busmod = "M1";
  app.oprlgn = "op1";
  app.fields = {{"TRSAMT", amount},   {"ACCNBR", "A1"},       {"CCYNBR", "10"},
                {"ACCBBK", "75"},     {"EPTDAT", "20240110"}, {"EPTTIM", "09"},
                {"BNFNAM", "乙公司"}, {"BNFACC", "123"},      {"ATHFLG", athflg}};
  std::string reqnbr = bank_->state().SubmitApplication(app, "经办");
  // The application is moved straight from its submitted state to waiting for approval under
  // "op1", and the returned request number is the one SubmitApplication gave.
  bank_->state().ChangeState(reqnbr, ovbank::AppState::kWaitingApproval, "op1", "提交审批");
  return reqnbr;
}
