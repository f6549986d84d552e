// The host communication library: carries the module's exchanges to the embedded bank simulator.
// Entry points are reached by ordinal through GetOrdinalProc; their C shapes are in README.md.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "bank/bank.h"
#include "bank/bank_config.h"

namespace {

using Byte = unsigned char;
constexpr size_t kErrorSize = 256;
constexpr size_t kThreadErrorSize = 128;

std::mutex g_mutex;
std::unique_ptr<ovbank::Bank> g_bank;
int32_t g_speed = 0;
// Told of every business exchange before it is carried (the host program's transcript).
typedef void (*ExchangeObserver)(int32_t channel, const char* transaction, const char* request,
                                 void* context);
ExchangeObserver g_observer = nullptr;
void* g_observer_context = nullptr;

void SetError(char* error, size_t size, const std::string& text) {
  if (!error) return;
  std::strncpy(error, text.c_str(), size - 1);
  error[size - 1] = '\0';
}

char* CopyOut(const std::string& text) {
  char* buffer = static_cast<char*>(std::malloc(text.size() + 1));
  if (buffer) {
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
  }
  return buffer;
}

// The installation root: OV_PLATFORM_ROOT, else the folder above this library's own folder.
std::string InstallRoot() {
  const char* root = std::getenv("OV_PLATFORM_ROOT");
  if (root && *root) return root;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&InstallRoot), &info) && info.dli_fname) {
    return std::filesystem::absolute(info.dli_fname).parent_path().parent_path().string();
  }
  return ".";
}

// This library's own folder, where the host keeps its other libraries.
std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) && info.dli_fname) {
    return std::filesystem::absolute(info.dli_fname).parent_path().string();
  }
  return ".";
}

// Reads one text of the host context through the command library's ordinals 160 and 3; "" when
// the key is absent.
std::string ContextText(void* (*ordinal)(unsigned), const char* key) {
  using ReadTextFn = int (*)(const char*, char**, int32_t*, char*);
  using ReleaseFn = int (*)(void*);
  auto read = reinterpret_cast<ReadTextFn>(ordinal(160));
  auto release = reinterpret_cast<ReleaseFn>(ordinal(3));
  if (!read || !release) return "";
  char error[kErrorSize] = {};
  char* out = nullptr;
  int32_t length = 0;
  std::string text;
  if (read(key, &out, &length, error) == 0 && out) text.assign(out, length > 0 ? length : 0);
  if (out) release(out);
  return text;
}

// Who is calling: the user of the host session, read from the context of the host command
// library loaded beside this one; nobody when the host has not loaded it.
ovbank::Operator SessionOperator() {
  void* cmd = dlopen((OwnFolder() + "/OvCmd.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!cmd) return {};
  ovbank::Operator who;
  auto ordinal = reinterpret_cast<void* (*)(unsigned)>(dlsym(cmd, "GetOrdinalProc"));
  if (ordinal) {
    who.login = ContextText(ordinal, "SYS:USER:LOGINNAME");
    who.name = ContextText(ordinal, "SYS:USER:USERNAME");
    who.relation = ContextText(ordinal, "SYS:CORP:RELNBR");
  }
  dlclose(cmd);
  return who;
}

// The bank, opened with the default configuration on first use.
ovbank::Bank& TheBank() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_bank) g_bank = ovbank::OpenConfiguredBank(ovbank::ParseBankConfig("", InstallRoot()));
  return *g_bank;
}

Byte InitCom(const char* config, char* error) {
  try {
    auto bank = ovbank::OpenConfiguredBank(
        ovbank::ParseBankConfig(config ? config : "", InstallRoot()));
    std::lock_guard<std::mutex> lock(g_mutex);
    g_bank = std::move(bank);
    return 1;
  } catch (const std::exception& e) {
    SetError(error, kErrorSize, e.what());
    return 0;
  }
}

void FreeBuffer(char* buffer) { std::free(buffer); }

Byte Exchange(int32_t channel, const char* transaction, const char* request, char** out,
              char* error, bool escape) {
  if (out) *out = nullptr;
  if (!transaction || !request || !out) {
    SetError(error, kErrorSize, "通讯参数错误");
    return 0;
  }
  if (g_observer) g_observer(channel, transaction, request, g_observer_context);
  try {
    ovbank::ExchangeOutcome outcome =
        TheBank().Exchange(channel, transaction, request, escape, SessionOperator());
    if (!outcome.ok) {
      SetError(error, kErrorSize, outcome.error);
      return 0;
    }
    g_speed = static_cast<int32_t>(std::strlen(request) + outcome.answer.size());
    *out = CopyOut(outcome.answer);
    return 1;
  } catch (const std::exception& e) {
    SetError(error, kErrorSize, e.what());
    return 0;
  }
}

Byte Comm(int32_t channel, const char* transaction, const char* request, char** out, char* error,
          Byte escape) {
  return Exchange(channel, transaction, request, out, error, escape != 0);
}

Byte CommBase64(int32_t channel, const char* transaction, const char* request, char** out,
                char* error, int32_t /*reserved*/, int32_t /*base64*/) {
  return Exchange(channel, transaction, request, out, error, false);
}

// Named texts the bank hands out: the answer of transaction "GETINI" with NAME.
Byte GetNamed(const char* name, char** out, int32_t* out_length, int32_t /*reserved*/,
              char* error) {
  if (out) *out = nullptr;
  if (out_length) *out_length = 0;
  if (!name || !out || !out_length) {
    SetError(error, kErrorSize, "通讯参数错误");
    return 0;
  }
  std::string request = std::string("[GETINIX]\r\nNAME=") + name + " ;\r\n";
  char* answer = nullptr;
  if (!Exchange(0, "GETINI", request.c_str(), &answer, error, false)) return 0;
  *out = answer;
  *out_length = static_cast<int32_t>(std::strlen(answer));
  return 1;
}

int32_t GetSpeed() { return g_speed; }

Byte InitThreadGlobalData(uint32_t /*thread_id*/, char* /*error*/) { return 1; }

Byte TestCom(char* /*error*/) { return 1; }

Byte RequestUrl(const char* address, const char* /*data*/, char** out, char* error) {
  if (out) *out = nullptr;
  SetError(error, kErrorSize,
           std::string("无法访问") + (address ? address : "") + "：未配置银行网页服务");
  return 0;
}

// Entry points the module binds but never calls: present, and refusing.
Byte Unsupported(char* error) {
  SetError(error, kErrorSize, "不支持的通讯功能");
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* GetOrdinalProc(unsigned ordinal) {
  switch (ordinal) {
    case 1: return reinterpret_cast<void*>(&InitCom);
    case 5: return reinterpret_cast<void*>(&FreeBuffer);
    case 7: return reinterpret_cast<void*>(&TestCom);
    case 11: return reinterpret_cast<void*>(&GetNamed);
    case 21: return reinterpret_cast<void*>(&GetSpeed);
    case 22: return reinterpret_cast<void*>(&Comm);
    case 29: return reinterpret_cast<void*>(&InitThreadGlobalData);
    case 33: return reinterpret_cast<void*>(&RequestUrl);
    case 34: return reinterpret_cast<void*>(&CommBase64);
    case 2: case 8: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20:
    case 23: case 24: case 25: case 26: case 27: case 28: case 30: case 31: case 32:
      return reinterpret_cast<void*>(&Unsupported);
    default: return nullptr;
  }
}

// The embedded bank, for tests that seed or script it inside a loaded library
// (see bank/bank.h); opened with the default configuration when still closed.
extern "C" __attribute__((visibility("default"))) void* OvComBank() { return &TheBank(); }

// Installs `observer` (null removes it), called with every exchange's channel, transaction and
// request text (GBK) before the bank answers, on the calling thread.
extern "C" __attribute__((visibility("default"))) void OvComSetExchangeObserver(
    ExchangeObserver observer, void* context) {
  g_observer = observer;
  g_observer_context = context;
}
