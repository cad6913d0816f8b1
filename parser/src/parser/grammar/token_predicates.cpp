/*
 * Answers questions about single tokens and short stretches of tokens that the grammar asks before
 * it decides how to parse. Tokens are looked up by index, so a caller can test a position ahead of
 * `p.pos`. Some answers come from the token kinds and texts alone, others also from sets and modes
 * that the parser carries, such as ignored braces, conditional openers and the region limit.
 */
#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"
#include "unicode/properties.hpp"

#include <algorithm>

namespace quorvel::parser::grammar {

using syntax::SyntaxKind;

// `text` includes the backslash, as in `\end`. The bounds test comes first, so an index past the
// last token is simply no match.
bool is_control_word(const Parser& p, TokenIndex index, std::string_view text) {
  return index < p.token_count() && p.kind_at(index) == SyntaxKind::CONTROL_WORD &&
         p.text_at(index) == text;
}

bool is_control_symbol(const Parser& p, TokenIndex index, std::string_view text) {
  return index < p.token_count() && p.kind_at(index) == SyntaxKind::CONTROL_SYMBOL &&
         p.text_at(index) == text;
}

bool is_ignored_brace(const Parser& p, TokenIndex index) {
  return !p.ignored_braces.empty() && p.ignored_braces.count(index) != 0;
}

// The cheap tests run before the set lookup: a word must be spelled `\if...` to get there, so
// `\ifx` is looked up while `\fi` is turned away by its second character.
bool is_conditional_opener(const Parser& p, TokenIndex index) {
  if (p.pre.conditional_openers.empty() || index >= p.token_count()) return false;
  const Token& token = p.tokens[index];
  if (token.kind != SyntaxKind::CONTROL_WORD) return false;
  const std::string_view word = token.text();
  if (word.size() < 3 || word[1] != 'i' || word[2] != 'f') return false;
  return p.pre.conditional_openers.count(index) != 0;
}

// Walks back over white space only, so a NEWLINE or any other token in between gives false. An
// index past the end is clamped and then looks back from the last token.
bool follows_doc_margin(const Parser& p, TokenIndex index) {
  for (TokenIndex i = std::min<TokenIndex>(index, static_cast<TokenIndex>(p.token_count())); i > 0;
       --i) {
    const SyntaxKind kind = p.kind_at(i - 1);
    if (kind != SyntaxKind::WHITESPACE) return kind == SyntaxKind::DOC_MARGIN;
  }
  return false;
}

namespace {

bool is_blank(std::string_view text) {
  return unicode::trim_white_space(text).empty();
}

} // namespace

// `index` is the token before the group; trivia between it and the `{` is skipped.
bool braced_name_is(const Parser& p, TokenIndex index, std::string_view name) {
  const auto count = static_cast<TokenIndex>(p.token_count());
  TokenIndex i = index + 1;
  while (i < count && syntax::is_trivia(p.kind_at(i)))
    ++i;
  if (i >= count || p.kind_at(i) != SyntaxKind::L_BRACE) return false;
  // A read name never has white space at its ends.
  if (unicode::trim_white_space(name).size() != name.size()) return false;
  // The name is the text between the braces with surrounding white space removed: leading
  // blank text is skipped, then the text must be `name` followed by blank text only.
  std::string text;
  bool started = false;
  for (++i; i < count && p.kind_at(i) != SyntaxKind::R_BRACE; ++i) {
    std::string_view piece = p.text_at(i);
    if (!started) {
      // Only the front is cut. White space at the end of a piece stays, since it may lie inside
      // the name, as in `a b`.
      const std::string_view trimmed = unicode::trim_white_space(piece);
      if (trimmed.empty()) continue;
      // Keep the piece from its first non-blank character on.
      piece = piece.substr(static_cast<std::size_t>(trimmed.data() - piece.data()));
      started = true;
    }
    // `text` is longer than `name` only once the tests below have accepted it, so later pieces
    // need only be blank and are not stored. For `ab`, the pieces `a`, `b`, space pass at the
    // third one, and a following `c` fails here.
    if (text.size() > name.size()) {
      if (!is_blank(piece)) return false;
      continue;
    }
    text += piece;
    if (text.size() > name.size()) {
      if (text.compare(0, name.size(), name) != 0) return false;
      if (!is_blank(std::string_view(text).substr(name.size()))) return false;
    }
  }
  // The text never outgrew `name`, so no prefix test has run yet; an empty group matches only an
  // empty name.
  if (text.size() <= name.size()) return unicode::trim_white_space(text) == name;
  return true; // `name` followed by blank text only
}

bool at_environment_end(Parser& p) {
  return at_end(p) && !is_expl3_position(p, p.pos) && !in_def_parameters(p, p.pos);
}

// The result is exclusive: a last closer at 9 among 20 tokens gives 10, and a region limit of 7
// lowers that to 7.
TokenIndex lookahead_end(const Parser& p, TokenIndex last_closer) {
  TokenIndex end = std::min<TokenIndex>(last_closer + 1, static_cast<TokenIndex>(p.token_count()));
  if (p.region_limit) end = std::min(end, *p.region_limit);
  return end;
}

// `braces_empty` is fixed, so these keys differ only by expl3 mode, region generation and region
// limit.
MemoKey region_memo_key(const Parser& p) {
  MemoKey key;
  key.expl3_active = p.expl3_active;
  key.braces_empty = false;
  key.region_generation = p.region_generation;
  key.region_limit = p.region_limit;
  return key;
}

} // namespace quorvel::parser::grammar
