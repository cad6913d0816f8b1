#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The perfect hash of the compile-time name tables (known commands and environments, math
// symbol commands). A build step (cmake/name_table.cpp) picks, for a fixed set of names, a
// seed and one displacement per bucket such that every name lands in a slot of its own; a
// lookup then costs one hash computation and one key comparison. The build step and the
// lookups share these functions, so they must not change independently.
namespace quorvel::semantic::perfect_hash {

// FNV-1a over the bytes, then a 64-bit finaliser that spreads every input bit.
constexpr std::uint64_t hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ull ^ seed;
  for (const char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

// A value below `range` from 32 bits, without a division.
constexpr std::uint32_t reduce(std::uint32_t x, std::uint32_t range) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) * range) >> 32);
}

constexpr std::uint32_t bucket_of(std::uint64_t h, std::uint32_t buckets) {
  return reduce(static_cast<std::uint32_t>(h >> 32), buckets);
}

constexpr std::uint32_t slot_of(std::uint64_t h, std::uint32_t displacement, std::uint32_t slots) {
  const auto f1 = static_cast<std::uint32_t>(h);
  const auto f2 = static_cast<std::uint32_t>((h * 0x9e3779b97f4a7c15ull) >> 32) | 1u;
  return reduce(f1 + displacement * f2, slots);
}

// An entry's name: where it lies in the table's pool of names. Offsets instead of pointers
// keep the tables free of load-time relocations, so that a position-independent program maps
// them straight from its file instead of writing every page of them at start-up.
struct PooledName {
  std::uint32_t offset;
  std::uint32_t size;
};

// The table a build step generates: per bucket a displacement, per slot the index of its entry
// plus one (0 for an empty slot), the entries, each with a `PooledName name`, and the pool of
// the names' bytes.
template <class Entry, class Index, std::size_t Buckets, std::size_t Slots, std::size_t Count>
struct Table {
  std::uint64_t seed;
  std::uint32_t displacements[Buckets];
  Index slots[Slots];
  Entry entries[Count];
  const char* pool;

  constexpr const Entry* find(std::string_view key) const {
    const std::uint64_t h = hash(key, seed);
    const std::uint32_t b = bucket_of(h, static_cast<std::uint32_t>(Buckets));
    const Index index = slots[slot_of(h, displacements[b], static_cast<std::uint32_t>(Slots))];
    if (index == 0) return nullptr;
    const Entry& e = entries[index - 1];
    return name_of(e) == key ? &e : nullptr;
  }
  constexpr std::string_view name_of(const Entry& e) const {
    return std::string_view(pool + e.name.offset, e.name.size);
  }
  static constexpr std::size_t size() { return Count; }
};

} // namespace quorvel::semantic::perfect_hash
