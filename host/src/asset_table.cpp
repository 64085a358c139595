/*
 * Answers lookups on the generated perfect-hash tables, decoding a document's stored stream on
 * every call rather than keeping it.
 */
#include "kestrix/asset_table.hpp"

#include "kestrix/brotli_stream.hpp"

namespace kestrix {

std::optional<std::string> AssetTable::get(std::string_view key) const {
    const std::string_view* stored = documents.find(key);
    if (!stored) return std::nullopt;
    return brotli_decode(*stored);
}

std::vector<std::string_view> AssetTable::script_hashes(std::string_view key) const {
    std::vector<std::string_view> tokens(global_script_hashes.begin(), global_script_hashes.end());
    // A key with no entry of its own gets the global tokens alone.
    if (const auto* own = document_script_hashes.find(key)) tokens.insert(tokens.end(), own->begin(), own->end());
    return tokens;
}

} // namespace kestrix
