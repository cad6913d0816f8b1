#include "semantic/define/text_scan.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace quorvel::semantic::define::text_scan {

namespace {

// How far after "\catcode" the "=" of the assignment may stand, in characters.
constexpr int kAssignmentWindow = 64;

constexpr auto kNameByte = [] {
  std::array<bool, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c)
    table[static_cast<std::size_t>(c)] = true;
  for (int c = 'A'; c <= 'Z'; ++c)
    table[static_cast<std::size_t>(c)] = true;
  table['@'] = true;
  return table;
}();

// The bytes of a word that equal b have their high bit set in the answer; bytes above the
// lowest such byte may be set falsely, so only the lowest set bit is to be trusted.
constexpr std::uint64_t bytes_equal(std::uint64_t word, unsigned char b) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  const std::uint64_t x = word ^ (kOnes * b);
  return (x - kOnes) & ~x & (kOnes << 7);
}

std::uint64_t load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native != std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// Eight bytes at a time: most of a document is none of the bytes looked for.
template <class Hits, class Is>
std::size_t next_of(std::string_view text, std::size_t from, Hits hits, Is is) {
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    if (const std::uint64_t h = hits(load(text.data() + i)); h != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(h)) / 8;
    }
  }
  for (; i < text.size(); ++i) {
    if (is(text[i])) return i;
  }
  return text.size();
}

} // namespace

std::size_t next_backslash(std::string_view text, std::size_t from) {
  return next_of(
      text, from, [](std::uint64_t w) { return bytes_equal(w, '\\'); },
      [](char c) { return c == '\\'; });
}

std::size_t next_special(std::string_view text, std::size_t from) {
  return next_of(
      text, from,
      [](std::uint64_t w) {
        return bytes_equal(w, '\\') | bytes_equal(w, '{') | bytes_equal(w, '}');
      },
      [](char c) { return c == '\\' || c == '{' || c == '}'; });
}

std::size_t name_run(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && kNameByte[static_cast<unsigned char>(text[n])])
    ++n;
  return n;
}

std::size_t letter_run(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && is_ascii_letter(text[n]))
    ++n;
  return n;
}

std::optional<std::size_t> catcode12_end(std::string_view text, std::size_t after) {
  if (after < text.size()) {
    const char c = text[after];
    if (is_ascii_letter(c) || c == ':' || c == '@' || c == '_') return std::nullopt;
  }
  std::optional<std::size_t> equals;
  std::size_t i = after;
  for (int seen = 0; i < text.size() && seen < kAssignmentWindow; ++seen) {
    if (text[i] == '=') {
      equals = i;
      break;
    }
    i += std::min(unicode::sequence_length(static_cast<unsigned char>(text[i])), text.size() - i);
  }
  if (!equals) return std::nullopt;
  std::size_t j = *equals + 1;
  while (j < text.size()) {
    const unicode::Decoded d = unicode::decode_at(text, j);
    if (!unicode::is_white_space(d.code_point)) break;
    j += d.length;
  }
  if (text.substr(j, 2) != "12") return std::nullopt;
  return j + 2;
}

} // namespace quorvel::semantic::define::text_scan
