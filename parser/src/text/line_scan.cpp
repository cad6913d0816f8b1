#include "text/line_index.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel::text::line_index {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

std::uint64_t load_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Records the line start after the break byte at `i` of the piece, unless it is the CR of a
// CR LF pair (the LF then starts the line).
void take_break(std::string_view piece, std::size_t i, std::size_t base, std::string_view text,
                std::vector<std::size_t>& starts) {
  if (piece[i] == '\r') {
    const std::size_t next = base + i + 1;
    const bool lf_follows =
        i + 1 < piece.size() ? piece[i + 1] == '\n' : next < text.size() && text[next] == '\n';
    if (lf_follows) return;
  }
  starts.push_back(base + i + 1);
}

#if !defined(__SSE2__)
// Whether the word may hold an LF or a CR byte (a zero-byte test on both; false positives are
// filtered by the byte loop that follows).
bool may_hold_break(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  const std::uint64_t lf = word ^ (kOnes * '\n');
  const std::uint64_t cr = word ^ (kOnes * '\r');
  return (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighBits;
}
#endif

} // namespace

void scan_line_starts(std::string_view piece, std::size_t base, std::string_view text,
                      std::vector<std::size_t>& starts) {
  const char* p = piece.data();
  const std::size_t n = piece.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    auto mask = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr))));
    while (mask != 0) {
      take_break(piece, i + static_cast<std::size_t>(std::countr_zero(mask)), base, text, starts);
      mask &= mask - 1;
    }
  }
#else
  for (; i + 8 <= n; i += 8) {
    if (!may_hold_break(load_word(p + i))) continue;
    for (std::size_t k = i; k < i + 8; ++k) {
      if (p[k] == '\n' || p[k] == '\r') take_break(piece, k, base, text, starts);
    }
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == '\n' || p[i] == '\r') take_break(piece, i, base, text, starts);
  }
}

bool contains_non_ascii(std::string_view bytes) {
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if (load_word(p + i) & kHighBits) return true;
  }
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(p[i]) >= 0x80) return true;
  }
  return false;
}

} // namespace quorvel::text::line_index
