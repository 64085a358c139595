/*
 * Checks media_type_for: the extension decides the type regardless of case. Only when it says
 * nothing are the first bytes examined for JPEG, HTML or SVG, and application/octet-stream is the
 * answer otherwise.
 */
#include "kestrix/media_type.hpp"

#include <gtest/gtest.h>

namespace kestrix {
namespace {

TEST(MediaType, FollowsTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/index.html", "text/html"},
        {"/assets/index-DYaDIuhJ.js", "text/javascript"},
        {"/assets/index-X3a_QyPN.css", "text/css"},
        {"/marlo.svg", "image/svg+xml"},
        {"/logo-k.jpg", "image/jpeg"},
        {"/LOGO.JPEG", "image/jpeg"},
        {"/a.png", "image/png"},
        {"/font.woff2", "font/woff2"},
    };
    for (const auto& [key, type] : cases) EXPECT_EQ(media_type_for(key, ""), type) << key;
}

TEST(MediaType, SniffsWhenTheExtensionSaysNothing) {
    EXPECT_EQ(media_type_for("/photo", "\xFF\xD8\xFF\xE0 JFIF"), "image/jpeg");
    EXPECT_EQ(media_type_for("/page", "\n  <!DOCTYPE html><html>"), "text/html");
    EXPECT_EQ(media_type_for("/icon.unknown", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), "image/svg+xml");
    EXPECT_EQ(media_type_for("/blob", "\x01\x02"), "application/octet-stream");
    // The dot in the directory name is not taken as an extension of the file.
    EXPECT_EQ(media_type_for("/dir.d/file", "plain"), "application/octet-stream");
}

} // namespace
} // namespace kestrix
