/*
 * Finds the first dot that makes a table path too deep, in one forward pass without recursion.
 * `run` hands the current position to `normal` or `in_string_or_comment` according to `state_`;
 * each call advances `pos_`, changes the state or returns an offset, so the loop ends. Dots are
 * counted per statement, and `end_statement` carries a header's count over to the statements below
 * it.
 */
#include "config/nesting_guard.hpp"

namespace quorvel::config {

namespace {

enum class State { Normal, Comment, Basic, Literal, MultiBasic, MultiLiteral };

// Scans a TOML text the way the reader splits it into strings, comments and the rest.
class NestingScan {
public:
  explicit NestingScan(std::string_view text) : text_(text) {}

  std::optional<std::size_t> run() {
    while (pos_ < text_.size()) {
      if (state_ == State::Normal) {
        if (const auto excess = normal()) return excess;
      } else {
        in_string_or_comment();
      }
    }
    return std::nullopt;
  }

private:
  bool starts_with(std::string_view s) const { return text_.substr(pos_).starts_with(s); }

  std::optional<std::size_t> normal() {
    const char c = text_[pos_];
    if (c == '\n') {
      // A line break inside brackets does not end the statement, so the dots of a multi-line array
      // add to one count.
      if (brackets_ == 0) end_statement();
      ++pos_;
      return std::nullopt;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
      return std::nullopt;
    }
    if (at_statement_start_) {
      at_statement_start_ = false;
      // Only a statement's first non-blank character decides: `[a.b]` is a header, while the
      // bracket in `k = [1]` comes too late.
      in_header_ = c == '[';
    }
    switch (c) {
    case '#':
      state_ = State::Comment;
      break;
    case '"':
      state_ = starts_with("\"\"\"") ? State::MultiBasic : State::Basic;
      // Skips two of the three opening quotes, and the common step below skips the third; left in
      // place, they would be read as the closer.
      if (state_ == State::MultiBasic) pos_ += 2;
      break;
    case '\'':
      state_ = starts_with("'''") ? State::MultiLiteral : State::Literal;
      if (state_ == State::MultiLiteral) pos_ += 2;
      break;
    case '[':
    case '{':
      ++brackets_;
      break;
    case ']':
    case '}':
      // A stray closer is ignored: the unsigned count would wrap around, and later line breaks
      // would no longer end a statement.
      if (brackets_ > 0) --brackets_;
      break;
    case '.':
      ++statement_dots_;
      // A header starts a new path, so the previous header's dots do not count for it. Under a
      // header with 600 dots, a key's 401st dot makes 1001, and its offset is returned.
      if ((in_header_ ? 0 : header_dots_) + statement_dots_ > kMaxKeyPathDots) return pos_;
      break;
    default:
      break;
    }
    ++pos_;
    return std::nullopt;
  }

  void end_statement() {
    if (in_header_) header_dots_ = statement_dots_;
    statement_dots_ = 0;
    in_header_ = false;
    at_statement_start_ = true;
  }

  // Moves through a string or comment; a line break that ends one is left for `normal`.
  void in_string_or_comment() {
    const char c = text_[pos_];
    switch (state_) {
    case State::Comment:
      if (c == '\n')
        state_ = State::Normal;
      else
        ++pos_;
      return;
    case State::Basic:
    case State::Literal: {
      const char quote = state_ == State::Basic ? '"' : '\'';
      if (c == '\n') {
        state_ = State::Normal;
      } else if (c == '\\' && state_ == State::Basic) {
        // Skips the escaped character, so that `\"` does not close the string. This may step past
        // the end of the text, which `run` tests before the next access.
        pos_ += 2;
      } else {
        if (c == quote) state_ = State::Normal;
        ++pos_;
      }
      return;
    }
    case State::MultiBasic:
    case State::MultiLiteral: {
      const std::string_view closer = state_ == State::MultiBasic ? "\"\"\"" : "'''";
      if (c == '\\' && state_ == State::MultiBasic) {
        pos_ += 2;
      } else if (starts_with(closer)) {
        // Up to two more quotes belong to the string's content.
        pos_ += 3;
        for (int extra = 0; extra < 2 && pos_ < text_.size() && text_[pos_] == closer[0]; ++extra)
          ++pos_;
        state_ = State::Normal;
      } else {
        ++pos_;
      }
      return;
    }
    case State::Normal:
      return;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  State state_ = State::Normal;
  std::size_t brackets_ = 0;
  bool at_statement_start_ = true;
  bool in_header_ = false;
  std::size_t header_dots_ = 0;
  std::size_t statement_dots_ = 0;
};

} // namespace

std::optional<std::size_t> find_excessive_nesting(std::string_view text) {
  return NestingScan(text).run();
}

} // namespace quorvel::config
