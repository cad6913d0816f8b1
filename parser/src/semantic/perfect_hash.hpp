#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

// The perfect hash of the compile-time name tables (known commands and environments, math
// symbol commands). A build step (cmake/name_table.cpp) picks, for a fixed set of names, a
// seed and one displacement per bucket such that every name lands in a slot of its own; a
// lookup then costs one hash computation and one key comparison. The build step and the
// lookups share these functions, so they must not change independently.
//
// The hash has two stages: the name's own hash, which does not depend on the table, and a
// cheap seeding step per table. A `Key` holds the first, so that a name looked up in several
// tables in turn (the built-in signatures, then the catalogue) is read only once.
namespace quorvel::semantic::perfect_hash {

// A 64-bit finaliser that spreads every input bit over the whole word.
constexpr std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

namespace detail {

// `n` bytes (at most 8) from `p` as a little-endian number, whatever the machine's order.
constexpr std::uint64_t read(const char* p, std::size_t n) {
  if (!std::is_constant_evaluated() && n == 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
  }
  if (!std::is_constant_evaluated() && n == 4) {
    std::uint32_t word = 0;
    std::memcpy(&word, p, 4);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    return word;
  }
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < n; ++i)
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return word;
}

constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;

} // namespace detail

// The name's own hash: eight bytes at a time, the last one to eight bytes read as two
// overlapping halves (or, below four bytes, the first, middle and last byte), and the length
// mixed in, so that a name costs a few multiplications rather than one per byte.
constexpr std::uint64_t name_hash(std::string_view key) {
  const char* p = key.data();
  std::size_t n = key.size();
  std::uint64_t h = (static_cast<std::uint64_t>(n) + 1) * detail::kMultiplier;
  while (n > 8) {
    h = (h ^ detail::read(p, 8)) * detail::kMultiplier;
    h ^= h >> 32;
    p += 8;
    n -= 8;
  }
  std::uint64_t last = 0;
  if (n >= 4) {
    last = detail::read(p, 4) | (detail::read(p + n - 4, 4) << 32);
  } else if (n > 0) {
    last =
        detail::read(p, 1) | (detail::read(p + n / 2, 1) << 8) | (detail::read(p + n - 1, 1) << 16);
  }
  return mix((h ^ last) * detail::kMultiplier);
}

// A table's hash of a name from the name's own hash and the table's seed.
// The name's hash is mixed already: one multiplication spreads the seed over the high bits
// (the bucket) and the low ones (the slot).
constexpr std::uint64_t seeded(std::uint64_t name_hash, std::uint64_t seed) {
  const std::uint64_t h = (name_hash ^ (seed * detail::kMultiplier)) * 0xff51afd7ed558ccdull;
  return h ^ (h >> 32);
}

constexpr std::uint64_t hash(std::string_view key, std::uint64_t seed) {
  return seeded(name_hash(key), seed);
}

// A name with its own hash, for looking it up in several tables.
struct Key {
  constexpr explicit Key(std::string_view name) : name(name), hash(name_hash(name)) {}
  std::string_view name;
  std::uint64_t hash;
};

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
// plus one (0 for an empty slot), and the entries, each with a `PooledName name` into `Pool`, the
// names' bytes. The pool is a template argument rather than a member, so that the table holds no
// pointer: it is then read-only data that needs no relocation, not a large block of
// `.data.rel.ro` that would split the program's relocated data over more pages.
template <class Entry, class Index, std::size_t Buckets, std::size_t Slots, std::size_t Count,
          const char* Pool>
struct Table {
  std::uint64_t seed;
  std::uint32_t displacements[Buckets];
  Index slots[Slots];
  Entry entries[Count];

  constexpr const Entry* find(const Key& key) const {
    const std::uint64_t h = seeded(key.hash, seed);
    const std::uint32_t b = bucket_of(h, static_cast<std::uint32_t>(Buckets));
    const Index index = slots[slot_of(h, displacements[b], static_cast<std::uint32_t>(Slots))];
    if (index == 0) return nullptr;
    const Entry& e = entries[index - 1];
    // Lengths first: most names that land on another's slot differ in length.
    if (e.name.size != key.name.size()) return nullptr;
    return name_of(e) == key.name ? &e : nullptr;
  }
  constexpr const Entry* find(std::string_view key) const { return find(Key(key)); }
  constexpr std::string_view name_of(const Entry& e) const {
    return std::string_view(Pool + e.name.offset, e.name.size);
  }
  static constexpr std::size_t size() { return Count; }
};

} // namespace quorvel::semantic::perfect_hash
