#pragma once
#include <string_view>

namespace kestrix {

// The media type of a document, from its key's extension, else from its first bytes, else
// "application/octet-stream".
std::string_view media_type_for(std::string_view key, std::string_view content);

} // namespace kestrix
