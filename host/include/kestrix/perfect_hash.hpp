#pragma once
// Static exact-match tables: generated at build time, looked up without allocation.
//
// Layout: a 64-bit seed, one displacement pair per bucket of up to five keys, and the entries in
// their final slots. A key hashes to a bucket and two factors; the bucket's pair places it:
// slot = (d2 + f1 * d1 + f2) mod size, in 32-bit arithmetic. A lookup compares the whole key, so a
// key that is not in the table never matches whatever slot it lands in.
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrix {

struct KeyHashes {
    std::uint32_t bucket;
    std::uint32_t f1;
    std::uint32_t f2;
};

// splitmix64's finaliser: cheap and spreads every input bit over the whole word.
constexpr std::uint64_t mix64(std::uint64_t x) noexcept {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

constexpr KeyHashes hash_key(std::uint64_t seed, std::string_view key) noexcept {
    std::uint64_t h = seed ^ 0xcbf29ce484222325ULL;
    for (char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    const std::uint64_t a = mix64(h);
    const std::uint64_t b = mix64(a ^ seed ^ 0x9e3779b97f4a7c15ULL);
    return {static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(a),
            static_cast<std::uint32_t>(b)};
}

struct Displacement {
    std::uint32_t d1;
    std::uint32_t d2;
};

constexpr std::uint32_t place_key(const KeyHashes& h, Displacement d, std::uint32_t size) noexcept {
    return (d.d2 + h.f1 * d.d1 + h.f2) % size;
}

template <class V>
struct PerfectHashEntry {
    std::string_view key;
    V value;
};

template <class V>
struct PerfectHashMap {
    std::uint64_t seed = 0;
    std::span<const Displacement> displacements;
    std::span<const PerfectHashEntry<V>> entries;

    const V* find(std::string_view key) const noexcept {
        if (entries.empty() || displacements.empty()) return nullptr;
        const KeyHashes h = hash_key(seed, key);
        const Displacement d = displacements[h.bucket % displacements.size()];
        const auto& entry = entries[place_key(h, d, static_cast<std::uint32_t>(entries.size()))];
        return entry.key == key ? &entry.value : nullptr;
    }
};

} // namespace kestrix
