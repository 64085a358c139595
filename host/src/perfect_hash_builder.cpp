/*
 * Finds a minimal perfect hash for a fixed set of document keys: each key gets its own slot in a
 * table exactly as large as the key count. Keys are grouped into buckets by hash. Each bucket,
 * fullest first, gets the first displacement pair that puts all its keys into free slots. If some
 * bucket fits nowhere, the next seed from a fixed sequence is tried.
 */
#include "kestrix/perfect_hash_builder.hpp"

#include <algorithm>
#include <numeric>
#include <set>

namespace kestrix {
namespace {

// Up to five keys share a bucket, so five documents need a single displacement pair.
constexpr std::size_t keys_per_bucket = 5;
// After this many seeds without a plan, planning gives up and returns nothing.
constexpr int seed_attempts = 1000;

std::optional<PerfectHashPlan> try_seed(std::uint64_t seed, const std::vector<std::string>& keys) {
    const auto size = static_cast<std::uint32_t>(keys.size());
    // Rounds up. For example, 12 keys give 3 buckets and 5 keys give 1.
    const std::size_t bucket_count = (keys.size() + keys_per_bucket - 1) / keys_per_bucket;
    std::vector<KeyHashes> hashes;
    std::vector<std::vector<std::size_t>> buckets(bucket_count);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        hashes.push_back(hash_key(seed, keys[i]));
        buckets[hashes.back().bucket % bucket_count].push_back(i);
    }
    // Fullest buckets first, while most slots are still free.
    std::vector<std::size_t> order(bucket_count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

    // The plan records the seed, one displacement pair per bucket and the slot of each key, in the
    // order of `keys`.
    PerfectHashPlan plan{seed, std::vector<Displacement>(bucket_count), std::vector<std::uint32_t>(keys.size())};
    std::vector<bool> taken(size, false);
    for (std::size_t b : order) {
        bool placed = false;
        // Tries every pair in [0, size) × [0, size), so a bucket may cost up to size² attempts.
        // The first pair that fits is kept.
        for (std::uint32_t d1 = 0; d1 < size && !placed; ++d1) {
            for (std::uint32_t d2 = 0; d2 < size && !placed; ++d2) {
                std::vector<std::uint32_t> slots;
                for (std::size_t k : buckets[b]) {
                    const std::uint32_t slot = place_key(hashes[k], {d1, d2}, size);
                    // A slot already taken by an earlier bucket, or by another key of the same
                    // bucket, rejects this pair.
                    if (taken[slot] || std::find(slots.begin(), slots.end(), slot) != slots.end()) break;
                    slots.push_back(slot);
                }
                // The inner loop broke early, so at least one key collided.
                if (slots.size() != buckets[b].size()) continue;
                for (std::size_t j = 0; j < slots.size(); ++j) {
                    taken[slots[j]] = true;
                    plan.slot_of_key[buckets[b][j]] = slots[j];
                }
                plan.displacements[b] = {d1, d2};
                placed = true;
            }
        }
        // One bucket that cannot be placed discards the whole seed, not just that bucket.
        if (!placed) return std::nullopt;
    }
    return plan;
}

} // namespace

// An empty key list and duplicate keys both give no plan, since two equal keys can never get
// distinct slots.
std::optional<PerfectHashPlan> plan_perfect_hash(const std::vector<std::string>& keys) {
    if (keys.empty() || std::set<std::string>(keys.begin(), keys.end()).size() != keys.size())
        return std::nullopt;
    // A fixed seed sequence keeps the generated table the same from build to build.
    std::uint64_t seed = 0x6b657374726978ULL;
    for (int attempt = 0; attempt < seed_attempts; ++attempt) {
        if (auto plan = try_seed(seed, keys)) return plan;
        // The next seed depends only on the previous one, so the sequence of seeds tried is the
        // same on every run.
        seed = mix64(seed + 0x9e3779b97f4a7c15ULL);
    }
    return std::nullopt;
}

} // namespace kestrix
