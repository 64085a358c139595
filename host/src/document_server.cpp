/*
 * Answers a request path from the asset table. Each candidate key derived from the path is tried
 * in order, and the first one the table holds is served with a media type chosen from its key and
 * body. When none is present, the answer is a plain-text 404. HTML answers also get a
 * Content-Security-Policy header, with the page's script hashes added when the settings ask for
 * it, and a preconnect Link header when an origin is set.
 */
#include "kestrix/document_server.hpp"

#include "kestrix/content_policy.hpp"
#include "kestrix/media_type.hpp"
#include "kestrix/request_path.hpp"

namespace kestrix {

std::string served_policy(const AssetTable& table, const SecuritySettings& security, std::string_view key) {
    if (!security.add_script_hashes) return security.content_policy;
    ContentPolicy policy = parse_policy(security.content_policy);
    // 'self' goes first, followed by each hash the table lists for this key. All of them go into
    // script-src of the parsed policy before it is written back as text.
    std::vector<std::string_view> sources{"'self'"};
    const auto tokens = table.script_hashes(key);
    sources.insert(sources.end(), tokens.begin(), tokens.end());
    add_policy_sources(policy, "script-src", sources);
    return format_policy(policy);
}

DocumentResponse serve_document(const AssetTable& table, const SecuritySettings& security,
                                std::string_view request_path) {
    for (const std::string& key : candidate_keys(key_for_path(request_path))) {
        auto body = table.get(key);
        if (!body) continue;
        DocumentResponse response{200, std::string(media_type_for(key, *body)), std::move(*body), {}};
        if (response.media_type == "text/html") {
            response.headers.emplace_back("Content-Security-Policy", served_policy(table, security, key));
            // The service takes no credentials: the page's requests use the anonymous
            // connection pool, which is the one a crossorigin preconnect warms.
            if (!security.preconnect_origin.empty())
                response.headers.emplace_back("Link", "<" + security.preconnect_origin + ">; rel=preconnect; crossorigin");
        }
        return response;
    }
    return {404, "text/plain", "not found", {}};
}

} // namespace kestrix
