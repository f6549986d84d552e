#include "credit/credit_test_env.h"

#include <ovwin.h>
#include <windows.h>

#include <filesystem>
#include <stdexcept>

#include "beneficiary/local_info_store.h"
#include "comm/ov_com.h"
#include "finance/finance.h"
#include "refdata/sys_property.h"
#include "resources/resource_service.h"

namespace fs = std::filesystem;

namespace {

std::string StageDir() {
  const char* stage = std::getenv("OV_STAGE_DIR");
  return stage ? stage : fs::path(HostEnv::StageBin()).parent_path().string();
}

}  // namespace

CreditTestEnv::CreditTestEnv() {
  ResetResourceService();
  // The resource databases and the SQLite engine of the staged installation.
  fs::path sysdata = fs::path(host_.Root()) / "AppData/KVR/Orvane/SysData";
  fs::create_directories(sysdata);
  for (const auto& entry : fs::directory_iterator(fs::path(StageDir()) / "AppData/KVR/Orvane/SysData")) {
    fs::copy_file(entry.path(), sysdata / entry.path().filename());
  }
  host_.SetText("SYS:LOCALFILE:ROOTDIR", OvUtf8ToAnsi(StageDir()) + "\\");
  // Forms scale their buttons by the host's DPI factor while they load their control strings.
  host_.SetReal("SYS:BASE:DPI", 1.0);

  host_.SetTable("NEWHOSTPARAM",
                 "[SYCCYNBR]\r\n10=人民币\r\n32=美元\r\n"
                 "[NCBBKNBR]\r\n75=深圳分行\r\n21=上海分行\r\n"
                 "[NCREQSTA]\r\nAUT=等待审批\r\nBNK=银行处理中\r\nFIN=完成\r\nOPR=数据接收中\r\n"
                 "[NCRTNFLG]\r\nR=否决\r\nS=成功\r\n"
                 "[NCOPRCHN]\r\n0=网上企业银行\r\n");
  host_.SetTable("SYSPARAM", "[OTHER]\r\nMAX_PACKAGE_PAYAUTH=2\r\n");
  host_.SetList("SYS:CORP:PROPCORPS", {"R1=甲公司"});
  property_ = std::make_unique<TSysProperty>("OvCredit");
  g_SysProperty = property_.get();

  HMODULE com_library = host_.LoadLibrary(HostEnv::StageBin() + "/OvCom.so");
  if (com_library == nullptr) throw std::runtime_error("OvCom.so not staged");
  com_ = std::make_unique<TOvCom>(com_library);
  com_->InitCom("DATABASE=:memory:\nSEED=\n");
  auto bank_of = reinterpret_cast<void* (*)()>(GetProcAddress(com_library, "OvComBank"));
  bank_ = static_cast<ovbank::Bank*>(bank_of());
  bank_->state().Clear();
  bank_->ResetScripting();
  g_OvCom = com_.get();

  finance_ = std::make_unique<TFinance>(host_.LoadLibrary(HostEnv::StageBin() + "/Finance.so"),
                                        nullptr, "OvCredit");
  g_Finance = finance_.get();
  ClearLocalInfoStore();
}

CreditTestEnv::~CreditTestEnv() {
  ClearLocalInfoStore();
  g_Finance = nullptr;
  g_OvCom = nullptr;
  g_SysProperty = nullptr;
  ResetResourceService();
}

void CreditTestEnv::SeedModes(bool restricted) {
  ovbank::BankState& state = bank_->state();
  state.AddAccount({"A1", "75", "10", "R1", "75", "甲"});
  state.AddAccount({"A2", "21", "10", "R1", "75", "甲"});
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
  app.fields = {{"TRSAMT", amount}, {"ACCNBR", "A1"}, {"CCYNBR", "10"}, {"ACCBBK", "75"},
                {"EPTDAT", "20240110"}, {"EPTTIM", "09"}, {"BNFNAM", "乙公司"},
                {"BNFACC", "123"}, {"ATHFLG", athflg}};
  std::string reqnbr = bank_->state().SubmitApplication(app, "经办");
  bank_->state().ChangeState(reqnbr, ovbank::AppState::kWaitingApproval, "op1", "提交审批");
  return reqnbr;
}
