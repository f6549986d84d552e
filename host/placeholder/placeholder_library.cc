// The host library whose services this host does not provide: spreadsheet ("SYS:BASEDLL:EXCEL"),
// bound by ordinal. Every ordinal answers an entry point that reports failure (-1).
#define OV_HOST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int NotAvailable() { return -1; }

}  // namespace

OV_HOST_EXPORT void* GetOrdinalProc(unsigned ordinal) {
  return ordinal >= 1 && ordinal <= 400 ? reinterpret_cast<void*>(&NotAvailable) : nullptr;
}
