// What the page draws, as numbered versions: the browser desktop offers its view after every
// round of the user-interface thread; a view that differs from the last (or new numbers of the
// inputs taken from a page) becomes the next version, kept as whole text and as the change from
// the version before it, so that an attached page is sent only what changed.
#ifndef OV_HOST_MAIN_DESK_SNAPSHOT_FEED_H_
#define OV_HOST_MAIN_DESK_SNAPSHOT_FEED_H_

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace ovdesk {

// The change from `from` to `to` as a JSON merge patch (RFC 7386): members that differ, members
// gone as null, arrays and other values that differ whole. Null when nothing differs. The views
// hold no null values, so the patch applied to `from` gives `to`.
nlohmann::json MergeDiff(const nlohmann::json& from, const nlohmann::json& to);

struct ViewText {
  std::once_flag made;
  std::string text;
};

class SnapshotFeed {
 public:
  using Texts = std::vector<std::pair<std::string, std::shared_ptr<const std::string>>>;

  struct Version {
    uint64_t number = 0;
    std::shared_ptr<const nlohmann::json> view;  // the whole view (never changed once made)
    std::shared_ptr<struct ViewText> text;       // the view as text, made once when first asked
    std::shared_ptr<const std::string> patch;    // the change from number - 1; null for none
    std::map<std::string, uint64_t> inputs;      // the last input taken from each page
    // The lists' row sets and the web views' pages this version names anew, by key, each as the
    // JSON value the page is sent.
    Texts rows;
    Texts pages;
  };

  // Loop thread: the newest view, the last input taken from each page, and the row sets and pages
  // it names anew. Answers whether it made a new version.
  bool Offer(nlohmann::json view, const std::map<std::string, uint64_t>& inputs,
             Texts rows = {}, Texts pages = {});
  // Any thread: the newest version (number 0 before the first offer).
  Version Latest() const;
  // Any thread: the versions after `number` up to the newest, in order; empty when `number` is
  // the newest, and also when the versions after it are no longer kept (the whole view is then
  // sent).
  std::vector<Version> Since(uint64_t number) const;
  // The whole view of `version` as text.
  static const std::string& FullText(const Version& version);

 private:
  std::shared_ptr<const nlohmann::json> view_;  // loop thread only
  mutable std::mutex mutex_;
  std::deque<Version> history_;  // the newest versions, oldest first
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_SNAPSHOT_FEED_H_
