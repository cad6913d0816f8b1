/*
 * Counts the columns of a specification by reading it once from left to right, one letter at a
 * time, and consuming the brace groups each letter requires. Repeats recurse into their inner
 * specification and multiply its result, so a huge repeat count costs no more than a small one.
 * Any unknown letter or missing group makes the whole count fail instead of giving a partial
 * number.
 */
#include "linter/rules/column_count.hpp"

#include <limits>

namespace quorvel::linter::rules {

namespace {

// Bounds the recursion on nested `*` repeats: the outer text is depth 0, sixteen nested levels are
// read, and a seventeenth makes the count fail.
constexpr int kMaxRepeatDepth = 16;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  // Comparing with `kMax - b` detects the overflow without performing it, as the unsigned sum
  // would wrap to a small number.
  return a > kMax - b ? kMax : a + b;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  // Zero is handled first, which also keeps the division below from dividing by zero.
  if (a == 0 || b == 0) return 0;
  return a > kMax / b ? kMax : a * b;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class Reader {
public:
  explicit Reader(std::string_view text) : text_(text) {}

  void skip_blanks() {
    while (pos_ < text_.size() && is_blank(text_[pos_]))
      ++pos_;
  }
  bool at_end() const { return pos_ >= text_.size(); }
  // Does not check the range, so the caller must test `at_end` first.
  char take() { return text_[pos_++]; }

  // A brace group after optional blanks: its inner text.
  std::optional<std::string_view> group() {
    skip_blanks();
    if (at_end() || text_[pos_] != '{') return std::nullopt;
    std::size_t depth = 0;
    const std::size_t start = pos_ + 1;
    for (; pos_ < text_.size(); ++pos_) {
      const char c = text_[pos_];
      if (c == '\\') {
        // Together with the loop's own step this skips the character after the backslash. A
        // backslash at the very end moves the position past the size, which the `<` and `>=` tests
        // tolerate.
        ++pos_; // an escaped brace does not count
        continue;
      }
      if (c == '{') ++depth;
      // The scan starts on the opening brace, so the depth is at least 1 here. In `{a{b}}` the
      // first `}` lowers it from 2 to 1 and the second ends the group, giving `a{b}`.
      if (c == '}' && --depth == 0) {
        const std::string_view inner = text_.substr(start, pos_ - start);
        ++pos_;
        return inner;
      }
    }
    return std::nullopt;
  }

private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::optional<std::uint64_t> count(std::string_view spec, int depth) {
  if (depth > kMaxRepeatDepth) return std::nullopt;
  Reader reader(spec);
  std::uint64_t columns = 0;
  while (true) {
    reader.skip_blanks();
    // A blank or empty specification yields 0 columns, which differs from the empty result for a
    // malformed one.
    if (reader.at_end()) return columns;
    const char c = reader.take();
    switch (c) {
    case 'l':
    case 'c':
    case 'r':
      columns = saturating_add(columns, 1);
      break;
    case 'p':
    case 'm':
    case 'b':
      if (!reader.group()) return std::nullopt;
      columns = saturating_add(columns, 1);
      break;
    case 'w':
    case 'W':
      // The two groups are alignment and width, read in order: `w{c}{2cm}` is one column.
      if (!reader.group() || !reader.group()) return std::nullopt;
      columns = saturating_add(columns, 1);
      break;
    case '|':
      break;
    case '@':
    case '!':
    case '>':
    case '<':
      if (!reader.group()) return std::nullopt;
      break;
    // For `*{3}{cc}` the count is 3 and the inner result 2, so 6 columns are added.
    case '*': {
      const std::optional<std::string_view> times = reader.group();
      if (!times) return std::nullopt;
      std::uint64_t n = 0;
      std::string_view digits = *times;
      while (!digits.empty() && is_blank(digits.front()))
        digits.remove_prefix(1);
      while (!digits.empty() && is_blank(digits.back()))
        digits.remove_suffix(1);
      if (digits.empty()) return std::nullopt;
      for (const char d : digits) {
        if (d < '0' || d > '9') return std::nullopt;
        // Builds the decimal value digit by digit; a number too long for 64 bits stays at the
        // maximum instead of wrapping.
        n = saturating_add(saturating_mul(n, 10), static_cast<std::uint64_t>(d - '0'));
      }
      const std::optional<std::string_view> inner = reader.group();
      if (!inner) return std::nullopt;
      const std::optional<std::uint64_t> repeated = count(*inner, depth + 1);
      if (!repeated) return std::nullopt;
      columns = saturating_add(columns, saturating_mul(n, *repeated));
      break;
    }
    default:
      return std::nullopt;
    }
  }
}

} // namespace

std::optional<std::uint64_t> count_columns(std::string_view spec) {
  return count(spec, 0);
}

} // namespace quorvel::linter::rules
