// What the page draws of a form: the live control tree with every control's bounds on its parent,
// its kind and state, as JSON. Controls are known to the page by numbers; a number the page
// sends back is looked up only among the controls of a live form, never taken as a pointer.
#ifndef OV_HOST_MAIN_DESK_FORM_VIEW_H_
#define OV_HOST_MAIN_DESK_FORM_VIEW_H_

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

class TControl;
class TForm;
class TOvWebBrowser;

namespace ovdesk {

// Numbers for the controls of the forms shown, stable while a control lives.
class ControlIds {
 public:
  // The number of `control`, given on first sight.
  int Id(const TControl* control);
  // The control numbered `id` in `form`'s tree (the form itself included); null when none.
  TControl* Find(TForm& form, int id) const;
  // Forgets every control not seen since the last call (it may have gone, and its address may
  // come back as another control's).
  void ForgetUnseen();

 private:
  std::map<const TControl*, int> ids_;
  std::set<const TControl*> seen_;
  int next_ = 1;
};

// The JSON of `form` for the page: {id, cls, caption, w, h, focus, controls: [...]}; texts are
// converted to UTF-8 from the session's code page. Hidden controls and the pages of a page
// control that are not active are left out.
nlohmann::json FormView(TForm& form, ControlIds& ids);

// The text the page shows of a web view, and a number that changes when its page does.
std::string WebPageOf(const TOvWebBrowser& view);
size_t WebPageVersion(const TOvWebBrowser& view);

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_FORM_VIEW_H_
