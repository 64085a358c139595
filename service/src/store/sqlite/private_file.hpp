#pragma once
// The database holds every customer's name and address: its files are for the service's own
// user only, whatever the umask of whoever started it.
#include <string>

namespace kestrix::sqlite {

// Creates `path` with mode 0600 when it is missing, and takes group and other access away from
// an existing one. SQLite gives the -wal and -shm files it creates the database file's mode, so
// they follow. Never follows a symbolic link at `path`. Throws StoreError when the file cannot
// be created.
void make_database_file_private(const std::string& path);

}  // namespace kestrix::sqlite
