#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Look-ahead caches of one lexer run. The lexer looks ahead from many places (for a closing
// brace, a line end, a verbatim delimiter, the end of a group); the caches make sure that text
// which a failed look-ahead has already covered is not scanned again and again, so that the
// run stays linear even on input made of unclosed openers.
namespace quorvel::parser::lexer::detail {

inline constexpr std::size_t npos = std::string_view::npos;

// The next occurrence of a byte. Each byte value remembers its last answer, which holds for
// every later search that starts no further than the occurrence found.
class ByteFinder {
public:
  explicit ByteFinder(std::string_view text) : text_(text) {}

  std::size_t find(unsigned char byte, std::size_t from) {
    if (from >= text_.size()) return npos;
    Entry& e = entries_[byte];
    const std::uint64_t bit = std::uint64_t{1} << (byte & 63);
    if ((valid_[byte >> 6] & bit) != 0 && e.from <= from && (e.at == npos || from <= e.at))
      return e.at;
    e = {from, search(byte, from)};
    valid_[byte >> 6] |= bit;
    return e.at;
  }

  // The first LF or CR at or after `from`, or the end of the text.
  std::size_t line_end(std::size_t from) {
    const std::size_t lf = find('\n', from);
    const std::size_t cr = find('\r', from);
    const std::size_t end = lf < cr ? lf : cr;
    return end == npos ? text_.size() : end;
  }

private:
  struct Entry {
    std::size_t from;
    std::size_t at;
  };

  std::size_t search(unsigned char byte, std::size_t from) const;

  std::string_view text_;
  std::array<Entry, 256> entries_; // meaningful where `valid_` has the bit
  std::array<std::uint64_t, 4> valid_{};
};

// The end of the group that an opener begins, as `lexer::match_group` defines it. The ends
// (or the failure) of long groups and of every group left open by a failed scan are remembered
// by the opener's position: a later scan that meets such an opener jumps over its group or
// fails at once.
class GroupMatcher {
public:
  explicit GroupMatcher(std::string_view text) : text_(text) {}

  // The position of the closer of the group opened at `open` (a `{` or `[`), or npos.
  std::size_t group_end(std::size_t open);

private:
  // Groups shorter than this are cheap to scan again and are not remembered.
  static constexpr std::size_t kRememberFrom = 64;

  std::string_view text_;
  std::unordered_map<std::size_t, std::size_t> known_;
  std::vector<std::pair<std::size_t, char>> stack_; // opener position, expected closer
};

// The end of a brace group that must close on its own line: braces nest, a backslash escapes
// the next byte (not a line break) and a line break or the end of the text ends the search.
// The openers left open by a failed search are remembered, so that a later search from one of
// them, or through one of them, fails at once.
class LineGroupMatcher {
public:
  explicit LineGroupMatcher(std::string_view text) : text_(text) {}

  // The position of the `}` that closes the `{` at `open`, or npos.
  std::size_t group_end(std::size_t open);

private:
  std::string_view text_;
  std::unordered_set<std::size_t> unclosed_;
  std::vector<std::size_t> stack_; // positions of the open braces
};

} // namespace quorvel::parser::lexer::detail
