/*
 * Builds in-memory asset tables for tests. brotli_encode compresses text into the form the table
 * expects. TestTable lays out a document map and a script-hash map in perfect-hash slot order. It
 * keeps every string those views point at alive in its own storage.
 */
#include "test_table.hpp"

#include "kestrix/perfect_hash_builder.hpp"

#include <brotli/encode.h>

#include <stdexcept>

namespace kestrix::testing {

std::string brotli_encode(const std::string& data) {
    // The bound plus a margin, so one single-call compression cannot run out of room; size is then
    // updated to the bytes actually written.
    std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 64, '\0');
    std::size_t size = out.size();
    // Quality 9 and a window of 22, the value ReadsTheAnnouncedWindow expects to read back.
    if (!BrotliEncoderCompress(9, 22, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data())))
        throw std::runtime_error("brotli encode failed");
    out.resize(size);
    return out;
}

TestTable::TestTable(std::vector<std::pair<std::string, std::string>> documents,
                     std::vector<std::pair<std::string, std::string>> raw_streams,
                     std::vector<std::string> global_tokens) {
    // Compressed documents are appended after the raw streams, so from here on keys and streams
    // share one index.
    for (auto& [key, text] : documents) raw_streams.emplace_back(key, brotli_encode(text));
    std::vector<std::string> keys, html_keys;
    for (const auto& [key, stream] : raw_streams) {
        keys.push_back(key);
        if (key.ends_with(".html")) html_keys.push_back(key);
    }
    // Duplicate keys or no keys at all give no plan, and construction throws.
    const auto doc_plan = plan_perfect_hash(keys);
    if (!doc_plan) throw std::runtime_error("no plan for the test keys");
    doc_entries_.resize(keys.size());
    // Entries go in slot order, not key order; strings_ is a deque, so emplace_back never moves
    // earlier strings and the views stay valid.
    for (std::size_t i = 0; i < keys.size(); ++i)
        doc_entries_[doc_plan->slot_of_key[i]] = {strings_.emplace_back(keys[i]),
                                                  strings_.emplace_back(raw_streams[i].second)};
    // Kept in members so the displacements live as long as the table that refers to them.
    doc_displacements_ = doc_plan->displacements;
    table_.documents = {doc_plan->seed, doc_displacements_, doc_entries_};

    for (auto& token : global_tokens) globals_.push_back(strings_.emplace_back(token));
    table_.global_script_hashes = globals_;
    // With no .html keys there is no plan, and document_script_hashes keeps its default; otherwise
    // each HTML entry gets an empty token list.
    if (const auto html_plan = plan_perfect_hash(html_keys)) {
        hash_entries_.resize(html_keys.size());
        for (std::size_t i = 0; i < html_keys.size(); ++i)
            hash_entries_[html_plan->slot_of_key[i]] = {strings_.emplace_back(html_keys[i]), {}};
        hash_displacements_ = html_plan->displacements;
        table_.document_script_hashes = {html_plan->seed, hash_displacements_, hash_entries_};
    }
}

} // namespace kestrix::testing
