#include "latex/colspec.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <cstdint>

namespace quorvel::formatter::colspec {

namespace {

// Repetitions nest by the text (`*{2}{*{2}{c}}`); past this depth the column preamble is
// invalid, which bounds the recursion whatever the input.
constexpr unsigned kMaxNesting = 32;

class Scanner {
public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size(); }

  char32_t next() {
    const unicode::Decoded d = unicode::decode_at(text_, pos_);
    pos_ += d.length;
    return d.code_point;
  }

  void skip_white_space() {
    while (!at_end()) {
      const unicode::Decoded d = unicode::decode_at(text_, pos_);
      if (!unicode::is_white_space(d.code_point)) return;
      pos_ += d.length;
    }
  }

  // One braced argument after optional white space: the text between its braces. Braces nest;
  // a backslash escapes nothing.
  std::optional<std::string_view> read_group() {
    skip_white_space();
    if (at_end() || text_[pos_] != '{') return std::nullopt;
    const std::size_t start = pos_ + 1;
    std::size_t depth = 1;
    for (std::size_t i = start; i < text_.size(); ++i) {
      if (text_[i] == '{') {
        ++depth;
      } else if (text_[i] == '}' && --depth == 0) {
        pos_ = i + 1;
        return text_.substr(start, i - start);
      }
    }
    pos_ = text_.size();
    return std::nullopt;
  }

private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The repetition count of `*`: an optional "+" and decimal digits, white space around them
// trimmed; nothing when it is not such a number or does not fit 64 bits.
std::optional<std::uint64_t> repetition_count(std::string_view text) {
  text = unicode::trim_white_space(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

bool parse_into(std::string_view text, std::vector<Column>& columns, unsigned nesting) {
  Scanner scan(text);
  while (!scan.at_end()) {
    const char32_t c = scan.next();
    if (unicode::is_white_space(c)) continue;
    switch (c) {
    case U'|':
    case U':':
      continue;
    case U'l':
      columns.push_back(Column::Left);
      break;
    case U'c':
      columns.push_back(Column::Center);
      break;
    case U'r':
      columns.push_back(Column::Right);
      break;
    case U'p':
    case U'm':
    case U'b':
      // The width is not examined.
      if (!scan.read_group()) return false;
      columns.push_back(Column::Left);
      break;
    case U'!':
    case U'@':
    case U'<':
    case U'>':
      // Decorations add no column.
      if (!scan.read_group()) return false;
      continue;
    case U'*': {
      const std::optional<std::string_view> count_text = scan.read_group();
      if (!count_text) return false;
      const std::optional<std::uint64_t> count = repetition_count(*count_text);
      if (!count) return false;
      const std::optional<std::string_view> inner_text = scan.read_group();
      if (!inner_text || nesting >= kMaxNesting) return false;
      // The inner text must be valid even when it is repeated zero times.
      std::vector<Column> inner;
      if (!parse_into(*inner_text, inner, nesting + 1)) return false;
      if (inner.empty() || *count == 0) continue;
      const std::size_t room = kMaxColumns - columns.size();
      if (*count > room / inner.size()) return false;
      for (std::uint64_t k = 0; k < *count; ++k)
        columns.insert(columns.end(), inner.begin(), inner.end());
      continue;
    }
    default:
      return false;
    }
    if (columns.size() > kMaxColumns) return false;
  }
  return true;
}

} // namespace

std::optional<std::vector<Column>> parse(std::string_view text) {
  std::vector<Column> columns;
  if (!parse_into(text, columns, 0)) return std::nullopt;
  return columns;
}

bool is_valid(std::string_view text) {
  return parse(text).has_value();
}

} // namespace quorvel::formatter::colspec
