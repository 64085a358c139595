#pragma once
// Finds the seed and displacements of a perfect-hash table for a fixed set of keys. Used by the
// build-time embedder and by tests that need a small table of their own.
#include "kestrix/perfect_hash.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestrix {

struct PerfectHashPlan {
    std::uint64_t seed = 0;
    std::vector<Displacement> displacements;
    // slot_of_key[i] is the slot of the i-th given key.
    std::vector<std::uint32_t> slot_of_key;
};

// nullopt when the keys are empty or repeat a key.
std::optional<PerfectHashPlan> plan_perfect_hash(const std::vector<std::string>& keys);

} // namespace kestrix
