/*
 * Moves over tokens that it does not own: groups come back as subspans of the same tokens, so they
 * are valid only while the caller's token storage is. Tests go through next_is, which passes over
 * trivia even when its answer is no. Group reads move on from the opening token only once its
 * closing token is found.
 */
#include "token_cursor.hpp"

namespace quorvel::tools::gen_data {

std::string text_of(Tokens tokens) {
  std::string out;
  for (const Token& t : tokens)
    out += t.text();
  return out;
}

const Token* first_significant(Tokens tokens) {
  for (const Token& t : tokens) {
    if (!syntax::is_trivia(t.kind)) return &t;
  }
  return nullptr;
}

bool all_trivia(Tokens tokens) {
  return first_significant(tokens) == nullptr;
}

const Token* TokenCursor::next_significant() {
  while (!at_end() && syntax::is_trivia(tokens_[pos_].kind))
    ++pos_;
  return current();
}

bool TokenCursor::next_is(SyntaxKind kind, std::string_view text) {
  const Token* t = next_significant();
  return t != nullptr && t->kind == kind && (text.empty() || t->text() == text);
}

bool TokenCursor::accept(SyntaxKind kind, std::string_view text) {
  if (!next_is(kind, text)) return false;
  ++pos_;
  return true;
}

std::optional<Tokens> TokenCursor::read_group() {
  if (!next_is(SyntaxKind::L_BRACE)) return std::nullopt;
  // The scan starts on the `{` itself, so depth is at least 1 before a `}` can lower it. In
  // `{a{b}c}` it runs 1, 2, 1, 0, and the last `}` ends the group.
  std::size_t depth = 0;
  for (std::size_t i = pos_; i < tokens_.size(); ++i) {
    if (tokens_[i].kind == SyntaxKind::L_BRACE) {
      ++depth;
    } else if (tokens_[i].kind == SyntaxKind::R_BRACE && --depth == 0) {
      Tokens inside = tokens_.subspan(pos_ + 1, i - pos_ - 1);
      pos_ = i + 1;
      return inside;
    }
  }
  return std::nullopt;
}

std::optional<Tokens> TokenCursor::read_bracket() {
  if (!next_is(SyntaxKind::L_BRACKET)) return std::nullopt;
  std::size_t braces = 0;
  // Only braces nest here: `[a{]}b]` ends at its last `]`, but `[a[b]c]` ends at the first one.
  for (std::size_t i = pos_ + 1; i < tokens_.size(); ++i) {
    const SyntaxKind kind = tokens_[i].kind;
    if (kind == SyntaxKind::L_BRACE) {
      ++braces;
    } else if (kind == SyntaxKind::R_BRACE) {
      if (braces == 0) return std::nullopt; // the bracket group is cut by its enclosing group
      --braces;
    } else if (kind == SyntaxKind::R_BRACKET && braces == 0) {
      Tokens inside = tokens_.subspan(pos_ + 1, i - pos_ - 1);
      pos_ = i + 1;
      return inside;
    }
  }
  return std::nullopt;
}

std::optional<Tokens> TokenCursor::read_argument() {
  // An unclosed `{` gives nothing; it is not taken as a single-token argument.
  if (next_is(SyntaxKind::L_BRACE)) return read_group();
  if (at_end()) return std::nullopt;
  return tokens_.subspan(pos_++, 1);
}

} // namespace quorvel::tools::gen_data
