#include "desk/snapshot_feed.h"

namespace ovdesk {

using nlohmann::json;

namespace {

std::string Dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// How many versions are kept for pages that are a few versions behind.
constexpr size_t kKept = 32;

}  // namespace

json MergeDiff(const json& from, const json& to) {
  if (!from.is_object() || !to.is_object()) return from == to ? json() : to;
  // Null until a member differs (the first one set makes it an object): most records of a view
  // are the same from one round to the next, and an empty object would cost an allocation each.
  json patch;
  for (auto it = from.begin(); it != from.end(); ++it) {
    if (!to.contains(it.key())) patch[it.key()] = nullptr;
  }
  for (auto it = to.begin(); it != to.end(); ++it) {
    auto old = from.find(it.key());
    if (old == from.end()) {
      patch[it.key()] = it.value();
      continue;
    }
    json change = MergeDiff(*old, it.value());
    if (!change.is_null()) patch[it.key()] = std::move(change);
  }
  return patch;
}

bool SnapshotFeed::Offer(json view, const std::map<std::string, uint64_t>& inputs, Texts rows,
                         Texts pages) {
  json patch = view_ ? MergeDiff(*view_, view) : json();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (view_ && patch.is_null() && inputs == history_.back().inputs) return false;
  }
  Version next;
  if (view_) next.patch = std::make_shared<const std::string>(patch.is_null() ? "{}" : Dump(patch));
  view_ = std::make_shared<const json>(std::move(view));
  next.view = view_;
  next.text = std::make_shared<ViewText>();
  next.inputs = inputs;
  next.rows = std::move(rows);
  next.pages = std::move(pages);
  std::lock_guard<std::mutex> lock(mutex_);
  next.number = history_.empty() ? 1 : history_.back().number + 1;
  history_.push_back(std::move(next));
  if (history_.size() > kKept) history_.pop_front();
  return true;
}

SnapshotFeed::Version SnapshotFeed::Latest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return history_.empty() ? Version() : history_.back();
}

std::vector<SnapshotFeed::Version> SnapshotFeed::Since(uint64_t number) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (history_.empty() || number >= history_.back().number) return {};
  if (number + 1 < history_.front().number) return {};
  return std::vector<Version>(history_.end() - static_cast<long>(history_.back().number - number),
                              history_.end());
}

const std::string& SnapshotFeed::FullText(const Version& version) {
  static const std::string kNone = "{}";
  if (!version.view || !version.text) return kNone;
  std::call_once(version.text->made, [&] { version.text->text = Dump(*version.view); });
  return version.text->text;
}

}  // namespace ovdesk
