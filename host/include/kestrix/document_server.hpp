#pragma once
// The whole answer to a request for an embedded document. Neutral: the shell only translates it.
#include "kestrix/asset_table.hpp"
#include "kestrix/host_settings.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrix {

struct DocumentResponse {
    int status = 404;
    std::string media_type;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// HTML documents carry the configured policy; when the settings let the shell add script
// hashes, with a script-src of 'self' and the document's script hash tokens; and, when the
// settings name one, a preconnect Link header to the origin the page calls first.
DocumentResponse serve_document(const AssetTable& table, const SecuritySettings& security,
                                std::string_view request_path);

// The policy header value for an HTML document.
std::string served_policy(const AssetTable& table, const SecuritySettings& security, std::string_view key);

} // namespace kestrix
