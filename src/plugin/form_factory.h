// Creation of the form of each command of the menu (1 to 8).
#ifndef OV_PLUGIN_FORM_FACTORY_H_
#define OV_PLUGIN_FORM_FACTORY_H_

#include <string>

class TBaseTemplateFrm;

// Creates a new instance of the form of `command` (1 offline beneficiary book, 2 offline drafts,
// 3 single application, 4 batch application, 5 approval, 6 withdrawal, 7 applicant query,
// 8 beneficiary query), owned by the caller; commands 3 and 4 receive `crlnum`. Returns null
// for any other command. Raises EOvException when the form cannot be built.
TBaseTemplateFrm* CreateCommandForm(int command, const std::string& crlnum);

#endif  // OV_PLUGIN_FORM_FACTORY_H_
