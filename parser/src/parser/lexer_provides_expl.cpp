#include "parser/lexer.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel::parser::lexer {

namespace {

constexpr std::string_view kProvidesExpl = "\\ProvidesExpl"; // 13 bytes: `\` ... `l`
constexpr std::size_t kLast = kProvidesExpl.size() - 1;

bool matches_at(const char* s) {
  return std::memcmp(s, kProvidesExpl.data(), kProvidesExpl.size()) == 0;
}

// Looks for `\ProvidesExpl`, 16 candidate positions at a time: only a position with `\` at its
// start and `l` twelve bytes later is compared in full.
bool contains_provides_pattern(std::string_view text) {
  const char* s = text.data();
  const std::size_t n = text.size();
  if (n < kProvidesExpl.size()) return false;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i ell = _mm_set1_epi8('l');
  for (; i + kLast + 16 <= n; i += 16) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + kLast));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(first, backslash), _mm_cmpeq_epi8(last, ell))));
    while (mask != 0) {
      if (matches_at(s + i + static_cast<unsigned>(__builtin_ctz(mask)))) return true;
      mask &= mask - 1;
    }
  }
#endif
  for (; i + kProvidesExpl.size() <= n; ++i)
    if (s[i] == '\\' && s[i + kLast] == 'l' && matches_at(s + i)) return true;
  return false;
}

// A line that starts with `%<@@=` and has a `>` after it: a docstrip module name for expl3.
bool has_module_guard_line(std::string_view text) {
  constexpr std::string_view kGuard = "%<@@=";
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    const std::string_view line = text.substr(pos, eol - pos);
    if (line.starts_with(kGuard) && line.find('>', kGuard.size()) != std::string_view::npos)
      return true;
    pos = eol + 1;
  }
  return false;
}

} // namespace

bool contains_provides_expl(std::string_view text) {
  return contains_provides_pattern(text) || has_module_guard_line(text);
}

} // namespace quorvel::parser::lexer
