/*
 * Does the work behind the host's calls. PluginInitModule clears any earlier start, binds the host
 * command library, reads the host library handles, and creates the service objects and the
 * open-form registry; PluginCleanUp destroys them again. PluginGetConfig hands over the user's
 * menu, and PluginCallFunc checks a command against that menu before handing a new form to the
 * host. PluginShow and PluginCloseQuery act only on forms the registry holds, and exceptions
 * caught in the try blocks are shown as messages instead of reaching the host.
 */
#include "plugin/plugin_entry.h"

#include <cstdlib>
#include <cstring>

#include "base/numeric_text.h"
#include "base/ov_exception.h"
#include "beneficiary/local_info_store.h"
#include "comm/ov_com.h"
#include "crypto/ov_crypt.h"
#include "finance/finance.h"
#include "forms/open_forms.h"
#include "forms/show_in_host.h"
#include "forms/template_form.h"
#include "hostlink/base_library.h"
#include "hostlink/common.h"
#include "hostlink/log.h"
#include "hostlink/sys_command.h"
#include "hostlink/sys_info.h"
#include "message/ini_plus.h"
#include "plugin/form_factory.h"
#include "plugin/menu.h"
#include "refdata/sys_property.h"
#include "resources/charset_convert.h"
#include "toolkit/form.h"

namespace {

HostLibraryHandles g_host_libraries;

// The host's login window carries this property while it is up.
const char kLoginFormProperty[] = "OrvaneLoginForm";
constexpr intptr_t kLoginFormMark = 77778888;

BOOL FindLoginForm(HWND window, LPARAM found) {
  if (reinterpret_cast<intptr_t>(GetPropA(window, kLoginFormProperty)) == kLoginFormMark) {
    *reinterpret_cast<bool*>(found) = true;
    // Returning FALSE stops the enumeration at the first window that carries the mark.
    return FALSE;
  }
  return TRUE;
}

bool LoginFormIsUp() {
  bool found = false;
  EnumWindows(&FindLoginForm, reinterpret_cast<LPARAM>(&found));
  return found;
}

template <typename T>
T HandleOf(const char* name) {
  // Reads through g_SysInfo, so it must not run before StartModule creates it.
  return reinterpret_cast<T>(g_SysInfo->Host().LibraryHandle(name));
}

// The process-wide service objects, in their creation order.
void CreateServices(const std::string& app_name) {
  // g_Finance comes last and uses the finance and Excel handles read before this call.
  g_OvCrypt = new TOvCrypt(g_host_libraries.ovcrypt, app_name);
  g_OvCom = new TOvCom(g_host_libraries.ovcom);
  g_SysProperty = new TSysProperty(app_name);
  g_Finance = new TFinance(g_host_libraries.finance, g_host_libraries.excel, app_name);
}

template <typename T>
void DestroyObject(T*& object) {
  delete object;
  // Set to null so a second clean-up deletes nothing twice.
  object = nullptr;
}

void StartModule(HMODULE command_library) {
  SysCommand::Bind(command_library);
  // Created before any HandleOf call, which reads the handles through it.
  g_SysInfo = new TSysInfo;
  std::string app_name = g_SysInfo->Base().AppName();

  BaseLibrary::Bind(HandleOf<HMODULE>("OVBASE"));
  // Cleared first so that a name which no longer resolves does not keep an earlier start's handle.
  g_host_libraries = HostLibraryHandles();
  g_host_libraries.ovbase = HandleOf<HMODULE>("OVBASE");
  g_host_libraries.ovcrypt = HandleOf<HMODULE>("OVCRYPT");
  g_host_libraries.ovcom = HandleOf<HMODULE>("OVCOM");
  g_host_libraries.finance = HandleOf<HMODULE>("FINANCE");
  g_host_libraries.mainapp = HandleOf<HWND>("MAINAPP");
  g_host_libraries.print = HandleOf<HMODULE>("PRINT");
  g_host_libraries.excel = HandleOf<HMODULE>("EXCEL");

  CreateServices(app_name);
  OpenForms::Create();

  // The module's windows belong to the host application once the login window is gone.
  if (!LoginFormIsUp()) Application().SetHandle(g_host_libraries.mainapp);
  // The print and attachment services bind their libraries from g_host_libraries on first use.
}

}  // namespace

const HostLibraryHandles& HostLibraries() { return g_host_libraries; }

void PluginCleanUp() {
  // The forms go before the services they may use; the services then go in an order different from
  // their creation order.
  OpenForms::Destroy();
  DestroyObject(g_Finance);
  DestroyObject(g_OvCom);
  DestroyObject(g_SysInfo);
  DestroyObject(g_SysProperty);
  DestroyObject(g_OvCrypt);
  ResetConversionTables();
  BaseLibrary::Unbind();
  g_host_libraries = HostLibraryHandles();
}

int32_t PluginInitModule(HMODULE command_library) {
  try {
    // Clean-up comes first, so a repeated start replaces the objects of the earlier one.
    PluginCleanUp();
    StartModule(command_library);
  } catch (const std::exception& e) {
    Common::ShowMessageText(e.what(), "", Common::MessageKind::kError);
    // Objects created before the failure stay until the next clean-up.
    return -1;
  }
  // The beneficiary book and the other local information; its outcome does not change the result.
  LoadLocalInfoStore();
  LogInfo("OvCredit.InitModule Done");
  return 0;
}

void PluginGetConfig(char** text) {
  if (!text) return;
  std::string menu;
  try {
    menu = BuildMenuText();
  } catch (const std::exception& e) {
    Common::ShowMessageText(e.what(), "", Common::MessageKind::kError);
    menu.clear();
  }
  if (!*text) {
    *text = static_cast<char*>(std::malloc(menu.size() + 1));
    if (!*text) return;
  }
  // Zeroing length + 1 bytes leaves the text terminated, even when the menu is empty.
  std::memset(*text, 0, menu.size() + 1);
  std::memcpy(*text, menu.data(), menu.size());
}

std::string CrlnumOfParameter(const std::string& parameter) {
  TIniPlus record_set;
  record_set.LoadStream(parameter);
  if (!record_set.IsSectionExist("data")) return "";
  // Index 0 asks for the first record of the section.
  return record_set.GetField("data", "CRLNUM", 0);
}

int32_t PluginCallFunc(const char* command, const char* parameter) {
  // Compared unsigned: 0, negative numbers and any number no form has are not commands.
  unsigned long number = static_cast<unsigned long>(TextToLong(command ? command : ""));
  const ModuleForm* command_form = CommandForm(number);
  // Unknown numbers return 2 right away, with no message shown.
  if (command_form == nullptr) return 2;
  try {
    // The menu is rebuilt on every call, so the rights are read from the host each time.
    if (OfferedCommands().count(command_form->command) == 0) {
      Common::ShowMessageText("您没有使用该功能的权限", "", Common::MessageKind::kWarning);
      return 0;
    }
    FormArguments arguments;
    if (command_form->takes_crlnum) {
      arguments.crlnum = CrlnumOfParameter(parameter ? parameter : "");
    }
    TBaseTemplateFrm* form = command_form->create(arguments);
    // A null form becomes an exception so that it is shown like any other failure.
    if (!form) throw EOvException("OVFR036");
    try {
      ShowInHost(form);
    } catch (...) {
      // The host never received it: the form leaves OpenForms as it is destroyed.
      delete form;
      throw;
    }
  } catch (const std::exception& e) {
    Common::ShowMessageText(e.what(), "", Common::MessageKind::kError);
  }
  // A failure that was shown still answers 0.
  return 0;
}

void PluginShow(void* form) {
  try {
    TBaseTemplateFrm* known = static_cast<TBaseTemplateFrm*>(form);
    // The pointer is used only after the registry confirms it is a form the module made.
    if (OpenForms::Contains(known)) known->Show();
  } catch (const std::exception& e) {
    Common::ShowMessageText(e.what(), "", Common::MessageKind::kError);
  }
}

bool PluginCloseQuery(void* form) {
  try {
    TBaseTemplateFrm* known = static_cast<TBaseTemplateFrm*>(form);
    return OpenForms::Contains(known) ? known->CloseQuery() : true;
  } catch (const std::exception& e) {
    Common::ShowMessageText(e.what(), "", Common::MessageKind::kError);
    // A close query that throws refuses the close.
    return false;
  }
}

void PluginFreeBuffer(void* buffer) { std::free(buffer); }
