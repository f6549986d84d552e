/*
 * Gives tests the message texts and code names without a bank. It copies the staged SysData files
 * into the host root and points the host at the stage directory. It then fills the parameter
 * tables and the corporation list and installs a TSysProperty as g_SysProperty. The resource
 * service is reset on construction, on destruction and on every language change, so texts are read
 * again each time.
 */
#include "credit/credit_text_env.h"

#include <ovwin.h>

#include <filesystem>

#include "refdata/sys_property.h"
#include "resources/resource_service.h"

namespace fs = std::filesystem;

namespace {

std::string StageDir() {
  const char* stage = std::getenv("OV_STAGE_DIR");
  // OV_STAGE_DIR overrides the default, which is the parent directory of StageBin().
  return stage ? stage : fs::path(HostEnv::StageBin()).parent_path().string();
}

}  // namespace

CreditTextEnv::CreditTextEnv() {
  ResetResourceService();
  // The resource databases and the SQLite engine of the staged installation.
  fs::path sysdata = fs::path(host_.Root()) / "AppData/KVR/Orvane/SysData";
  fs::create_directories(sysdata);
  for (const auto& entry :
       fs::directory_iterator(fs::path(StageDir()) / "AppData/KVR/Orvane/SysData")) {
    // With the default options, copy_file throws if the destination file already exists.
    fs::copy_file(entry.path(), sysdata / entry.path().filename());
  }
  // The root is converted to ANSI and ends with a backslash.
  host_.SetText("SYS:LOCALFILE:ROOTDIR", OvUtf8ToAnsi(StageDir()) + "\\");
  // Forms scale their buttons by the host's DPI factor while they load their control strings.
  host_.SetReal("SYS:BASE:DPI", 1.0);

  host_.SetTable("NEWHOSTPARAM",
                 "[SYCCYNBR]\r\n10=人民币\r\n32=美元\r\n"
                 "[NCBBKNBR]\r\n75=深圳分行\r\n21=上海分行\r\n"
                 "[NCREQSTA]\r\nAUT=等待审批\r\nBNK=银行处理中\r\nFIN=完成\r\nOPR=数据接收中\r\n"
                 "[NCRTNFLG]\r\nR=否决\r\nS=成功\r\nC=撤消\r\nF=执行失败\r\n"
                 "[NCOPRCHN]\r\n0=网上企业银行\r\n");
  host_.SetTable("SYSPARAM", "[OTHER]\r\nMAX_PACKAGE_PAYAUTH=2\r\n");
  host_.SetList("SYS:CORP:PROPCORPS", {"R1=甲公司"});
  property_ = std::make_unique<TSysProperty>("OvCredit");
  g_SysProperty = property_.get();
}

CreditTextEnv::~CreditTextEnv() {
  // g_SysProperty is nulled before property_ is destroyed.
  g_SysProperty = nullptr;
  ResetResourceService();
}

void CreditTextEnv::UseLanguage(const std::string& name) {
  host_.SetLanguage(name);
  ResetResourceService();
}
