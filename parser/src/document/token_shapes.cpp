/*
 * Packs a token list into 32-bit words and rebuilds it by walking those words along the same text.
 * Offsets are not stored: each token starts where the lengths before it add up to, so shapes are
 * meaningful only with the text they came from. Writing, matching and walking must agree on when a
 * token takes a second word.
 */
#include "document/token_shapes.hpp"

#include "base/internal_error.hpp"
#include "parser/huge_pages.hpp"

#include <algorithm>

namespace quorvel::document {

namespace {

std::uint32_t kind_bits(syntax::SyntaxKind kind) {
  return std::uint32_t{static_cast<std::uint16_t>(kind)} << 16;
}

} // namespace

TokenShapes::TokenShapes(const std::vector<parser::Token>& tokens) {
  words_.reserve(tokens.size() + kSpareWords);
  parser::advise_huge_pages(words_.data(), words_.capacity() * sizeof(std::uint32_t));
  append(tokens);
}

// For 800 words the room is 800 + 100 + 16 = 916.
void TokenShapes::reserve_like(const TokenShapes& other) {
  const std::size_t words = other.words_.size();
  words_.reserve(words + words / 8 + kSpareWords);
  parser::advise_huge_pages(words_.data(), words_.capacity() * sizeof(std::uint32_t));
}

void TokenShapes::append(const std::vector<parser::Token>& tokens) {
  // Counted apart from the words, since a long token adds two of them.
  count_ += tokens.size();
  for (const parser::Token& token : tokens) {
    const std::size_t length = token.text().size();
    // A length of 65534 fits in one word; 65535 equals the marker itself, so it already needs the
    // second word.
    if (length < kLongLength) {
      words_.push_back(kind_bits(token.kind) | static_cast<std::uint32_t>(length));
    } else {
      // A token is never longer than a tree's text size, which is 32 bits.
      words_.push_back(kind_bits(token.kind) | kLongLength);
      words_.push_back(static_cast<std::uint32_t>(length));
    }
  }
}

bool TokenShapes::matches(const std::vector<parser::Token>& tokens) const {
  if (tokens.size() != count_) return false;
  std::size_t w = 0;
  for (const parser::Token& token : tokens) {
    const std::size_t length = token.text().size();
    const std::uint32_t word = words_[w++];
    if ((word >> 16) != static_cast<std::uint16_t>(token.kind)) return false;
    if (length < kLongLength) {
      if ((word & kLongLength) != length) return false;
    } else if ((word & kLongLength) != kLongLength || words_[w++] != length) {
      return false;
    }
  }
  return true;
}

std::vector<parser::Token> TokenShapes::tokens(std::string_view text) const {
  std::vector<parser::Token> out;
  out.reserve(count_);
  parser::advise_huge_pages(out.data(), out.capacity() * sizeof(parser::Token));
  append_tokens(text, out);
  return out;
}

void TokenShapes::append_tokens(std::string_view text, std::vector<parser::Token>& out) const {
  // Appended one by one into the room made: a list sized first would write every token twice,
  // and a large list's pages are fresh the first time.
  const std::size_t expected = out.size() + count_;
  for_each([&](syntax::SyntaxKind kind, std::size_t start, std::size_t length) {
    // `start` never exceeds the text's size: every token before ended inside it.
    if (length > text.size() - start) {
      base::internal_error("token shapes: a token reaches past the end of the text");
    }
    out.emplace_back(std::string_view(text.data() + start, length), kind);
  });
  // Checks the stored count against the tokens that the words really produced.
  if (out.size() != expected)
    base::internal_error("token shapes: shapes and tokens counted differ");
}

bool TokenShapes::prefix_of(const TokenShapes& other, std::size_t& known) const {
  const std::size_t words = words_.size();
  // Rejecting `known` beyond the end keeps the iterators below in range.
  if (words > other.words_.size() || known > words) return false;
  if (!std::equal(words_.begin() + static_cast<std::ptrdiff_t>(known), words_.end(),
                  other.words_.begin() + static_cast<std::ptrdiff_t>(known))) {
    return false;
  }
  // Moves forward only on success, and counts words, not tokens, so the next call compares just
  // what was appended since.
  known = words;
  return true;
}

} // namespace quorvel::document
