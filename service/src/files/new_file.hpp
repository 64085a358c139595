#pragma once
// The one way the service writes a file (a backup, an export) and makes a folder. What it writes
// holds customers' names and addresses, and the names it is given come from an operator or a
// nightly job: the file is made in private beside its target, flushed, and only then takes the
// target's name; nothing planted under either name is followed or written through.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrix::files {

// The live database file and its -wal and -shm: never written over, nor removed.
std::vector<std::string> database_files(const std::string& database_path);

// A file written whole at `target`, through `target`.partial.
class NewFile {
 public:
  // `replace`: an existing target may be replaced (--force). `live`: files that may be neither
  // the target nor the partial file, by name or as the same file (a hard link, a symbolic link).
  NewFile(std::string target, bool replace, std::vector<std::string> live);
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  // Removes the partial file unless it took the target's name.
  ~NewFile();

  // Makes the partial file: new (O_EXCL, a regular file left by an interrupted write is removed
  // first), never through a link (O_NOFOLLOW), mode 0600 whatever the umask. Refuses a live
  // file as target or partial, and an existing target unless `replace`. Empty when made;
  // otherwise why not, for the operator.
  std::string create();
  const std::string& partial_path() const { return partial_; }
  // Appends to the partial file. Empty when written; otherwise why not.
  std::string write(std::string_view bytes);
  // Flushes the file, gives it the target's name (never replacing a file, even one that appeared
  // meanwhile, unless `replace`) and flushes the folder. Empty when done; otherwise why not.
  std::string commit();

 private:
  std::string refusal(const std::string& name) const;
  std::string target_, partial_;
  bool replace_;
  std::vector<std::string> live_;
  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  bool made_ = false;
  bool committed_ = false;
};

// Makes `folder` and its missing parents, each new one mode 0700 whatever the umask (folders
// that exist are left as they are). Empty when done; otherwise why not.
std::string make_private_folders(const std::filesystem::path& folder);

}  // namespace kestrix::files
