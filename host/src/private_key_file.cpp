/*
 * Produces a refusal message when a private key file grants any permission to group or others.
 * Returns nothing when the file cannot be examined or is private.
 */
#include "kestrix/private_key_file.hpp"

#include <sys/stat.h>

#include <cstdio>

namespace kestrix {

std::optional<std::string> shared_key_refusal(const std::string& path) {
    struct stat info{};
    // A path that cannot be examined, for example because it does not exist, yields no refusal
    // here.
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    const unsigned shared = info.st_mode & (S_IRWXG | S_IRWXO);
    if (shared == 0) return std::nullopt;
    char mode[8];
    // Prints the permission and special bits as four octal digits. For example, a group-readable
    // file shows "0640".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return path + " is open to other users (mode " + mode + "); the desk certificate is not presented until it is private: chmod 600 " + path;
}

} // namespace kestrix
