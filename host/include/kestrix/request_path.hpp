#pragma once
// How a requested path becomes a document key, and the keys tried when it names no document.
#include <array>
#include <string>
#include <string_view>

namespace kestrix {

// Percent-decodes a path; byte sequences that are not UTF-8 become U+FFFD rather than failing.
std::string percent_decode_lossy(std::string_view path);

// The key a request path names: one trailing "/" removed, decoded, "index.html" when empty,
// then with exactly one leading "/".
std::string key_for_path(std::string_view path);

// The keys to try for a path's key, in order: the key, key + ".html", key + "/index.html" and
// "/index.html", so that the interface's own routes survive a reload.
std::array<std::string, 4> candidate_keys(std::string_view key);

// The path a window opens for its content document. An "index.html" document is opened at its
// folder ("index.html" → "/"), which serves the same document, so that the interface starts on
// its first route rather than on an address that names no route.
std::string start_path(std::string_view content_path);

} // namespace kestrix
