#include "layout/width.hpp"

#include <bit>
#include <cstring>

namespace quorvel::formatter {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Continuation bytes have the form 10xxxxxx: bit 7 set and bit 6 clear.
std::size_t continuation_bytes(std::uint64_t word) {
  return static_cast<std::size_t>(std::popcount(word & ~(word << 1) & kHighBits));
}

constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;
constexpr std::uint64_t kLineFeeds = 0x0A0A0A0A0A0A0A0AULL;

// Whether some byte of the word is a line feed.
bool holds_line_feed(std::uint64_t word) {
  const std::uint64_t x = word ^ kLineFeeds;
  return ((x - kLowBits) & ~x & kHighBits) != 0;
}

} // namespace

std::optional<std::size_t> single_line_width(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::size_t continuations = 0;
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (holds_line_feed(word)) return std::nullopt;
    continuations += continuation_bytes(word);
    p += 8;
    n -= 8;
  }
  for (; n > 0; ++p, --n) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte == '\n') return std::nullopt;
    if ((byte & 0xC0) == 0x80) ++continuations;
  }
  return text.size() - continuations;
}

std::size_t text_width(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::size_t width = 0;
  if (n >= 32) {
    while (n >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      width += 8 - continuation_bytes(word);
      p += 8;
      n -= 8;
    }
  }
  for (; n > 0; ++p, --n) {
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++width;
  }
  return width;
}

} // namespace quorvel::formatter
