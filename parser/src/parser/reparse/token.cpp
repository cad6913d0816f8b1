/*
 * Handles the two narrowest kinds of edit by swapping one leaf of the old tree for a leaf of the
 * same kind with the edited text. Both entry points gather the tokens the edit touches and try
 * them in turn until one passes. A candidate goes through its context, the spliced text, rules on
 * that text, and a relex with its neighbours or its whole verbatim span. What survives ends in the
 * shared replacement step, which shifts the errors, asks for the line-level proof and builds the
 * new tree. A failed check yields nothing and leaves the previous parse as it was.
 */
#include "parser/reparse/token.hpp"

#include "parser/reparse/context.hpp"
#include "parser/reparse/errors.hpp"
#include "parser/reparse/relex_lines.hpp"
#include "unicode/utf8.hpp"

#include <limits>

namespace quorvel::parser::reparse {
namespace {

using syntax::SyntaxKind;

// The longest neighbour, or run of words, that a boundary check relexes.
constexpr std::size_t kMaxRelex = 1024;

SyntaxKind kind_of(const tree::SyntaxToken& t) {
  return syntax::from_raw(t.raw_kind());
}
SyntaxKind kind_of(const tree::SyntaxNode& n) {
  return syntax::from_raw(n.raw_kind());
}

bool has_line_break(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// Offsets are cast to `tree::TextSize` when tokens are looked up, so larger ones are turned away
// first. Checking the end covers the start, which is not beyond it in a well-formed edit.
bool fits_32_bits(const Edit& edit) {
  return edit.end <= std::numeric_limits<std::uint32_t>::max();
}

bool is_script_node(SyntaxKind k) {
  return k == SyntaxKind::SCRIPTED || k == SyntaxKind::SUBSCRIPT || k == SyntaxKind::SUPERSCRIPT;
}

// Compares the byte length of the first character with the whole: a two-byte letter passes, `ab`
// fails because one byte is left over. The empty test comes first so that nothing is decoded from
// empty text.
bool is_one_character(std::string_view s) {
  return !s.empty() && unicode::decode_at(s, 0).length == s.size();
}

// True when the text lexes on its own as exactly one token of `kind` with the same text.
bool lexes_as_one(const PreviousParse& previous, std::string_view text, SyntaxKind kind) {
  // A piece that changes the lexer's modes gives no result here and so counts as a failure.
  const std::optional<PieceLex> lexed = lex_piece(previous, text);
  return lexed && lexed->tokens.size() == 1 && lexed->tokens[0].kind == kind &&
         lexed->tokens[0].text() == text;
}

// The run of WORD tokens directly around `token`, with the edit applied to it; nothing when the
// run is too long to relex.
struct WordRun {
  std::string text;
  // The nearest tokens outside the run that are not words; empty where the run reaches the start
  // or end of the document.
  std::optional<tree::SyntaxToken> before;
  std::optional<tree::SyntaxToken> after;
};
// For neighbouring words `x`, `y`, `z` with `y` edited to `yy`, the run's text is `xyyz`.
std::optional<WordRun> word_run(const tree::SyntaxToken& token, std::string_view new_text) {
  WordRun run;
  std::string head;
  // The limit is tested only when a neighbour is added, so a long word standing alone still gives
  // a run.
  std::size_t length = new_text.size();
  std::vector<std::string_view> left;
  run.before = token.prev_token();
  while (run.before && kind_of(*run.before) == SyntaxKind::WORD) {
    length += run.before->text().size();
    if (length > kMaxRelex) return std::nullopt;
    left.push_back(run.before->text());
    run.before = run.before->prev_token();
  }
  // The words on the left were collected nearest first; going backwards restores document order.
  for (auto it = left.rbegin(); it != left.rend(); ++it)
    run.text.append(*it);
  run.text.append(new_text);
  run.after = token.next_token();
  while (run.after && kind_of(*run.after) == SyntaxKind::WORD) {
    length += run.after->text().size();
    if (length > kMaxRelex) return std::nullopt;
    run.text.append(run.after->text());
    run.after = run.after->next_token();
  }
  return run;
}

// Replaces `token` by one of the same kind with `new_token_text`, after the errors and the
// lexer-level proof agree.
std::optional<ReparseOutput> replace_token(const PreviousParse& previous,
                                           const tree::SyntaxNode& root,
                                           const tree::SyntaxToken& token,
                                           std::string_view new_token_text, const Edit& edit,
                                           std::string_view new_text, ReparseStrategy strategy) {
  const tree::TextRange range = token.text_range();
  // The range is that of the old token, since the errors still carry offsets of the text before
  // the edit.
  std::optional<std::vector<ParseError>> errors =
      shift_errors(previous.errors, range.start(), range.end(), edit);
  if (!errors) return std::nullopt;
  const TokenView replacement{kind_of(token), new_token_text};
  // The earlier checks saw only the token and its surroundings in isolation; this one ties the
  // result to the real lines, including what they leave for the text after them.
  if (!relex_lines_hold(previous, root, range.start(), range.end(), {&replacement, 1}, edit,
                        new_text))
    return std::nullopt;
  // Yields the tree of the whole document, not just the leaf, which is why its length can be
  // compared with the new text.
  tree::GreenNodeRef green =
      token.replace_with(tree::GreenToken::create(token.raw_kind(), new_token_text));
  return finish(std::move(green), std::move(*errors), strategy, new_text.size());
}

std::optional<ReparseOutput> token_candidate(const PreviousParse& previous,
                                             const tree::SyntaxNode& root,
                                             const tree::SyntaxToken& token, const Edit& edit,
                                             std::string_view new_text) {
  const tree::TextRange range = token.text_range();
  // An edit that only touches an edge of the token still belongs to it: typing at the end of a
  // word extends that word.
  if (edit.start < range.start() || edit.end > range.end()) return std::nullopt;
  const SyntaxKind kind = kind_of(token);
  if (kind != SyntaxKind::COMMENT && kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::WORD)
    return std::nullopt;
  const TokenContext context = token_context(token);
  if (context == TokenContext::Refuse) return std::nullopt;
  const std::optional<std::string> edited = apply_within(token.text(), range.start(), edit);
  // Removing a token altogether would change the shape of the tree, which swapping one leaf for
  // another cannot express.
  if (!edited || edited->empty()) return std::nullopt;

  const std::optional<tree::SyntaxToken> before = token.prev_token();
  const std::optional<tree::SyntaxToken> after = token.next_token();
  const SyntaxKind parent = kind_of(token.parent());
  // In these places the tree may hold as several WORD tokens what the lexer reads as one word, so
  // a token cannot be checked apart from the words it touches.
  const bool special =
      kind == SyntaxKind::WORD && (context == TokenContext::InMath || is_script_node(parent) ||
                                   (before && kind_of(*before) == SyntaxKind::WORD) ||
                                   (after && kind_of(*after) == SyntaxKind::WORD));
  if (special) {
    // Passing false lifts the ban on words in math; the check of the whole run takes its place.
    if (!text_still_valid(kind, token.text(), *edited, false)) return std::nullopt;
    const std::optional<WordRun> run = word_run(token, *edited);
    if (!run || !lexes_as_one(previous, run->text, SyntaxKind::WORD)) return std::nullopt;
    // The boundaries are those of the run, not of the token: a neighbouring word would merge with
    // it and never lex as two tokens.
    if (!boundary_holds(previous, run->before, run->text, Side::Previous) ||
        !boundary_holds(previous, run->after, run->text, Side::Next))
      return std::nullopt;
    // A script's operand stays a single character.
    if (is_script_node(parent) && (!is_one_character(token.text()) || !is_one_character(*edited)))
      return std::nullopt;
  } else {
    if (!text_still_valid(kind, token.text(), *edited, context == TokenContext::InMath))
      return std::nullopt;
    // Typing `a` in front of a comment's percent sign gives a word and a comment, so the comment
    // is refused as the owner of that edit.
    if (!lexes_as_one(previous, *edited, kind)) return std::nullopt;
    if (!boundary_holds(previous, before, *edited, Side::Previous) ||
        !boundary_holds(previous, after, *edited, Side::Next))
      return std::nullopt;
  }
  return replace_token(previous, root, token, *edited, edit, new_text, ReparseStrategy::TokenLevel);
}

// The tokens of a node in document order.
std::vector<tree::SyntaxToken> tokens_of(const tree::SyntaxNode& node) {
  std::vector<tree::SyntaxToken> out;
  for (const tree::SyntaxElement& e : node.descendants_with_tokens()) {
    if (e.is_token()) out.push_back(e.token());
  }
  return out;
}

std::string joined_text(std::span<const tree::SyntaxToken> tokens) {
  std::string out;
  for (const tree::SyntaxToken& t : tokens)
    out.append(t.text());
  return out;
}

std::optional<ReparseOutput> relex_candidate(const PreviousParse& previous,
                                             const tree::SyntaxNode& root,
                                             const tree::SyntaxToken& token, const Edit& edit,
                                             std::string_view new_text) {
  const tree::TextRange range = token.text_range();
  if (edit.start < range.start() || edit.end > range.end()) return std::nullopt;
  const SyntaxKind kind = kind_of(token);
  if (kind != SyntaxKind::VERB && kind != SyntaxKind::VERBATIM_BODY) return std::nullopt;

  // The span relexed as a whole: a `\verb`-like token alone, else the command or environment.
  std::vector<tree::SyntaxToken> span;
  // Stays empty when the token is relexed alone, which also decides below how the context is
  // found.
  std::optional<tree::SyntaxNode> span_node;
  // Text that starts with a backslash carries its own command. Otherwise the token is an argument,
  // and a fresh lexer reads it as verbatim only with the command in front of it.
  if (kind == SyntaxKind::VERB && token.text().starts_with('\\')) {
    span.push_back(token);
  } else {
    const SyntaxKind parent = kind_of(token.parent());
    if ((kind == SyntaxKind::VERB && parent != SyntaxKind::COMMAND) ||
        (kind == SyntaxKind::VERBATIM_BODY && parent != SyntaxKind::ENVIRONMENT))
      return std::nullopt;
    span_node = token.parent();
    span = tokens_of(*span_node);
  }
  const TokenContext context =
      span_node ? span_context(*span_node, span.front()) : token_context(token);
  if (context == TokenContext::Refuse) return std::nullopt;
  // An environment without its `\end` runs to the end of the text; an edit there may close it.
  if (kind == SyntaxKind::VERBATIM_BODY && span.back() == token) return std::nullopt;

  const std::optional<std::string> edited = apply_within(token.text(), range.start(), edit);
  if (!edited || edited->empty()) return std::nullopt;
  if (!text_still_valid(kind, token.text(), *edited, false)) return std::nullopt;

  const std::string old_span_text = joined_text(span); // the tokens below refer into it
  // The old span is lexed first to show that a fresh lexer reproduces the tree's tokens here;
  // without that, relexing the new span would prove nothing about the document.
  const std::optional<PieceLex> old_lex = lex_piece(previous, old_span_text);
  if (!old_lex || old_lex->tokens.size() != span.size()) return std::nullopt;
  std::string new_span_text;
  for (std::size_t i = 0; i < span.size(); ++i) {
    const Token& t = old_lex->tokens[i];
    if (t.kind != kind_of(span[i]) || t.text() != span[i].text()) return std::nullopt;
    new_span_text.append(span[i] == token ? std::string_view(*edited) : span[i].text());
  }
  const std::optional<PieceLex> new_lex = lex_piece(previous, new_span_text);
  // Typing the delimiter inside the argument ends it early: `\verb|ab|` edited to `\verb|a|b|`
  // leaves text after the first token, so the count no longer matches.
  if (!new_lex || new_lex->tokens.size() != span.size()) return std::nullopt;
  for (std::size_t i = 0; i < span.size(); ++i) {
    const Token& t = new_lex->tokens[i];
    const std::string_view expected = span[i] == token ? std::string_view(*edited) : span[i].text();
    if (t.kind != kind_of(span[i]) || t.text() != expected) return std::nullopt;
  }
  return replace_token(previous, root, token, *edited, edit, new_text, ReparseStrategy::RelexLevel);
}

} // namespace

// With tokens `ab`, a blank and `cd`, an insertion at 2 touches `ab` and then the blank, while
// deleting [1, 4) crosses tokens and gives an empty list.
std::vector<tree::SyntaxToken> touched_tokens(const tree::SyntaxNode& root, const Edit& edit) {
  std::vector<tree::SyntaxToken> out;
  if (edit.start == edit.end) {
    const tree::SyntaxNode::TokenAtOffset at =
        root.token_at_offset(static_cast<tree::TextSize>(edit.start));
    if (at.is_none()) return out;
    out.push_back(at.left());
    if (at.kind() == tree::SyntaxNode::TokenAtOffset::Kind::Between) out.push_back(at.right());
    return out;
  }
  const tree::SyntaxElement covering = root.covering_element(tree::TextRange(
      static_cast<tree::TextSize>(edit.start), static_cast<tree::TextSize>(edit.end)));
  if (covering.is_token()) out.push_back(covering.token());
  return out;
}

// The edit's offsets count from the start of the document. With `hello` starting at 10, replacing
// [12, 14) by `y` gives `heyo`.
std::optional<std::string> apply_within(std::string_view text, std::size_t text_start,
                                        const Edit& edit) {
  // Must precede the subtractions below, which are unsigned and would wrap for an edit outside the
  // token.
  if (edit.start < text_start || edit.end > text_start + text.size() || edit.start > edit.end)
    return std::nullopt;
  const std::size_t from = edit.start - text_start;
  const std::size_t to = edit.end - text_start;
  // A cut inside a multi-byte character would leave broken UTF-8 on either side.
  if (!unicode::is_char_boundary(text, from) || !unicode::is_char_boundary(text, to))
    return std::nullopt;
  std::string out;
  out.reserve(text.size() - (to - from) + edit.insert.size());
  out.append(text.substr(0, from));
  out.append(edit.insert);
  out.append(text.substr(to));
  return out;
}

// Guards against edits that keep the token's kind but change properties of its text that matter
// beyond the lexer.
bool text_still_valid(SyntaxKind kind, std::string_view old_text, std::string_view new_text,
                      bool in_math) {
  switch (kind) {
  case SyntaxKind::COMMENT:
  case SyntaxKind::WHITESPACE:
    return true;
  case SyntaxKind::VERB:
  case SyntaxKind::VERBATIM_BODY:
    // The grammar reads a verbatim argument by its first character.
    return old_text.starts_with('\\') == new_text.starts_with('\\') &&
           old_text.starts_with('{') == new_text.starts_with('{');
  case SyntaxKind::WORD: {
    // Only the presence of a semicolon counts, not how many: `a;b` may become `a;`, but not `ab`.
    const bool old_semicolon = old_text.find(';') != std::string_view::npos;
    const bool new_semicolon = new_text.find(';') != std::string_view::npos;
    // A lone `*` is refused both as the old and as the new text, because it can mark the starred
    // form of a LaTeX command.
    return old_semicolon == new_semicolon && old_text != "*" && new_text != "*" &&
           !old_text.starts_with('\\') && !new_text.starts_with('\\') && !in_math;
  }
  default:
    return false;
  }
}

// Joins the new text with its neighbour and expects the lexer to split them at the same place.
// After `\foo`, changing `1` to `a1` gives `\fooa1`, whose first token is `\fooa`, so the boundary
// fails.
bool boundary_holds(const PreviousParse& previous,
                    const std::optional<tree::SyntaxToken>& neighbour, std::string_view new_text,
                    Side side) {
  // At the start or end of the document there is nothing to merge with.
  if (!neighbour) return true;
  const std::string_view other = neighbour->text();
  if (other.size() > kMaxRelex) return false;
  std::string joined;
  joined.reserve(other.size() + new_text.size());
  joined.append(side == Side::Previous ? other : new_text);
  joined.append(side == Side::Previous ? new_text : other);
  const std::optional<PieceLex> lexed = lex_piece(previous, joined);
  if (!lexed || lexed->tokens.size() != 2) return false;
  const Token& first = lexed->tokens[0];
  const Token& second = lexed->tokens[1];
  // Only the neighbour's kind is compared here; the callers establish the kind of the edited text
  // by lexing it on its own.
  const Token& neighbour_side = side == Side::Previous ? first : second;
  return first.text() == (side == Side::Previous ? other : new_text) &&
         second.text() == (side == Side::Previous ? new_text : other) &&
         neighbour_side.kind == kind_of(*neighbour);
}

namespace token {

std::optional<ReparseOutput> reparse(const PreviousParse& previous, const Edit& edit,
                                     std::string_view new_text) {
  // `substr` throws when the start lies past the text, so the edit must already be known to fit.
  const std::string_view replaced = previous.text.substr(edit.start, edit.end - edit.start);
  // Adding or removing a line break can make or undo a blank line, and with it a paragraph, which
  // no change to a single token can show.
  if (has_line_break(edit.insert) || has_line_break(replaced) || !fits_32_bits(edit))
    return std::nullopt;
  const tree::SyntaxNode root =
      tree::SyntaxNode::new_root(tree::GreenNodeRef::share(&previous.green));
  for (const tree::SyntaxToken& candidate : touched_tokens(root, edit)) {
    // When an insertion falls between two tokens the left one is tried first, so a letter typed
    // after a word goes to the word before the blank behind it is considered.
    if (auto out = token_candidate(previous, root, candidate, edit, new_text)) return out;
  }
  return std::nullopt;
}

} // namespace token

std::optional<ReparseOutput> relex(const PreviousParse& previous, const Edit& edit,
                                   std::string_view new_text) {
  // Line breaks are not refused here, unlike in the token strategy, since a verbatim body may span
  // many lines.
  if (!fits_32_bits(edit)) return std::nullopt;
  const tree::SyntaxNode root =
      tree::SyntaxNode::new_root(tree::GreenNodeRef::share(&previous.green));
  for (const tree::SyntaxToken& candidate : touched_tokens(root, edit)) {
    if (auto out = relex_candidate(previous, root, candidate, edit, new_text)) return out;
  }
  return std::nullopt;
}

} // namespace quorvel::parser::reparse
