/*
 * Decides which files the page may reach. The constructor fixes, once, the folders a file dialog
 * offers (folders_) and the folders whose files may be served (served_); no other method changes
 * them, nor the upload and print folders. Every path the page sends is made canonical and then
 * compared name by name with those folders by Inside, so a symbolic link or ".." leading elsewhere
 * fails the check. Uploads are written through WriteNew, which only ever creates a file and
 * removes it again when the write is incomplete.
 */
#include "desk/client_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ovdesk {

namespace fs = std::filesystem;

namespace {

// An empty path stands for failure; Inside answers false for it, so a path that cannot be resolved
// lies in no folder.
fs::path Canonical(const fs::path& path) {
  std::error_code error;
  fs::path result = fs::weakly_canonical(path, error);
  return error ? fs::path() : result;
}

bool WriteNew(const fs::path& path, const std::string& content) {
  // O_EXCL fails with EEXIST when the name is taken and O_NOFOLLOW refuses a symbolic link as the
  // last name, so no existing file is written over; mode 0600 opens the file to its owner only.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    // An interrupted write is retried; a write of zero bytes or an error ends the loop, and the
    // short count below removes the file.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = close(fd) == 0 && done == content.size();
  if (!ok) unlink(path.c_str());
  return ok;
}

}  // namespace

ClientFiles::ClientFiles(const std::vector<std::string>& folders,
                         const std::vector<std::string>& work_folders,
                         const std::string& platform_root, const std::string& upload_folder,
                         const std::string& print_folder) {
  // Order matters: served_ first holds the configured folders, the upload folder is kept only if
  // one of them holds it, and only then are the offered folders added to served_ too.
  const fs::path root = Canonical(platform_root);
  for (const std::string& folder : folders) {
    const fs::path path = Usable(folder, root);
    if (!path.empty()) served_.push_back(path);
  }
  for (const std::string& folder : work_folders) {
    const fs::path path = Usable(folder, root);
    if (!path.empty()) Offer(path, root);
  }
  std::error_code error;
  fs::create_directories(upload_folder, error);
  upload_folder_ = Canonical(upload_folder);
  bool inside = std::any_of(served_.begin(), served_.end(),
                            [&](const fs::path& served) { return Inside(upload_folder_, served); });
  // An upload folder outside every served folder is dropped, and SaveUpload then refuses every
  // upload.
  if (!inside) upload_folder_.clear();
  if (!upload_folder_.empty()) Offer(upload_folder_, root);
  for (const ClientFolder& folder : folders_) served_.push_back(folder.path);
  // The print folder never enters folders_, so no dialog can open it, yet MayServe accepts the
  // files inside it.
  print_folder_ = Canonical(print_folder);
}

fs::path ClientFiles::Usable(const std::string& folder, const fs::path& root) {
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return fs::path();
  fs::path path = Canonical(folder);
  // The platform root holds the host's own files (libraries, registry, bank): never offered.
  if (path.empty() || Inside(root, path)) return fs::path();
  return path;
}

void ClientFiles::Offer(const fs::path& path, const fs::path& root) {
  if (std::any_of(folders_.begin(), folders_.end(),
                  [&](const ClientFolder& known) { return known.path == path; })) {
    return;
  }
  // Example: with root "/p", "/p/data" is shown as "data", while "/srv/x", whose relative form
  // starts with "..", is shown as its full path.
  fs::path shown = path.lexically_relative(root);
  if (shown.empty() || *shown.begin() == "..") shown = path;
  folders_.push_back(ClientFolder{shown.generic_string(), path});
}

// Compares name by name, not as text: "/a/bc" is not inside "/a/b", while "/a/b/c" and "/a/b"
// itself are.
bool ClientFiles::Inside(const fs::path& path, const fs::path& folder) {
  if (path.empty() || folder.empty()) return false;
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

bool ClientFiles::Resolve(size_t index, const std::string& relative, fs::path* out) const {
  if (index >= folders_.size()) return false;
  // Example: "docs//./a.txt" becomes folder/docs/a.txt; "../x" and "a/../b" are refused outright,
  // and canonicalising afterwards catches a link inside the folder that points out of it.
  if (!relative.empty() && relative.front() == '/') return false;
  for (unsigned char c : relative) {
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  }
  fs::path joined = folders_[index].path;
  for (const fs::path& part : fs::path(relative)) {
    if (part == "..") return false;
    if (part.empty() || part == ".") continue;
    joined /= part;
  }
  fs::path resolved = Canonical(joined);
  if (!Inside(resolved, folders_[index].path)) return false;
  *out = resolved;
  return true;
}

bool ClientFiles::Locate(const fs::path& directory, size_t* index, std::string* relative) const {
  const fs::path resolved = Canonical(directory);
  size_t best = folders_.size();
  for (size_t i = 0; i < folders_.size(); ++i) {
    if (!Inside(resolved, folders_[i].path)) continue;
    // The longest path is the innermost: "/w/in/x" with folders "/w" and "/w/in" gives "/w/in" and
    // relative "x".
    if (best == folders_.size() ||
        folders_[i].path.native().size() > folders_[best].path.native().size()) {
      best = i;
    }
  }
  if (best == folders_.size()) return false;
  *index = best;
  const fs::path inside = resolved.lexically_relative(folders_[best].path);
  *relative = inside == "." ? std::string() : inside.generic_string();
  return true;
}

bool ClientFiles::MayServe(const fs::path& path) const {
  std::error_code error;
  fs::path resolved = Canonical(path);
  if (resolved.empty() || !fs::is_regular_file(resolved, error)) return false;
  // An empty print folder matches nothing, since Inside answers false for an empty folder.
  if (Inside(resolved, print_folder_)) return true;
  return std::any_of(served_.begin(), served_.end(),
                     [&](const fs::path& served) { return Inside(resolved, served); });
}

std::vector<FolderEntry> ClientFiles::List(const fs::path& directory) {
  std::vector<FolderEntry> entries;
  std::error_code error;
  // A read error ends the listing silently, keeping the entries read so far; an entry whose type
  // cannot be read counts as a file.
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    FolderEntry entry;
    entry.name = it->path().filename().string();
    std::error_code kind_error;
    entry.directory = it->is_directory(kind_error);
    if (!entry.directory) entry.size = it->file_size(kind_error);
    entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    // Folders sort before files; names then compare byte by byte.
    return a.directory != b.directory ? a.directory : a.name < b.name;
  });
  return entries;
}

std::string ClientFiles::SafeName(const std::string& name) {
  // Example: "..\\x:y.txt" keeps "x:y.txt" after the last separator, then drops the colon, giving
  // "xy.txt"; a name of only dots and spaces leaves "".
  size_t cut = name.find_last_of("/\\");
  std::string last = cut == std::string::npos ? name : name.substr(cut + 1);
  std::string safe;
  for (unsigned char c : last) {
    if (c < 0x20 || c == 0x7f || c == ':') continue;
    safe.push_back(static_cast<char>(c));
  }
  safe.erase(0, safe.find_first_not_of(". "));
  if (safe.size() > 120) {
    safe.resize(120);
    // Never end inside a UTF-8 sequence.
    while (!safe.empty() && (static_cast<unsigned char>(safe.back()) & 0xC0) == 0x80) {
      safe.pop_back();
    }
    if (!safe.empty() && static_cast<unsigned char>(safe.back()) >= 0xC0) safe.pop_back();
  }
  return safe;
}

fs::path ClientFiles::SaveUpload(const std::string& name, const std::string& content,
                                 std::string* error) const {
  const std::string safe = SafeName(name);
  if (safe.empty()) {
    *error = "the file has no usable name";
    return fs::path();
  }
  if (upload_folder_.empty()) {
    *error = "no upload folder inside the client folders";
    return fs::path();
  }
  const fs::path stem = fs::path(safe).stem();
  const fs::path ext = fs::path(safe).extension();
  // Example: with "report.pdf" taken, "report(1).pdf" is tried next, and so on up to
  // "report(999).pdf"; any failure other than a taken name stops at once.
  for (int n = 0; n < 1000; ++n) {
    fs::path candidate =
        upload_folder_ /
        (n == 0 ? fs::path(safe)
                : fs::path(stem.string() + "(" + std::to_string(n) + ")" + ext.string()));
    if (WriteNew(candidate, content)) return candidate;
    if (errno != EEXIST) {
      *error = std::string("cannot write the upload: ") + std::strerror(errno);
      return fs::path();
    }
  }
  *error = "too many uploads of that name";
  return fs::path();
}

}  // namespace ovdesk
