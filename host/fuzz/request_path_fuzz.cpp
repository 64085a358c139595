// Request paths against the embedded interface build, as the web view asks for them: every
// path resolves to a key with a leading "/" in valid UTF-8, and is answered with a document of
// the table (HTML with its policy) or a 404, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kestrix/asset_table.hpp"
#include "kestrix/document_server.hpp"
#include "kestrix/host_settings.hpp"
#include "kestrix/request_path.hpp"

namespace {

[[noreturn]] void fail(const char* what, std::string_view path) {
    std::fprintf(stderr, "request path: %s (path of %zu bytes)\n", what, path.size());
    std::abort();
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < LEAST[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kestrix::SecuritySettings security = kestrix::make_host_settings().security;
    const std::string_view path(reinterpret_cast<const char*>(data), size);

    if (!valid_utf8(kestrix::percent_decode_lossy(path))) fail("decoding left bytes that are not UTF-8", path);
    const std::string key = kestrix::key_for_path(path);
    if (key.empty() || key.front() != '/') fail("a key without its leading slash", path);
    if (!valid_utf8(key)) fail("a key that is not UTF-8", path);
    (void)kestrix::start_path(path);

    const auto& table = kestrix::embedded_asset_table();
    const auto answer = kestrix::serve_document(table, security, path);
    if (answer.status == 404) return 0;
    if (answer.status != 200) fail("a status other than 200 or 404", path);
    bool from_table = false;
    for (const auto& candidate : kestrix::candidate_keys(key))
        if (auto body = table.get(candidate)) {
            from_table = *body == answer.body;
            break;
        }
    if (!from_table) fail("a body that is not the first candidate's document", path);
    bool has_policy = false;
    for (const auto& [name, value] : answer.headers) has_policy |= name == "Content-Security-Policy" && !value.empty();
    if ((answer.media_type == "text/html") != has_policy) fail("policy header on the wrong kind of document", path);
    return 0;
}
