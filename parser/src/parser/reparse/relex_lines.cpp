#include "parser/reparse/relex_lines.hpp"

#include "parser/lexer_verbatim_index.hpp"

#include <algorithm>

namespace quorvel::parser::reparse {
namespace {

using syntax::SyntaxKind;

// The most text the proof relexes; a longer stretch of lines declines.
constexpr std::size_t kMaxLines = 64 * 1024;
// How many white-space tokens and braces the look back for the lexer's context crosses.
constexpr int kContextLookBack = 64;

bool is_break(char c) {
  return c == '\n' || c == '\r';
}

// The start of the line that holds `pos` (a position inside a CR LF belongs to its line).
std::size_t line_start(std::string_view text, std::size_t pos) {
  std::size_t i = pos;
  if (i > 0 && i < text.size() && text[i - 1] == '\r' && text[i] == '\n') --i;
  while (i > 0 && !is_break(text[i - 1]))
    --i;
  if (i > 0 && i < pos && text[i - 1] == '\r' && text[i] == '\n') return line_start(text, i - 1);
  return i;
}

// One past the line break that ends the line holding `pos` (the text's end for the last line).
std::size_t line_end(std::string_view text, std::size_t pos) {
  std::size_t i = pos;
  while (i < text.size() && !is_break(text[i]))
    ++i;
  if (i == text.size()) return i;
  if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return i + 2;
  return i + 1;
}

// The lexer's context when it reaches `pos` in the whole text: set by the last control word
// before it and kept over the white space, line breaks and braces that the context lets pass.
// Nothing when that cannot be told from the tree, or when `pos` may be in the gap before a
// verbatim argument.
std::optional<lexer::LexContext> context_at(const tree::SyntaxNode& root, std::size_t pos,
                                            const declarations::ParseDeclarations& declarations) {
  if (pos == 0) return lexer::LexContext::Neutral;
  tree::SyntaxNode::TokenAtOffset at = root.token_at_offset(static_cast<tree::TextSize>(pos));
  if (at.is_none()) return std::nullopt;
  std::optional<tree::SyntaxToken> t = at.left();
  if (t->text_range().end() != pos) return std::nullopt;
  std::vector<TokenView> passed;
  for (int seen = 0; t; ++seen) {
    if (seen == kContextLookBack) return std::nullopt;
    const SyntaxKind k = syntax::from_raw(t->raw_kind());
    if (k == SyntaxKind::CONTROL_WORD) {
      const bool gap = std::all_of(passed.begin(), passed.end(), [](const TokenView& v) {
        return v.kind == SyntaxKind::WHITESPACE || v.kind == SyntaxKind::NEWLINE;
      });
      if (gap && reads_verbatim_argument(t->text(), declarations)) return std::nullopt;
      lexer::LexContext context = lexer::next_context(lexer::LexContext::Neutral, k, t->text());
      for (auto it = passed.rbegin(); it != passed.rend(); ++it)
        context = lexer::next_context(context, it->kind, it->text);
      return context;
    }
    if (k != SyntaxKind::WHITESPACE && k != SyntaxKind::NEWLINE && k != SyntaxKind::L_BRACE)
      return lexer::LexContext::Neutral;
    passed.push_back(TokenView{k, t->text()});
    t = t->prev_token();
  }
  return lexer::LexContext::Neutral;
}

// A backslash before a line break reads the line after it: before an empty line the line break
// is a NEWLINE of its own (part of the blank line), else part of the control symbol.
bool is_escaped_line_break(SyntaxKind kind, std::string_view text) {
  return kind == SyntaxKind::CONTROL_SYMBOL && text.size() > 1 && is_break(text.back());
}

// Whether the line before `pos` (a line start) ends in a backslash, whose token depends on the
// line at `pos`.
bool escaped_line_end_before(const tree::SyntaxNode& root, std::size_t pos) {
  if (pos == 0) return false;
  tree::SyntaxNode::TokenAtOffset at = root.token_at_offset(static_cast<tree::TextSize>(pos));
  if (at.is_none()) return false;
  std::optional<tree::SyntaxToken> t = at.left();
  if (t->text_range().end() != pos) return false;
  const SyntaxKind k = syntax::from_raw(t->raw_kind());
  if (is_escaped_line_break(k, t->text())) return true;
  if (k != SyntaxKind::NEWLINE) return false;
  t = t->prev_token();
  return t && syntax::from_raw(t->raw_kind()) == SyntaxKind::CONTROL_SYMBOL && t->text() == "\\";
}

// Depth of braces over a token list from 0: its lowest point and where it ends.
struct BraceWalk {
  long low = 0;
  long end = 0;
};
BraceWalk walk_braces(std::span<const Token> tokens) {
  BraceWalk w;
  for (const Token& t : tokens) {
    if (t.kind == SyntaxKind::L_BRACE) ++w.end;
    if (t.kind == SyntaxKind::R_BRACE) w.low = std::min(w.low, --w.end);
  }
  return w;
}

bool same_braces(std::span<const Token> a, std::span<const Token> b) {
  auto is_brace = [](const Token& t) {
    return t.kind == SyntaxKind::L_BRACE || t.kind == SyntaxKind::R_BRACE;
  };
  auto ia = a.begin();
  auto ib = b.begin();
  for (;;) {
    ia = std::find_if(ia, a.end(), is_brace);
    ib = std::find_if(ib, b.end(), is_brace);
    if (ia == a.end() || ib == b.end()) return ia == a.end() && ib == b.end();
    if (ia->kind != ib->kind) return false;
    ++ia;
    ++ib;
  }
}

// A character constant `` `{ `` or `` `} `` is one word only where no group is open (and a number
// is expected): a fresh lexer, which starts outside every group, may read one where the lexer of
// the whole text does not.
bool has_brace_constant(std::span<const Token> tokens) {
  for (const Token& t : tokens) {
    const std::string_view s = t.text();
    if (t.kind == SyntaxKind::WORD && s.size() >= 2 && s[0] == '`' && (s[1] == '{' || s[1] == '}'))
      return true;
  }
  return false;
}

// Compares lexed tokens with the expected ones, given in pieces.
bool tokens_equal(std::span<const Token> lexed,
                  std::initializer_list<std::span<const TokenView>> expected) {
  std::size_t i = 0;
  for (std::span<const TokenView> part : expected) {
    for (const TokenView& e : part) {
      if (i == lexed.size() || lexed[i].kind != e.kind || lexed[i].text() != e.text) return false;
      ++i;
    }
  }
  return i == lexed.size();
}

} // namespace

bool reads_verbatim_argument(std::string_view control_word,
                             const declarations::ParseDeclarations& declarations) {
  const std::string_view name = control_word.substr(1);
  return lexer::BuiltinVerbatimCommands::get().find(name) != nullptr ||
         declarations.verbatim_commands.find(name) != declarations.verbatim_commands.end();
}

std::vector<TokenView> views_of(std::span<const Token> tokens) {
  std::vector<TokenView> out;
  out.reserve(tokens.size());
  for (const Token& t : tokens)
    out.push_back(TokenView{t.kind, t.text()});
  return out;
}

std::optional<std::vector<TokenView>> tree_tokens(const tree::SyntaxNode& root, std::size_t from,
                                                  std::size_t to) {
  std::vector<TokenView> out;
  if (from == to) return out;
  tree::SyntaxNode::TokenAtOffset at = root.token_at_offset(static_cast<tree::TextSize>(from));
  if (at.is_none()) return std::nullopt;
  std::optional<tree::SyntaxToken> t = at.right();
  if (t->offset() != from) return std::nullopt;
  while (t && t->offset() < to) {
    out.push_back(TokenView{syntax::from_raw(t->raw_kind()), t->text()});
    if (t->text_range().end() > to) return std::nullopt;
    t = t->next_token();
  }
  return out;
}

std::optional<PieceLex> lex_piece(const PreviousParse& previous, std::string_view piece) {
  std::vector<lexer::ModeChange> log;
  lexer::LexerState state =
      lexer::init_state(piece, previous.declarations,
                        ParseFlags{.at_letter = previous.at_letter, .dtx = previous.dtx},
                        previous.provides_expl ? ExplProvision::Yes : ExplProvision::No);
  state.mode_log = &log;
  lexer::run_in_place(state);
  if (!log.empty()) return std::nullopt;
  return PieceLex{std::move(state.tokens), state.context};
}

bool relex_lines_hold(const PreviousParse& previous, const tree::SyntaxNode& root, std::size_t a,
                      std::size_t b, std::span<const TokenView> replacement, const Edit& edit,
                      std::string_view new_text) {
  const std::string_view old_text = previous.text;
  std::size_t from = line_start(old_text, a);
  // A backslash that ends the line before reads the first line to choose its token: the proof
  // relexes that line too.
  if (escaped_line_end_before(root, from)) from = line_start(old_text, from - 1);
  const std::size_t to = line_end(old_text, b);
  if (to - from > kMaxLines) return false;
  if (!previous.modes.fresh_over(from, to)) return false;
  const std::optional<lexer::LexContext> entry = context_at(root, from, previous.declarations);
  if (!entry || *entry != lexer::LexContext::Neutral) return false;

  const std::optional<std::vector<TokenView>> before = tree_tokens(root, from, a);
  const std::optional<std::vector<TokenView>> replaced = tree_tokens(root, a, b);
  const std::optional<std::vector<TokenView>> after = tree_tokens(root, b, to);
  if (!before || !replaced || !after) return false;

  const std::optional<PieceLex> old_lex = lex_piece(previous, old_text.substr(from, to - from));
  if (!old_lex || !tokens_equal(old_lex->tokens, {*before, *replaced, *after})) return false;

  const std::size_t new_to =
      static_cast<std::size_t>(static_cast<std::ptrdiff_t>(to) + edit.delta());
  const std::string_view new_lines = new_text.substr(from, new_to - from);
  const std::optional<PieceLex> new_lex = lex_piece(previous, new_lines);
  if (!new_lex || !tokens_equal(new_lex->tokens, {*before, replacement, *after})) return false;
  if (has_brace_constant(new_lex->tokens)) return false;
  // A backslash that ends the lines reads the line after them, which the pieces do not hold:
  // only where the old lines ended the same way does the tree tell how it reads there.
  const auto ends_escaped = [](const PieceLex& lexed) {
    return !lexed.tokens.empty() &&
           is_escaped_line_break(lexed.tokens.back().kind, lexed.tokens.back().text());
  };
  if (ends_escaped(*new_lex) && !ends_escaped(*old_lex)) return false;
  // What the lines leave for the text after them: the context, and the brace depth that reads
  // character constants.
  if (new_lex->context != old_lex->context) return false;
  if (!same_braces(old_lex->tokens, new_lex->tokens)) {
    const BraceWalk o = walk_braces(old_lex->tokens);
    const BraceWalk n = walk_braces(new_lex->tokens);
    if (o.low < 0 || n.low < 0 || o.end != n.end) return false;
  }
  // A verbatim body that runs to the end of the lines would run on in the whole text.
  if (!new_lex->tokens.empty() && new_lex->tokens.back().kind == SyntaxKind::VERBATIM_BODY &&
      new_to < new_text.size())
    return false;
  return true;
}

} // namespace quorvel::parser::reparse
