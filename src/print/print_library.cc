/*
 * Binds the host's print library by its four exported entry points and keeps one initialised
 * binding for the module in the file-static Binding and BoundHandle. Bound reads the library
 * handle from the host on every call and rebuilds the binding, constructor then Init with
 * "N05010", only when none exists or the handle changed. Init hands over the host settings first,
 * then the report tables, names and main window. Preview and Setup call through the stored
 * pointers and turn a zero answer into an EOvException with the library's error text.
 */
#include "print/print_library.h"

#include <memory>

#include "base/ov_exception.h"
#include "base/registry_text.h"
#include "hostlink/sys_command.h"
#include "refdata/sys_property.h"

namespace {

std::unique_ptr<TPrintLibrary>& Binding() {
  static std::unique_ptr<TPrintLibrary> binding;
  return binding;
}

HMODULE& BoundHandle() {
  static HMODULE handle = nullptr;
  return handle;
}

template <typename Fn>
Fn Entry(HMODULE library, const char* name) {
  // GetProcAddress answers a generic function pointer, so the cast passes through void*; a missing
  // name gives null, which the constructor checks.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The host settings the print library may use. The global key lives in the same registry key
// but is a secret of the cryptography library and is never handed on.
std::string HostSettings() {
  std::string config;
  // Only "Language" is passed on, as "Language=<value>\r\n"; the found flag keeps an absent value
  // out instead of sending an empty line.
  for (const char* name : {"Language"}) {
    bool found = false;
    const std::string value = ReadRegistryText("SOFTWARE\\KVR\\Orvane\\Application", name, &found);
    if (found) config += std::string(name) + "=" + value + "\r\n";
  }
  return config;
}

// An absent key becomes an empty text instead of raising, so InitPrint always gets a string.
std::string TextOr(const std::string& key) {
  return SysCommand::HasText(key) ? SysCommand::ReadText(key) : std::string();
}

}  // namespace

TPrintLibrary::TPrintLibrary(HMODULE library)
    : preview_(Entry<print_entry::PreviewFn>(library, "Preview")),
      setup_(Entry<print_entry::SetupFn>(library, "Setup")),
      set_config_info_(Entry<print_entry::SetConfigInfoFn>(library, "SetConfigInfo")),
      init_print_(Entry<print_entry::InitPrintFn>(library, "InitPrint")) {
  // One missing entry rejects the whole library, so no binding exists that is only partly
  // callable.
  if (!preview_ || !setup_ || !set_config_info_ || !init_print_) throw EOvException("OVMF105");
}

TPrintLibrary& TPrintLibrary::Bound() {
  HMODULE library = reinterpret_cast<HMODULE>(SysCommand::ReadHandle("SYS:BASEDLL:PRINT"));
  // Unbind runs first, so if the constructor or Init raises, no binding and a null handle remain
  // and the next call tries again.
  if (!Binding() || BoundHandle() != library) {
    Unbind();
    auto fresh = std::unique_ptr<TPrintLibrary>(new TPrintLibrary(library));
    fresh->Init("N05010");
    // The binding is stored only after Init succeeded.
    Binding() = std::move(fresh);
    BoundHandle() = library;
  }
  return *Binding();
}

void TPrintLibrary::Unbind() {
  Binding().reset();
  BoundHandle() = nullptr;
}

void TPrintLibrary::Init(const std::string& param) {
  char error[256] = {};
  // SetConfigInfo must come before InitPrint, which is only reached once the settings were
  // accepted.
  if (!set_config_info_(HostSettings().c_str(), error)) throw EOvException(error);
  TSysProperty& tables = *g_SysProperty;
  const std::string content = tables.GetRepContent().ToStream();
  const std::string descript = tables.GetRepDescript().ToStream();
  HWND window = reinterpret_cast<HWND>(SysCommand::ReadHandle("SYS:BASEDLL:MAINAPP"));
  if (!init_print_(content.c_str(), descript.c_str(), TextOr("SYS:BASE:APPNAM").c_str(),
                   TextOr("SYS:USER:LOGINNAME").c_str(), param.c_str(), window, error)) {
    // When the library leaves the error buffer empty, the entry's name stands in as the message;
    // Preview adds the report name the same way.
    throw EOvException(error[0] ? error : "InitPrint");
  }
}

void TPrintLibrary::Preview(const std::string& report, const std::string& data) {
  char error[256] = {};
  if (!preview_(report.c_str(), data.c_str(), error)) {
    throw EOvException(error[0] ? error : "Preview " + report);
  }
}

void TPrintLibrary::Setup() {
  char error[256] = {};
  HWND window = reinterpret_cast<HWND>(SysCommand::ReadHandle("SYS:BASEDLL:MAINAPP"));
  if (!setup_(window, error)) throw EOvException(error[0] ? error : "Setup");
}
