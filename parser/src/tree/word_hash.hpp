#pragma once

#include "tree/compact_string.hpp"

#include <cstdint>

namespace quorvel::tree {

// A hash of the inline words of a short text that depends on every byte, the length included:
// one wide multiplication folds the two words together. Texts that differ in a few bytes only,
// such as control words with a common prefix, must not pile up in one run of a probing table.
inline std::uint64_t hash_words(CompactString::Words w, std::uint64_t seed) {
  const unsigned __int128 m = static_cast<unsigned __int128>(w.low ^ seed ^ 0x9E3779B97F4A7C15ULL) *
                              (w.high ^ 0xC2B2AE3D27D4EB4FULL);
  return static_cast<std::uint64_t>(m) ^ static_cast<std::uint64_t>(m >> 64);
}

} // namespace quorvel::tree
