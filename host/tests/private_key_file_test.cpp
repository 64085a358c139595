/*
 * Checks shared_key_refusal on a temporary file. Any group or other permission bit yields a
 * message naming the path, its octal mode and the chmod 600 remedy. Owner-only modes yield
 * nothing, and a missing file is left for the loader to report.
 */
#include "kestrix/private_key_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace kestrix {
namespace {

TEST(PrivateKeyFile, RefusesAKeyThatGroupOrOthersCanReach) {
    char name[] = "/tmp/kestrix-desk-key-XXXXXX";
    // mkstemp replaces the Xs in place, so name holds the real path of the created file
    // afterwards.
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string path = name;
    const std::pair<mode_t, const char*> refused[] = {
        {0644, "0644"}, {0640, "0640"}, {0604, "0604"}, {0660, "0660"}, {0602, "0602"}, {0610, "0610"}};
    for (const auto& [mode, text] : refused) {
        ASSERT_EQ(::chmod(name, mode), 0);
        const auto refusal = shared_key_refusal(path);
        ASSERT_TRUE(refusal) << text;
        EXPECT_EQ(*refusal, path + " is open to other users (mode " + text +
                                "); the desk certificate is not presented until it is private: chmod 600 " + path);
    }
    for (mode_t mode : {0600, 0400}) {
        ASSERT_EQ(::chmod(name, mode), 0);
        EXPECT_FALSE(shared_key_refusal(path)) << std::oct << mode;
    }
    ::unlink(name);
    // After unlink the file is gone, and no refusal comes back.
    EXPECT_FALSE(shared_key_refusal(path)) << "a missing key is the loader's to report";
}

} // namespace
} // namespace kestrix
