/*
 * Checks plan_perfect_hash: every key lands in its own slot, and recomputing a slot from hash_key,
 * the bucket's displacement and place_key gives the planned slot. Empty or repeated key sets give
 * no plan.
 */
#include "kestrix/perfect_hash_builder.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kestrix {
namespace {

TEST(PerfectHash, PlacesEveryKeyInItsOwnSlot) {
    for (std::size_t n : {1u, 2u, 5u, 6u, 23u, 200u}) {
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < n; ++i) keys.push_back("/assets/file-" + std::to_string(i) + ".js");
        const auto plan = plan_perfect_hash(keys);
        ASSERT_TRUE(plan) << n;
        // One displacement pair per five keys, rounded up: 1 key gives 1, 6 give 2, 23 give 5, 200
        // give 40.
        EXPECT_EQ(plan->displacements.size(), (n + 4) / 5) << n;
        std::set<std::uint32_t> slots(plan->slot_of_key.begin(), plan->slot_of_key.end());
        // A set as large as n means no two keys share a slot.
        EXPECT_EQ(slots.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            const KeyHashes h = hash_key(plan->seed, keys[i]);
            // The bucket hash picks a displacement modulo the number of displacements.
            const Displacement d = plan->displacements[h.bucket % plan->displacements.size()];
            EXPECT_EQ(place_key(h, d, static_cast<std::uint32_t>(n)), plan->slot_of_key[i]);
        }
    }
}

TEST(PerfectHash, RefusesEmptyAndRepeatedKeySets) {
    EXPECT_FALSE(plan_perfect_hash({}));
    EXPECT_FALSE(plan_perfect_hash({"/a", "/b", "/a"}));
}

TEST(PerfectHash, FiveKeysNeedOneDisplacementPair) {
    const auto plan = plan_perfect_hash({"/index.html", "/assets/a.js", "/assets/b.css", "/marlo.svg", "/logo-k.jpg"});
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->displacements.size(), 1u);
}

} // namespace
} // namespace kestrix
