// What the person did on the page, read from what the page sends and done to the live form
// through the one layer of a person's actions (actions/person_actions.h) that scenarios use too.
#ifndef OV_HOST_MAIN_DESK_FORM_ACTIONS_H_
#define OV_HOST_MAIN_DESK_FORM_ACTIONS_H_

#include <nlohmann/json.hpp>
#include <string>

class TControl;
class TForm;

namespace ovdesk {

// Does `action` ({"op": ..., arguments}) to `control` of `form` (the form itself for "key" and
// "close"). Operations: click, focus, text {value}, pick {index, shift, ctrl}, dblclick {index}
// (no index on an edit), column {index}, checkrow {index}, node {path}, expand {path, value},
// updown {up}, date {value, checked}, menu {index} (an entry of the control's pop-up menu),
// key {key, shift} (Tab, Enter, Escape, F1, Delete, Insert), close. Texts arrive in UTF-8.
// Answers "" when done, else why it could not be done (the control does not show, is disabled,
// takes no such action, the focus stayed elsewhere, an index is out of range).
std::string ApplyAction(TForm& form, TControl* control, const nlohmann::json& action);

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_FORM_ACTIONS_H_
