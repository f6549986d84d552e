// The files the browser desktop may touch: file dialogs offer the client folders a person works
// in (data, drafts, and the folder that files from the person's machine land in), never the
// client's own (system, system data, log and the like); only files inside the client folders and
// the print folder are handed to the browser. Every path from the page is checked here.
#ifndef OV_HOST_MAIN_DESK_CLIENT_FILES_H_
#define OV_HOST_MAIN_DESK_CLIENT_FILES_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ovdesk {

struct ClientFolder {
  std::string name;            // as the page shows it (UTF-8)
  std::filesystem::path path;  // absolute, symbolic links resolved
};

struct FolderEntry {
  std::string name;  // UTF-8
  bool directory = false;
  uintmax_t size = 0;
};

class ClientFiles {
 public:
  // `folders` are the configured client directories (UTF-8), whose files may be served;
  // `work_folders` (UTF-8) those of them a file dialog offers, in order. A folder that is the
  // platform root, holds it, or does not exist is left out. Uploads go to `upload_folder`,
  // created inside the first folder that holds it and offered after the work folders;
  // `print_folder` may be served, never chosen.
  ClientFiles(const std::vector<std::string>& folders,
              const std::vector<std::string>& work_folders, const std::string& platform_root,
              const std::string& upload_folder, const std::string& print_folder);

  // The folders a file dialog offers.
  const std::vector<ClientFolder>& Folders() const { return folders_; }

  // Resolves `relative` (UTF-8 from the page, "/" between names) inside folder `index`. Refused
  // (false): an unknown folder, an absolute path, a name "..", a backslash or control
  // character, or a result that leaves the folder through a symbolic link.
  bool Resolve(size_t index, const std::string& relative, std::filesystem::path* out) const;
  // The client folder holding the directory `directory` (the innermost one when folders nest) and
  // the path inside it ("/" between names), for a file dialog to open there. False when no
  // client folder holds it.
  bool Locate(const std::filesystem::path& directory, size_t* index, std::string* relative) const;
  // True when `path` is an existing regular file inside a client folder or the print folder
  // (symbolic links resolved).
  bool MayServe(const std::filesystem::path& path) const;
  // The entries of a directory, folders first, then by name; empty when it cannot be read.
  static std::vector<FolderEntry> List(const std::filesystem::path& directory);

  // A file name the browser sent, made safe: its last component, without control characters,
  // "\\" "/" ":" or leading dots, at most 120 bytes; "" when nothing is left.
  static std::string SafeName(const std::string& name);
  // Writes `content` as a new file named after SafeName(name) in the upload folder (a suffix
  // when the name is taken; never over an existing file). Answers its path, or "" with `error`.
  std::filesystem::path SaveUpload(const std::string& name, const std::string& content,
                                   std::string* error) const;

 private:
  static bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder);
  // `folder` resolved, unless it is missing, the platform root or holds it ("" then).
  static std::filesystem::path Usable(const std::string& folder, const std::filesystem::path& root);
  void Offer(const std::filesystem::path& path, const std::filesystem::path& root);

  std::vector<ClientFolder> folders_;
  std::vector<std::filesystem::path> served_;
  std::filesystem::path upload_folder_;
  std::filesystem::path print_folder_;
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_CLIENT_FILES_H_
