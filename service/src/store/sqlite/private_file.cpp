#include "store/sqlite/private_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/store.hpp"

namespace kestrix::sqlite {

void make_database_file_private(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == ELOOP) throw StoreError("the database " + path + " is a symbolic link; give the file's own path");
    throw StoreError("cannot open the database " + path + ": " + std::strerror(errno));
  }
  struct stat st {};
  // The umask may have taken bits from a new file, and an older file may be readable by others.
  // Not ours to change (another user's file we may only read): left as it is.
  if (::fstat(fd, &st) == 0 && (st.st_mode & 0777) != 0600 && st.st_uid == ::geteuid()) ::fchmod(fd, 0600);
  ::close(fd);
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string extra = path + suffix;
    const int xfd = ::open(extra.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (xfd < 0) continue;
    if (::fstat(xfd, &st) == 0 && (st.st_mode & 0077) != 0 && st.st_uid == ::geteuid()) ::fchmod(xfd, 0600);
    ::close(xfd);
  }
}

}  // namespace kestrix::sqlite
