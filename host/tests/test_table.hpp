#pragma once
// A small document table built at test time, laid out exactly like the generated one.
#include "kestrix/asset_table.hpp"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace kestrix::testing {

std::string brotli_encode(const std::string& data);

class TestTable {
public:
    // Documents given as plain text are compressed; `raw_streams` are stored as given.
    explicit TestTable(std::vector<std::pair<std::string, std::string>> documents,
                       std::vector<std::pair<std::string, std::string>> raw_streams = {},
                       std::vector<std::string> global_tokens = {"'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"});

    const AssetTable& table() const { return table_; }

private:
    std::deque<std::string> strings_;
    std::vector<Displacement> doc_displacements_, hash_displacements_;
    std::vector<PerfectHashEntry<std::string_view>> doc_entries_;
    std::vector<PerfectHashEntry<std::span<const std::string_view>>> hash_entries_;
    std::vector<std::string_view> globals_;
    AssetTable table_;
};

} // namespace kestrix::testing
