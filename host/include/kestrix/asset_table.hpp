#pragma once
// The interface's documents, stored Brotli-compressed in the executable and keyed by their path
// below the interface build output ("/index.html", "/assets/…").
#include "kestrix/perfect_hash.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrix {

struct AssetTable {
    // Key → one complete Brotli stream of the document.
    PerfectHashMap<std::string_view> documents;
    // Script-source tokens ("'sha256-…'") that every served HTML document's policy lists.
    std::span<const std::string_view> global_script_hashes;
    // Key of an HTML document → further tokens for that document only.
    PerfectHashMap<std::span<const std::string_view>> document_script_hashes;

    // The document's bytes, decoded anew on every call; nullopt for an unknown key and for a
    // stream that does not decode, so that callers treat both alike.
    std::optional<std::string> get(std::string_view key) const;

    // The global tokens followed by the document's own.
    std::vector<std::string_view> script_hashes(std::string_view key) const;
};

// The table generated from the interface build at build time.
const AssetTable& embedded_asset_table() noexcept;

} // namespace kestrix
