#pragma once

// The deterministic pseudo-random choice of single flips: the same text always gets the same
// choice, on every run and machine.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel::formatter::perturb {

// 64-bit FNV-1a hash of the bytes.
constexpr std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// A 64-bit linear congruential generator.
struct Lcg {
  std::uint64_t state = 0;

  // Advances the state, then returns an index below max(n, 1).
  constexpr std::size_t next_index(std::size_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>((state >> 16) % (n <= 1 ? 1 : n));
  }
};

} // namespace quorvel::formatter::perturb
