// A host for one test: a fresh platform root, the staged host command library bound to the
// module, the host main window, and domain verbs to set the host context and read back what the
// host showed and received.
//
//   HostEnv host;                 // in a fixture member or at the top of a test
//   host.MakePreparer();          // rights N05010/BUSOPR
//   host.SetStatus(1);
//   ... module code ...
//   EXPECT_EQ(host.ShownMessages().at(0).text, "...");
//
// One HostEnv at a time per process: the host libraries are process-wide. Texts are GBK.
#ifndef OV_TESTS_SUPPORT_HOST_ENV_H_
#define OV_TESTS_SUPPORT_HOST_ENV_H_

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "test_files.h"

// A message the host message service showed.
struct HostShownMessage {
  std::string command;  // "11" text, "12" text of a code
  std::string text;
  std::string title;
  int kind = 0;
};

// A window message the host main window received.
struct HostWindowMessage {
  UINT message = 0;  // 1226, 1227, 1229, 1230, 1232, 1234, 1235, 1260
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  std::string text;  // wParam text of 1227, 1234, 1235
  // 1230: the HostFormInfo the module sent.
  void* form = nullptr;
  HWND window = nullptr;
  bool flag_a = false;
  bool tagged = false;
  int width = 0;
  int height = 0;
};

class HostEnv {
 public:
  // Creates the temp root, loads the staged host command library (from $OV_STAGE_DIR/Bin, else
  // the build's stage), clears its context, binds SysCommand, creates the main window and sets
  // "SYS:BASEDLL:MAINFORM" and "SYS:BASEDLL:MAINAPP". Sets the application name "OvCredit", a
  // preparer-and-approver user of status 1 and local directories inside the root.
  HostEnv();
  // Destroys the main window, unbinds SysCommand, deletes the root.
  ~HostEnv();
  HostEnv(const HostEnv&) = delete;
  HostEnv& operator=(const HostEnv&) = delete;

  // The platform root of this test (UTF-8 path) and a path inside it.
  const std::string& Root() const { return root_.path(); }
  std::string PathInRoot(const std::string& relative) const;
  HMODULE CommandLibrary() const { return command_library_; }
  HWND MainForm() const { return main_form_; }
  // Directory of the staged host installation's Bin/.
  static std::string StageBin();
  // Path of a host library built for tests only: "OvCmdMissing204.so" (the command library
  // without ordinal 204), "OvBaseNoLogin.so" (the base library without Login).
  static std::string TestLibrary(const std::string& file);

  // --- User and rights ---
  void SetUser(const std::string& login_name, const std::string& user_no = "0001");
  void SetStatus(int status);
  // Business rights: pairs of (BUSCOD, OPRSTP), written as the "SYS:USER:VPAUTY" record list.
  void SetRights(const std::vector<std::pair<std::string, std::string>>& rights);
  void MakePreparer();              // N05010 BUSOPR only
  void MakeApprover();              // N05010 BUSAUT only
  void MakePreparerAndApprover();   // both
  void RemoveRights();              // an empty rights list
  void SetCorporation(const std::string& relnbr, const std::string& corp_type = "C");

  // --- Settings ---
  void SetAppName(const std::string& name);
  // The registry value "Language" of application `app_name` (HKEY_LOCAL_MACHINE
  // "SOFTWARE\KVR\<app>\Application"): a language name of the resource databases, "" for the
  // default. Throws std::runtime_error when the registry refuses the write.
  void SetLanguage(const std::string& name, const std::string& app_name = "OvCredit");
  // The staged installation's resource databases and conversion tables copied into this root's
  // common application-data folder, and "SYS:LOCALFILE:ROOTDIR" at the stage (its SQLite engine).
  // The module's resource service is not reset here.
  void InstallResources();
  void SetLogSettings(const std::string& log_path, int max_size, const std::string& id,
                      const std::string& password);
  // "SYS:LOCALFILE:*" directories under `dir` (created), ending in "\".
  void SetLocalDirectories(const std::string& dir);
  // "SYS:PROP:<name>" sectioned table (key/value text) or record-set table.
  void SetTable(const std::string& name, const std::string& text);
  void SetRecordSet(const std::string& name, const std::string& text);

  // --- Raw context values (any key) ---
  void SetText(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int32_t value);
  void SetBool(const std::string& key, bool value);
  void SetReal(const std::string& key, double value);
  void SetHandle(const std::string& key, intptr_t value);
  void SetList(const std::string& key, const std::vector<std::string>& items);
  void SetKeyedText(const std::string& key, const std::string& field, const std::string& value);
  void SetRecordList(const std::string& key, const std::string& text);

  // --- Host libraries ---
  // Loads the staged base, print and spreadsheet libraries (and the cryptography, communication
  // and finance libraries when staged) and sets their "SYS:BASEDLL:*" handles.
  void UseStagedHostLibraries();
  // Loads a library file and returns its handle (kept loaded until the HostEnv ends).
  HMODULE LoadLibrary(const std::string& path);

  // --- What the host showed and received ---
  std::vector<HostShownMessage> ShownMessages() const;
  void ClearShownMessages();
  // Every later system command fails with `error` (the module falls back to a local box).
  void FailSystemCommands(const std::string& error);
  // The person's answer to the next certificate-password dialog: OK (true) or cancel. With no
  // answer queued the dialog is cancelled.
  void QueueCertificatePasswordAnswer(bool ok);
  // How many certificate-password dialogs the host showed.
  int CertificatePasswordDialogs() const { return password_dialogs_; }
  std::vector<HostWindowMessage> WindowMessages() const;
  // Only the messages with number `message`.
  std::vector<HostWindowMessage> WindowMessages(UINT message) const;
  void ClearWindowMessages();
  std::string StatusText() const;

 private:
  static int AnswerPrompt(const char* caption, const char* text, void* self);

  template <typename Fn>
  Fn Named(HMODULE library, const char* name) const;
  template <typename Fn>
  Fn Ordinal(unsigned ordinal) const;
  // Calls the context-write ordinal `ordinal` with `key` and `values`; throws
  // std::runtime_error with the host's error text when it fails.
  template <typename... Values>
  void WriteContext(unsigned ordinal, const std::string& key, Values... values) const;

  TempDir root_{"ovhost-test"};  // removed last, after the libraries are unloaded
  HMODULE command_library_ = nullptr;
  HMODULE main_app_library_ = nullptr;
  HWND main_form_ = nullptr;
  std::vector<HMODULE> loaded_;
  std::deque<bool> password_answers_;
  int password_dialogs_ = 0;
};

#endif  // OV_TESTS_SUPPORT_HOST_ENV_H_
