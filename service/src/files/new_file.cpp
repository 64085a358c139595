#include "files/new_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrix::files {

namespace {

namespace fs = std::filesystem;

std::string reason(int err) { return std::strerror(err); }

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A name that does not exist yet cannot be compared by inode: its spelling is made plain.
fs::path plain_path(const std::string& name) {
  std::error_code ec;
  auto path = fs::weakly_canonical(name, ec);
  return ec ? fs::path(name).lexically_normal() : path;
}

std::string fsync_folder_of(const std::string& file) {
  const auto dir = fs::path(file).parent_path();
  const std::string name = dir.empty() ? std::string(".") : dir.string();
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "cannot flush the folder of " + file + ": " + reason(errno);
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  return rc == 0 ? std::string() : "cannot flush the folder of " + file + ": " + reason(err);
}

// Where RENAME_NOREPLACE is not supported (some network file systems), a hard link makes the
// name just as atomically, and just as surely never over an existing file.
int rename_without_replacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return -1;
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

std::vector<std::string> database_files(const std::string& database_path) {
  return {database_path, database_path + "-wal", database_path + "-shm"};
}

NewFile::NewFile(std::string target, bool replace, std::vector<std::string> live)
    : target_(std::move(target)), partial_(target_ + ".partial"), replace_(replace), live_(std::move(live)) {}

NewFile::~NewFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!made_ || committed_) return;
  // Only the file made here: whatever took the name since is not ours to remove.
  struct stat st {};
  if (::lstat(partial_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) ::unlink(partial_.c_str());
}

std::string NewFile::refusal(const std::string& name) const {
  const auto wanted = plain_path(name);
  for (const auto& live : live_)
    if (same_file(live, name) || wanted == plain_path(live))
      return name + " is the live database" + (live == live_.front() ? "" : " file " + live) +
             " itself: choose a file elsewhere";
  return {};
}

std::string NewFile::create() {
  for (const auto* name : {&target_, &partial_})
    if (auto refused = refusal(*name); !refused.empty()) return refused;
  struct stat st {};
  if (!replace_ && ::lstat(target_.c_str(), &st) == 0)
    return target_ + " already exists: choose a new file, or give --force to replace it";
  if (::lstat(partial_.c_str(), &st) == 0) {
    // A link, a folder or a device is someone's doing, left for the operator to look at.
    if (!S_ISREG(st.st_mode))
      return partial_ + " exists and is not a regular file (a link?): remove it, then try again";
    ::unlink(partial_.c_str());  // left by an interrupted write; the name only, never a live file (above)
  }
  fd_ = ::open(partial_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) return "cannot create " + partial_ + ": " + reason(errno);
  // A umask may have taken the owner's own bits, and none other may be given.
  if (::fchmod(fd_, 0600) != 0 || ::fstat(fd_, &st) != 0) {
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    ::unlink(partial_.c_str());
    return "cannot create " + partial_ + ": " + reason(err);
  }
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  made_ = true;
  return {};
}

std::string NewFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "cannot write " + partial_ + ": " + reason(errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::string NewFile::commit() {
  if (::fsync(fd_) != 0) return "cannot flush " + partial_ + ": " + reason(errno);
  // The name must still be the file made here (it may have been written through its name).
  struct stat st {};
  if (::lstat(partial_.c_str(), &st) != 0 || st.st_dev != dev_ || st.st_ino != ino_)
    return partial_ + " was replaced while it was written: nothing was given the name " + target_;
  const int rc = replace_ ? ::rename(partial_.c_str(), target_.c_str()) : rename_without_replacing(partial_, target_);
  if (rc != 0) {
    if (errno == EEXIST)
      return target_ + " appeared while the file was written and is kept: choose a new file, or give --force to "
                       "replace it";
    return "cannot rename " + partial_ + " to " + target_ + ": " + reason(errno);
  }
  committed_ = true;
  // The rename itself must reach the disk before the file is called written.
  return fsync_folder_of(target_);
}

std::string make_private_folders(const fs::path& folder) {
  if (folder.empty()) return {};
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  if (auto error = make_private_folders(folder.parent_path()); !error.empty()) return error;
  if (::mkdir(folder.c_str(), 0700) != 0) {
    if (errno == EEXIST && fs::is_directory(folder, ec)) return {};
    return "cannot create the folder " + folder.string() + ": " + reason(errno);
  }
  // mkdir's mode passed through the umask, which may have taken the owner's own bits.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const int rc = fd < 0 ? -1 : ::fchmod(fd, 0700);
  const int err = errno;
  if (fd >= 0) ::close(fd);
  return rc == 0 ? std::string() : "cannot create the folder " + folder.string() + ": " + reason(err);
}

}  // namespace kestrix::files
