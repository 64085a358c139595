/*
 * Turns a request path into a lookup key for the embedded documents. Percent escapes are decoded,
 * invalid UTF-8 is replaced, and empty paths map to "/index.html". Also gives the fallback keys to
 * try in order, and the start path for a window's content path.
 */
#include "kestrix/request_path.hpp"

#include <optional>

namespace kestrix {
namespace {

// Accepts both cases of hex digit and returns nothing for any other character.
std::optional<int> hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Length of the valid UTF-8 sequence at `at`, or 0 when the bytes there do not form one.
std::size_t utf8_sequence_length(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    // ASCII bytes are always a complete sequence. A byte from 0x80 to 0xC1 or from 0xF5 up matches
    // no lead below and returns 0.
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead >= 0xE1 && lead <= 0xEC) length = 3;
    else if (lead == 0xED) length = 3, high = 0x9F; // no UTF-16 surrogates
    else if (lead >= 0xEE && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    else return 0;
    if (at + length > s.size()) return 0;
    // The second-byte range is narrowed for the leads E0, ED, F0 and F4, which refuses overlong
    // forms, surrogates and values past U+10FFFF. A truncated sequence was already refused by the
    // size check.
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

// Replaces each maximal invalid prefix with U+FFFD, one per offending byte run start.
std::string to_utf8_lossy(std::string_view bytes) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        // Valid sequences, including all ASCII, are copied unchanged.
        if (const std::size_t n = utf8_sequence_length(bytes, i)) {
            out.append(bytes.substr(i, n));
            i += n;
            continue;
        }
        out.append(replacement);
        // Skip the lead byte and any continuation bytes that could have belonged to it.
        ++i;
        // Continuation bytes after a bad byte are folded into the same single replacement. For
        // example, "\xC3(" becomes U+FFFD followed by "(", because "(" is not a continuation byte.
        while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80 &&
               utf8_sequence_length(bytes, i) == 0)
            ++i;
    }
    return out;
}

} // namespace

std::string percent_decode_lossy(std::string_view path) {
    std::string bytes;
    bytes.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // An escape needs two characters after the "%". A "%" among the last two characters is
        // kept literally.
        if (path[i] == '%' && i + 2 < path.size()) {
            const auto hi = hex_value(path[i + 1]);
            const auto lo = hex_value(path[i + 2]);
            if (hi && lo) {
                // Decoded bytes may form invalid UTF-8 or even NUL. Only the final lossy pass
                // cleans up the encoding. For example, "%C3%A9" stays a valid two-byte character,
                // and a lone "%C3" becomes U+FFFD.
                bytes.push_back(static_cast<char>(*hi * 16 + *lo));
                i += 2;
                continue;
            }
        }
        // A "%" that starts no valid escape stands for itself.
        bytes.push_back(path[i]);
    }
    return to_utf8_lossy(bytes);
}

std::string key_for_path(std::string_view path) {
    // Exactly one trailing slash is dropped, so "/assets/" looks up "/assets", and both "" and "/"
    // map to "/index.html".
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    std::string decoded = percent_decode_lossy(path);
    if (decoded.empty()) return "/index.html";
    // Only one leading slash is replaced, so "//x" keeps its second slash and gives "//x".
    if (decoded.front() == '/') decoded.erase(0, 1);
    return "/" + decoded;
}

// The order of tries: the exact key, the key with ".html", a directory index, then the root index
// as the last fallback. For example, "/about" gives "/about", "/about.html", "/about/index.html",
// "/index.html".
std::array<std::string, 4> candidate_keys(std::string_view key) {
    const std::string k(key);
    return {k, k + ".html", k + "/index.html", "/index.html"};
}

// A trailing "index.html" is dropped only when it is a whole path segment. For example,
// "index.html" gives "/", "docs/index.html" gives "/docs/", and "myindex.html" gives
// "/myindex.html".
std::string start_path(std::string_view content_path) {
    constexpr std::string_view index = "index.html";
    if (content_path.ends_with(index) &&
        (content_path.size() == index.size() || content_path[content_path.size() - index.size() - 1] == '/'))
        content_path.remove_suffix(index.size());
    std::string path = "/";
    path += content_path.starts_with('/') ? content_path.substr(1) : content_path;
    return path;
}

} // namespace kestrix
