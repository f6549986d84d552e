// What the page draws of a form: the live control tree as one flat record per shown control,
// keyed by the control's number, with its bounds on its parent, its kind and state and the
// numbers of its children. Controls are known to the page by numbers; a number the page sends
// back is looked up only among the controls of a live form, never taken as a pointer.
#ifndef OV_HOST_MAIN_DESK_FORM_VIEW_H_
#define OV_HOST_MAIN_DESK_FORM_VIEW_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TControl;
class TForm;
class TOvWebBrowser;

namespace ovdesk {

// Texts the page fetches by key, apart from the records that name them: the rows of the lists
// shown (as JSON) and the pages of the web views. A record names the key of its text, which
// changes whenever the text does, so that a record stays small and a text is sent once. The
// newest `kept` texts are kept. Get may be called from any thread: the server answers from them
// without the user-interface thread.
class KeyedTexts {
 public:
  using Texts = std::vector<std::pair<std::string, std::shared_ptr<const std::string>>>;

  explicit KeyedTexts(size_t kept) : kept_(kept) {}
  // The key of control `id`'s text with `fingerprint`; `make` gives the text when the key is new.
  std::string Put(int id, uint64_t fingerprint, const std::function<std::string()>& make);
  // The text kept under `key`, or null.
  std::shared_ptr<const std::string> Get(const std::string& key) const;
  // The texts named (by Put) since the last call that the rounds of Puts before it did not name,
  // in the order named: they go to the pages with the view that names them anew, sparing each
  // page a request for them. The caller's calls divide the Puts into rounds (one view each).
  Texts TakeNewlyNamed();

 private:
  const size_t kept_;
  mutable std::mutex mutex_;
  std::deque<std::pair<std::string, std::shared_ptr<const std::string>>> sets_;  // newest last
  std::vector<std::string> named_;      // the keys named since the last TakeNewlyNamed
  std::set<std::string> named_before_;  // the keys named in the round before
};

// Numbers for the controls of the forms shown, stable while a control lives, the rows of their
// lists and the pages of their web views.
class ControlIds {
 public:
  ControlIds();
  // The number of `control`, given on first sight.
  int Id(const TControl* control);
  // The control numbered `id` in `form`'s tree (the form itself included); null when none.
  TControl* Find(TForm& form, int id) const;
  // Forgets every control not seen since the last call (it may have gone, and its address may
  // come back as another control's).
  void ForgetUnseen();
  KeyedTexts& Rows() { return rows_; }
  const KeyedTexts& Rows() const { return rows_; }
  KeyedTexts& Pages() { return pages_; }
  const KeyedTexts& Pages() const { return pages_; }
  // The fingerprint of the texts of the list numbered `id` whose texts are at `version` (a
  // number that moves on whenever they may change); `make` gives it when the version is new.
  uint64_t TextsFingerprint(int id, uint64_t version, const std::function<uint64_t()>& make);

 private:
  KeyedTexts rows_;
  KeyedTexts pages_;
  std::map<int, std::pair<uint64_t, uint64_t>> fingerprints_;  // id -> version, fingerprint
  std::map<const TControl*, int> ids_;
  std::set<const TControl*> seen_;
  int next_ = 1;
};

// Adds to `records` (an object keyed by the numbers as text) the record of `form` and of each of
// its shown controls, and answers the form's number. The form's record is {kind: "form", cls,
// name, caption, w, h, focus, kids}; a control's {kind, cls, name, x, y, w, h, caption, kids,
// disabled, ...} with what its kind adds (a list: its columns, `count` and the key of its `rows`
// in `ids.Rows()`, `selected` and `checked`; a web view: the key of its `page` in `ids.Pages()`).
// Texts are converted to UTF-8 from the session's code page. Hidden controls and the pages of a
// page control that are not active are left out.
int FormView(TForm& form, ControlIds& ids, nlohmann::json* records);

// The text the page shows of a web view, and a number that changes when its page does.
std::string WebPageOf(const TOvWebBrowser& view);
size_t WebPageVersion(const TOvWebBrowser& view);

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_FORM_VIEW_H_
