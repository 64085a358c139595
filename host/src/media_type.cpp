/*
 * Chooses the media type of an embedded document. The extension of the key's last path segment is
 * looked up in a fixed table, case-insensitively. When there is no known extension, the type is
 * sniffed from the content's leading bytes, with "application/octet-stream" as the last resort.
 */
#include "kestrix/media_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace kestrix {
namespace {

// The array size must match the number of entries. Lookup is linear and needs the extensions in
// lowercase.
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> by_extension{{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"svg", "image/svg+xml"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/vnd.microsoft.icon"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"txt", "text/plain"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"wasm", "application/wasm"},
}};

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Signatures for documents whose key carries no known extension.
std::string_view sniff(std::string_view content) {
    if (starts_with(content, "\xFF\xD8\xFF")) return "image/jpeg";
    if (starts_with(content, "\x89PNG\r\n\x1A\n")) return "image/png";
    if (starts_with(content, "GIF8")) return "image/gif";
    const auto first = content.find_first_not_of(" \t\r\n");
    // Skips leading whitespace and lowercases at most 64 bytes for the markup checks. Content that
    // is all whitespace is checked from its start.
    const std::string head = lower(content.substr(first == std::string_view::npos ? 0 : first, 64));
    if (starts_with(head, "<!doctype html") || starts_with(head, "<html")) return "text/html";
    // An XML prolog counts as SVG only if "<svg" appears anywhere in the content, matched
    // case-sensitively in the unlowered bytes.
    if (starts_with(head, "<svg") || (starts_with(head, "<?xml") && content.find("<svg") != content.npos))
        return "image/svg+xml";
    return "application/octet-stream";
}

} // namespace

// Only the part after the last "/" is searched for a dot. For example, "/a.b/c" has no extension,
// and "/x/file." has an empty one. Both fall through to sniffing, as does any extension not in the
// table.
std::string_view media_type_for(std::string_view key, std::string_view content) {
    const auto slash = key.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot + 1 < name.size()) {
        const std::string extension = lower(name.substr(dot + 1));
        for (const auto& [ext, type] : by_extension)
            if (ext == extension) return type;
    }
    return sniff(content);
}

} // namespace kestrix
