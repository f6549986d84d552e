// ovhost runs started by a test as processes of their own: a fresh platform root as the
// end-to-end runs get it, the staged ovhost started on a scenario with its transcript in a file,
// and what a transcript tells (the requests sent to the bank, the rows a list showed).
#ifndef OV_TESTS_E2E_OVHOST_PROCESS_H_
#define OV_TESTS_E2E_OVHOST_PROCESS_H_

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "message/ini_plus.h"

namespace ovtest {

// The staged installation (OV_STAGE_DIR) and its example configuration.
std::string StageDir();
std::string ExampleConfig();

// Fills `root` as run_ovhost.cmake does: the staged AppData/, the page templates, the bank's seed
// and the example client's files.
void PrepareRoot(const std::string& root);

// Writes the example configuration followed by `overlay` (whose values win) to `path`.
void WriteConfig(const std::string& path, const std::string& overlay);

// An ovhost process: standard output and error go to `output` (error with ".err" appended).
// Its standard input is /dev/null, or with `input` >= 0 a pipe the test writes into (a scenario
// read from "-" as the test hands it over).
struct OvhostProcess {
  pid_t pid = -1;
  std::string output;
  int input = -1;
};

// Starts `ovhost --config CONFIG ARGS...` on platform root `root`, with `environment` set besides;
// with `piped_input` its standard input is a pipe whose writing end is `input`.
OvhostProcess StartOvhost(const std::string& root, const std::string& config,
                          const std::vector<std::string>& args, const std::string& output,
                          const std::map<std::string, std::string>& environment = {},
                          bool piped_input = false);

// Writes `text` whole into the process's input pipe; false when it cannot.
bool Feed(const OvhostProcess& process, const std::string& text);
// Closes the input pipe (the scenario reaches its end).
void CloseInput(OvhostProcess& process);

// Waits for the process and answers its wait status. A process still running after
// `seconds` is stuck: it is killed and -1 answered.
int WaitFor(const OvhostProcess& process, int seconds = 300);

// Runs ovhost to its end and answers its exit status (-1 when it did not exit by itself); the
// transcript is left in `output`.
int RunOvhost(const std::string& root, const std::string& config,
              const std::vector<std::string>& args, const std::string& output,
              const std::map<std::string, std::string>& environment = {});

// One request a transcript shows ("bank: NAME" and its record-set lines), as far as it was
// printed.
struct SentRequest {
  std::string transaction;
  TIniPlus request;
};
std::vector<SentRequest> SentRequests(const std::string& transcript);

// The rows of every "show LIST" of `list` in the transcript, in order: each row's cells (the
// caption first).
std::vector<std::vector<std::string>> ShownRows(const std::string& transcript,
                                                const std::string& list);

}  // namespace ovtest

#endif  // OV_TESTS_E2E_OVHOST_PROCESS_H_
