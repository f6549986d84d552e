// Named exports of the host command library for the host program and the test support (the module
// binds the library by ordinal only; see README.md for the ordinal table). Resolve them with
// GetProcAddress(handle, "name").
#ifndef OV_HOST_CMD_HOST_CMD_API_H_
#define OV_HOST_CMD_HOST_CMD_API_H_

#include <cstdint>

extern "C" {

// Receives each shown message (GBK texts) as it is shown.
typedef void (*OvCmdMessageSink)(const char* command, const char* text, const char* title,
                                 int kind, void* user);

// Asks the person to confirm a dialog the host shows for a system command (the certificate
// password of command "22"). Answers the modal result: 1 OK, 2 cancel. The password itself never
// passes through the handler's texts.
typedef int (*OvCmdPromptHandler)(const char* caption, const char* text, void* user);

// "OvCmdResetContext": forgets every context value and every recorded message.
typedef void (*OvCmdResetContextFn)();
// "OvCmdShownMessageCount" / "OvCmdShownMessage": recorded messages in order. The texts stay
// valid until the next call that shows, clears or resets; false for an index out of range.
typedef int (*OvCmdShownMessageCountFn)();
typedef bool (*OvCmdShownMessageFn)(int index, const char** command, const char** text,
                                    const char** title, int* kind);
// "OvCmdClearShownMessages".
typedef void (*OvCmdClearShownMessagesFn)();
// "OvCmdSetMessageSink": null removes the sink.
typedef void (*OvCmdSetMessageSinkFn)(OvCmdMessageSink sink, void* user);
// "OvCmdSetSystemCommandFailure": every later system command answers -1 with this text; null or
// "" restores normal service.
typedef void (*OvCmdSetSystemCommandFailureFn)(const char* error);
// "OvCmdSetPromptHandler": the person behind the host's dialogs; null removes it (the dialogs
// then cannot be shown and their system commands answer -1).
typedef void (*OvCmdSetPromptHandlerFn)(OvCmdPromptHandler handler, void* user);

}  // extern "C"

#endif  // OV_HOST_CMD_HOST_CMD_API_H_
