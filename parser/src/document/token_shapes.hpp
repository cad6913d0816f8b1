#pragma once

#include "parser/token.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::document {

// The kind and length of every token of a lexed text, at about a sixth of the tokens' size.
// Tokens concatenate to their text, so over one text two token lists are equal exactly when
// their shapes are, and the tokens can be rebuilt from their shapes and the text. The two-pass
// parse keeps the shapes of the first tokens instead of the tokens themselves.
class TokenShapes {
public:
  TokenShapes() = default;
  explicit TokenShapes(const std::vector<parser::Token>& tokens);

  // Adds the shapes of the tokens that follow the ones taken so far.
  void append(const std::vector<parser::Token>& tokens);
  // Makes room for the shapes of a second lexing of the text that `other` was taken from. That
  // lexing may split the text into more tokens than the first did (verbatim text that it reads
  // token by token), so the room is an eighth more: a full list that grows at its end would be
  // copied into a block twice its size.
  void reserve_like(const TokenShapes& other);

  // Shapes over one text are equal exactly when the token lists they were taken from are.
  friend bool operator==(const TokenShapes&, const TokenShapes&) = default;

  // Whether `tokens` are the tokens these shapes were taken from (over the same text).
  bool matches(const std::vector<parser::Token>& tokens) const;

  // The tokens again, over the text they were lexed from.
  std::vector<parser::Token> tokens(std::string_view text) const;
  // The same tokens appended to `out` (which the caller may have made room in for more).
  void append_tokens(std::string_view text, std::vector<parser::Token>& out) const;

  // How many tokens the shapes describe.
  std::size_t size() const { return count_; }

  // Whether these shapes are the start of `other`'s (or all of them), given that their first
  // `known` words were found to be so already: a second lexing taken a piece at a time is
  // compared as it goes, and `known` carries the words compared so far from one call to the next.
  bool prefix_of(const TokenShapes& other, std::size_t& known) const;

  // Calls `f(kind, start, length)` for every token, in order.
  template <typename F>
  void for_each(F&& f) const {
    std::size_t start = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
      const std::uint32_t word = words_[i];
      std::size_t length = word & kLongLength;
      if (length == kLongLength) length = words_[++i];
      f(static_cast<syntax::SyntaxKind>(word >> 16), start, length);
      start += length;
    }
  }

private:
  // One word a token: its kind in the high half and its length in the low one; a length of
  // kLongLength or more is kLongLength there, and the length itself follows in a word of its own.
  static constexpr std::uint32_t kLongLength = 0xFFFF;
  // Room for a few tokens of 64 KiB or longer, which take two words each.
  static constexpr std::size_t kSpareWords = 16;

  std::vector<std::uint32_t> words_;
  std::size_t count_ = 0;
};

} // namespace quorvel::document
