#include "layout/width.hpp"

#include <bit>
#include <cstring>

namespace quorvel::formatter {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;

// Continuation bytes have the form 10xxxxxx: bit 7 set and bit 6 clear. The marks (one bit a
// byte) are summed by a multiplication into the top byte: without a population-count
// instruction in the target, `std::popcount` is a library call.
std::size_t continuation_bytes(std::uint64_t word) {
  const std::uint64_t marks = (word & ~(word << 1) & kHighBits) >> 7;
  return static_cast<std::size_t>((marks * kLowBits) >> 56);
}
constexpr std::uint64_t kLineFeeds = 0x0A0A0A0A0A0A0A0AULL;

constexpr std::uint64_t kCarriageReturns = 0x0D0D0D0D0D0D0D0DULL;

// Whether some byte of the word equals the byte that `pattern` repeats.
bool holds_byte(std::uint64_t word, std::uint64_t pattern) {
  const std::uint64_t x = word ^ pattern;
  return ((x - kLowBits) & ~x & kHighBits) != 0;
}

// Whether some byte of the word is a line feed or a carriage return.
bool word_holds_line_break(std::uint64_t word) {
  return holds_byte(word, kLineFeeds) || holds_byte(word, kCarriageReturns);
}

// The `n` bytes at `p` (at least one `Half`, at most two) as a word, zero above them: two
// loads that overlap in the middle, where they hold the same bytes, so or-ing them changes
// nothing.
template <class Half>
std::uint64_t load_overlapping(const char* p, std::size_t n) {
  Half lo;
  Half hi;
  std::memcpy(&lo, p, sizeof lo);
  std::memcpy(&hi, p + n - sizeof hi, sizeof hi);
  return lo | (std::uint64_t{hi} << (8 * (n - sizeof hi)));
}

// The last `n` (fewer than 8) bytes of a text as a word, zero above them (a zero byte is
// neither a line feed nor a continuation byte), without a loop over the bytes.
std::uint64_t load_short(const char* p, std::size_t n) {
  if (n >= 4) return load_overlapping<std::uint32_t>(p, n);
  if (n >= 2) return load_overlapping<std::uint16_t>(p, n);
  return n == 1 ? static_cast<unsigned char>(*p) : 0;
}

// The byte order in which `load_short` puts the first byte lowest.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

} // namespace

std::optional<std::size_t> single_line_width(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::size_t continuations = 0;
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (word_holds_line_break(word)) return std::nullopt;
    continuations += continuation_bytes(word);
    p += 8;
    n -= 8;
  }
  if constexpr (kLittleEndian) {
    const std::uint64_t word = load_short(p, n);
    if (word_holds_line_break(word)) return std::nullopt;
    return text.size() - continuations - continuation_bytes(word);
  }
  for (; n > 0; ++p, --n) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte == '\n' || byte == '\r') return std::nullopt;
    if ((byte & 0xC0) == 0x80) ++continuations;
  }
  return text.size() - continuations;
}

std::size_t find_line_end(std::string_view text, std::size_t from) {
  // Searches for single bytes (memchr) rather than one for either byte, the carriage returns
  // only up to the line feed: a text of many lines is read once over all its lines.
  const std::size_t feed = text.find('\n', from);
  const std::string_view line = text.substr(0, feed);
  for (std::size_t at = line.find('\r', from); at != std::string_view::npos;
       at = line.find('\r', at + 1)) {
    // Right before the line feed or at the end of the text it is not a line end of its own.
    if (at + 1 < text.size() && text[at + 1] != '\n') return at;
  }
  return feed;
}

std::size_t text_width(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::size_t width = 0;
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    width += 8 - continuation_bytes(word);
    p += 8;
    n -= 8;
  }
  if constexpr (kLittleEndian) return width + n - continuation_bytes(load_short(p, n));
  for (; n > 0; ++p, --n) {
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++width;
  }
  return width;
}

} // namespace quorvel::formatter
