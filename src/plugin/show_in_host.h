// Hands a form to the host main window to dock (message 1230 with HostFormInfo).
#ifndef OV_PLUGIN_SHOW_IN_HOST_H_
#define OV_PLUGIN_SHOW_IN_HOST_H_

class TBaseTemplateFrm;

// Clears the form's closing flag, inserts it into OpenForms and sends the host main window
// ("SYS:BASEDLL:MAINFORM") message 1230. Raises EOvException when the host context fails.
void ShowInHost(TBaseTemplateFrm* form);

#endif  // OV_PLUGIN_SHOW_IN_HOST_H_
