#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Small readers of raw document text shared by the definition scan's text passes.
namespace quorvel::semantic::define::text_scan {

inline constexpr std::string_view kCatcodeMarkers[] = {"\\@makeother", "\\@sanitize",
                                                       "\\dospecials"};
inline constexpr std::string_view kCatcode = "\\catcode";
inline constexpr std::string_view kSectioningHelpers[] = {"@startsection", "@sect", "@ssect",
                                                          "secdef", "@dblarg"};

inline bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

namespace detail {

// The bytes of a word that equal b have their high bit set in the answer; bytes above the
// lowest such byte may be set falsely, so only the lowest set bit is to be trusted.
constexpr std::uint64_t bytes_equal(std::uint64_t word, unsigned char b) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  const std::uint64_t x = word ^ (kOnes * b);
  return (x - kOnes) & ~x & (kOnes << 7);
}

inline std::uint64_t load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native != std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// The first of `Bytes` at or after `from`, sixteen bytes at a time where the processor
// allows, eight otherwise: most of a document is none of the bytes looked for.
template <char... Bytes>
std::size_t next_of(std::string_view text, std::size_t from) {
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))), ...);
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
#endif
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t word = load(s + i);
    if (const std::uint64_t h = (bytes_equal(word, static_cast<unsigned char>(Bytes)) | ...);
        h != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(h)) / 8;
    }
  }
  for (; i < n; ++i) {
    if (((s[i] == Bytes) || ...)) return i;
  }
  return n;
}

// Calls `f` with the offset of every one of `Bytes` in the text, in order: one look at each
// sixteen bytes answers every hit among them, where restarting a search after each hit would
// read the same bytes again.
template <char... Bytes, class F>
void for_each_of(std::string_view text, F&& f) {
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))), ...);
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0;
         mask &= mask - 1) {
      f(i + static_cast<std::size_t>(std::countr_zero(mask)));
    }
  }
#endif
  for (; i < n; ++i) {
    if (((s[i] == Bytes) || ...)) f(i);
  }
}

// The length of the run of ASCII letters (and "@" when `with_at`) at the start of the text.
template <bool with_at>
std::size_t run_of_letters(std::string_view text) {
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  // An ASCII letter is a byte whose lower-case form lies in a..z.
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i folded = _mm_add_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)),
                                        _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
    __m128i letter = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(0x80 - 'a' + 'z' + 1)), folded);
    if constexpr (with_at) letter = _mm_or_si128(letter, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('@')));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(letter));
    if (mask != 0xFFFF) return i + static_cast<std::size_t>(std::countr_one(mask));
  }
#endif
  while (i < n && (is_ascii_letter(s[i]) || (with_at && s[i] == '@')))
    ++i;
  return i;
}

} // namespace detail

// The offset of the next "\" at or after `from`; the text's size when there is none.
inline std::size_t next_backslash(std::string_view text, std::size_t from) {
  return detail::next_of<'\\'>(text, from);
}
// Calls `f` with the offset of every "\", "{" and "}" of the text, in order.
template <class F>
void for_each_special(std::string_view text, F&& f) {
  detail::for_each_of<'\\', '{', '}'>(text, std::forward<F>(f));
}
// The offset of the next "\", "{" or "}" at or after `from`; the text's size when none.
inline std::size_t next_special(std::string_view text, std::size_t from) {
  return detail::next_of<'\\', '{', '}'>(text, from);
}

// The length of the run of ASCII letters and "@" at the start of the text.
inline std::size_t name_run(std::string_view text) {
  return detail::run_of_letters<true>(text);
}
// The length of the run of ASCII letters at the start of the text.
inline std::size_t letter_run(std::string_view text) {
  return detail::run_of_letters<false>(text);
}

// What follows the backslash at `at`: the length of the run of ASCII letters after it, and the
// offset of the next backslash (the text's size when there is none). One look at the next
// sixteen bytes answers both for most control words.
struct AfterBackslash {
  std::size_t letters;
  std::size_t next_backslash;
};
inline AfterBackslash after_backslash(std::string_view text, std::size_t at) {
#if defined(__SSE2__)
  if (at + 17 <= text.size()) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 1));
    const __m128i folded = _mm_add_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)),
                                        _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
    const auto letter = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(0x80 - 'a' + 'z' + 1)), folded)));
    const auto backslash =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
    const std::size_t letters = letter == 0xFFFF
                                    ? letter_run(text.substr(at + 1))
                                    : static_cast<std::size_t>(std::countr_one(letter));
    const std::size_t next = backslash != 0
                                 ? at + 1 + static_cast<std::size_t>(std::countr_zero(backslash))
                                 : next_backslash(text, at + 17);
    return {letters, next};
  }
#endif
  return {letter_run(text.substr(at + 1)), next_backslash(text, at + 1)};
}

// At `after`, just past a "\catcode": the offset just past the "12" when the text goes on to
// assign category code 12 (the first "=" within 64 characters, optional white space, "12");
// whether a digit follows is the caller's to judge. Nothing otherwise, and nothing when a
// letter, ":", "@" or "_" follows "\catcode" directly (another control word).
std::optional<std::size_t> catcode12_end(std::string_view text, std::size_t after);

} // namespace quorvel::semantic::define::text_scan
