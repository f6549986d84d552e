// The contents document reader (MergeContentsDocument). First byte even: the rest is a document
// from the bank; it is merged or refused with EOvException, a refusal leaves the record as it
// was, and a merge never replaces the record's request number (no key of the document). First
// byte odd: an item of tricky GBK values; BuildContentsDocument either refuses it with
// EOvException or writes a document that merges back into exactly the item's values.
//
// The texts go through the module's resource service (the user's language decides whether they
// are converted), so the target starts it once on a host command library and a copy of the staged
// resource folder, in Simplified Chinese; without it every text would try to start it again.
#include <ovwin.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "credit/contents_document.h"
#include "fuzz_support.h"
#include "hostlink/sys_command.h"
#include "resources/data_text.h"
#include "resources/resource_service.h"

namespace {

namespace fs = std::filesystem;

void StartResourceService() {
  static const bool started = [] {
    const std::string& root = ovfuzz::ProcessFolder("contents");
    // Its connections, which the leak check would count.
    std::atexit([] { ResetResourceService(); });
    const fs::path sysdata = fs::path(root) / "AppData/KVR/Orvane/SysData";
    fs::create_directories(sysdata);
    for (const auto& entry : fs::directory_iterator(OV_FUZZ_SYSDATA_DIR)) {
      fs::copy_file(entry.path(), sysdata / entry.path().filename());
    }
    OvSetPlatformRoot(root);
    SysCommand::Bind(ovfuzz::LoadLibraryOrAbort(OV_FUZZ_CMD_LIBRARY));
    SysCommand::WriteText("SYS:BASE:APPNAM", kOvAppName);
    try {
      EnsureResourceService();
    } catch (const EOvException& error) {
      ovfuzz::Fail("the resource service does not start", error.Message());
    }
    if (ConvertsDataText()) ovfuzz::Fail("the default language converts texts", "");
    return true;
  }();
  (void)started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartResourceService();
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    const std::string text = ovfuzz::AsText(data + 1, size - 1);
    const Record before = {{"REQNBR", "LC0001"}, {"GDS", "kept"}};
    Record record = before;
    try {
      MergeContentsDocument(text, record);
    } catch (const EOvException&) {
      if (record != before) ovfuzz::Fail("a refused document changed the record", text);
      return 0;
    }
    if (Field(record, "REQNBR") != "LC0001") {
      ovfuzz::Fail("a document replaced a field that is none of its keys", text);
    }
    return 0;
  }
  // The documents required, goods and notes; the terms group writes defaults of its own.
  static const char* const kKeys[] = {"INVOICE",  "SEA",       "LADINGFEE", "AIR", "INSURANCE",
                                      "INSURAMT", "OTHERBILL", "GDS",       "NTC", "REQNBR"};
  FuzzedDataProvider input(data + 1, size - 1);
  Record item;
  for (const char* key : kKeys) {
    if (input.ConsumeBool()) item[key] = ovfuzz::TrickyText(input, 4);
  }
  std::string document;
  try {
    document = BuildContentsDocument(item);
  } catch (const EOvException&) {
    return 0;
  }
  Record read;
  try {
    MergeContentsDocument(document, read);
  } catch (const EOvException& error) {
    ovfuzz::Fail("the reader refused the writer's document", document, error.Message());
  }
  for (const auto& [key, value] : read) {
    if (key == "ADTFLG") continue;  // always written "Y"
    if (Field(item, key) != value) {
      ovfuzz::Fail("a value of the document reads back differently", key + "=" + Field(item, key),
                   value);
    }
  }
  for (const char* key : {"GDS", "NTC"}) {
    if (!Field(item, key).empty() && read.count(key) == 0) {
      ovfuzz::Fail("a value was left out of the document", key, document);
    }
  }
  return 0;
}
