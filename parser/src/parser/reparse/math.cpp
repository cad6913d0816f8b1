/*
 * Replaces one math container in the old tree by a parse of its edited text, and gives up with an
 * empty result as soon as a check fails. `reparse` screens the edit and picks the containers to
 * try; `try_container` does the proof. It first shows that the old piece parsed alone gives the
 * old subtree, then that the new piece gives one node of the same kind, and last that nothing the
 * surrounding text reads from the container has changed. Only then are the errors merged and the
 * node put in place.
 */
#include "parser/reparse/math.hpp"

#include "parser/reparse/context.hpp"
#include "parser/reparse/errors.hpp"
#include "parser/reparse/fragment.hpp"
#include "parser/reparse/guards.hpp"
#include "parser/reparse/relex_lines.hpp"
#include "parser/reparse/token.hpp"
#include "syntax/latex/math_container.hpp"

#include <limits>

namespace quorvel::parser::reparse::math {
namespace {

using syntax::SyntaxKind;

// The longest token after a container that the trailing-context check appends.
constexpr std::size_t kMaxTrailing = 1024;

SyntaxKind kind_of(const tree::SyntaxNode& n) {
  return syntax::from_raw(n.raw_kind());
}
SyntaxKind kind_of(const tree::SyntaxToken& t) {
  return syntax::from_raw(t.raw_kind());
}

// Both ends are inclusive, so an insertion at offset 10 or at offset 20 counts as inside the range
// 10 to 20.
bool contains_edit(const tree::TextRange& range, const Edit& edit) {
  return range.start() <= edit.start && range.end() >= edit.end;
}

// Characters the edit may neither insert nor remove: a comment, an expl3 or `@` name, a control
// sequence, and the characters an opener's look-ahead before the container reads (a `$` can close
// an earlier lone `$`, a bracket can give an earlier command an optional argument).
bool has_refused_character(std::string_view s) {
  return s.find_first_of("%:@\\$[]") != std::string_view::npos;
}

// Climbs from the node itself towards the root and stops at the first math container that holds
// the edit. If that one is refused later, the containers around it are not tried from the same
// starting node.
std::optional<tree::SyntaxNode> container_of(tree::SyntaxNode node, const Edit& edit) {
  for (std::optional<tree::SyntaxNode> n = node; n; n = n->parent()) {
    if (syntax::is_math_container(*n) && contains_edit(n->text_range(), edit)) return n;
  }
  return std::nullopt;
}

// The range test relies on the order of the enumerators: a kind added between L_BRACE and TILDE is
// allowed here without further notice.
bool allowed_touched_kind(SyntaxKind k) {
  const auto n = static_cast<std::uint16_t>(k);
  return (n >= static_cast<std::uint16_t>(SyntaxKind::L_BRACE) &&
          n <= static_cast<std::uint16_t>(SyntaxKind::TILDE)) ||
         k == SyntaxKind::WHITESPACE || k == SyntaxKind::NEWLINE || k == SyntaxKind::WORD;
}

// The tokens of the container that the edit touches.
std::vector<tree::SyntaxToken> touched_in(const tree::SyntaxNode& container,
                                          const tree::SyntaxNode& root, const Edit& edit) {
  // An empty range overlaps only a token it lies strictly inside, so the test below would miss the
  // neighbours of an insertion between two tokens. The lookup for insertions starts at the root.
  if (edit.start == edit.end) return touched_tokens(root, edit);
  std::vector<tree::SyntaxToken> out;
  for (const tree::SyntaxElement& e : container.descendants_with_tokens()) {
    if (!e.is_token()) continue;
    const tree::TextRange r = e.text_range();
    if (r.start() < edit.end && r.end() > edit.start) out.push_back(e.token());
  }
  return out;
}

bool is_control(SyntaxKind k) {
  return k == SyntaxKind::CONTROL_WORD || k == SyntaxKind::CONTROL_SYMBOL;
}

// Walks both lists at once, skips whatever is not a control sequence, and compares the rest by
// kind and text. Deleting the `+` of `\alpha+x` is caught here, since `\alpha` turns into
// `\alphax` although the edit itself holds no backslash.
bool same_controls(std::span<const Token> a, std::span<const Token> b) {
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < a.size() && !is_control(a[i].kind))
      ++i;
    while (j < b.size() && !is_control(b[j].kind))
      ++j;
    // Lists match only if both run out together; a leftover control sequence on one side is a
    // difference.
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i].kind != b[j].kind || a[i].text() != b[j].text()) return false;
    ++i;
    ++j;
  }
}

bool is_brace(const Token& t) {
  return t.kind == SyntaxKind::L_BRACE || t.kind == SyntaxKind::R_BRACE;
}

// Tokens whose look-ahead from outside the container counts the braces around them.
bool is_depth_sensitive(const Token& t) {
  if (t.kind == SyntaxKind::L_BRACKET || t.kind == SyntaxKind::R_BRACKET) return true;
  const std::string_view s = t.text();
  if (t.kind == SyntaxKind::CONTROL_SYMBOL)
    return s == "\\[" || s == "\\]" || s == "\\(" || s == "\\)";
  if (t.kind != SyntaxKind::CONTROL_WORD) return false;
  // The prefix also matches words such as `\iff`, which can only make the check refuse more often.
  return s == "\\begin" || s == "\\end" || s == "\\left" || s == "\\right" || s == "\\fi" ||
         s.starts_with("\\if");
}

// Braces the edit adds or removes must stay balanced inside the container, and must not move
// a token that a look-ahead from outside finds by its brace depth.
bool braces_stay_local(std::span<const Token> old_tokens, std::span<const Token> new_tokens,
                       const declarations::ParseDeclarations& declarations) {
  std::vector<SyntaxKind> old_braces;
  std::vector<SyntaxKind> new_braces;
  for (const Token& t : old_tokens)
    if (is_brace(t)) old_braces.push_back(t.kind);
  for (const Token& t : new_tokens)
    if (is_brace(t)) new_braces.push_back(t.kind);
  // The same braces in the same order settle the question; the stricter checks below are for edits
  // that change the sequence.
  if (old_braces == new_braces) return true;
  long depth = 0;
  // The depth may not drop below zero on the way: `{{}}` runs 1, 2, 1, 0 and passes, while `}{`
  // starts at -1 and is refused even though it ends at 0.
  for (const SyntaxKind k : new_braces) {
    depth += k == SyntaxKind::L_BRACE ? 1 : -1;
    if (depth < 0) return false;
  }
  if (depth != 0) return false;
  // `is_depth_sensitive` knows only the built-in names, so with any declared begin or end
  // delimiters a changed brace sequence is refused.
  if (!declarations.begin_delimiters.empty() || !declarations.end_delimiters.empty()) return false;
  // Looking at the new tokens is enough: the caller has already matched the control sequences of
  // both lists, and an edit with a bracket in it was turned down earlier. The container's own
  // delimiters are in the list too, so a formula opened by `\[` or `\begin` does not get past this
  // loop.
  for (const Token& t : new_tokens)
    if (is_depth_sensitive(t)) return false;
  return true;
}

std::optional<ReparseOutput> try_container(const PreviousParse& previous,
                                           const tree::SyntaxNode& root,
                                           const tree::SyntaxNode& container, const Edit& edit,
                                           std::string_view new_text) {
  const tree::TextRange range = container.text_range();
  const SyntaxKind kind = kind_of(container);
  // The edit must lie inside the formula itself (not an environment's name or arguments).
  std::optional<tree::SyntaxNode> formula;
  for (const tree::SyntaxNode& n : container.descendants()) {
    if (n != container && kind_of(n) == SyntaxKind::MATH) {
      formula = n;
      break;
    }
  }
  if (!formula || !contains_edit(formula->text_range(), edit)) return std::nullopt;
  for (const tree::SyntaxToken& t : touched_in(container, root, edit)) {
    if (!allowed_touched_kind(kind_of(t)) || token_context(t) == TokenContext::Refuse)
      return std::nullopt;
  }

  const std::string_view old_piece = previous.text.substr(range.start(), range.len());
  // The piece starts at offset 0, so the edit moves with it: for a container at 100, an edit from
  // 105 to 107 becomes 5 to 7. The subtraction cannot wrap, because the container holds the edit.
  Edit local = edit;
  local.start -= range.start();
  local.end -= range.start();
  const std::string new_piece = local.apply(old_piece);

  // If the old piece alone does not rebuild the old subtree, its reading depended on the text
  // around it, and a lone parse of the new piece would prove nothing. The old piece must also be
  // free of errors.
  const std::optional<FragmentParse> old_parse = parse_piece(previous, old_piece, false);
  if (!old_parse || !old_parse->output.errors.empty()) return std::nullopt;
  const std::optional<tree::SyntaxNode> old_node =
      spanning_node(old_parse->output.syntax(), kind, old_piece.size());
  if (!old_node || !tree::green_equal(old_node->green(), container.green())) return std::nullopt;

  // Unlike the old piece, the new one may have errors, as a half-typed formula does; they are
  // merged into the list below. It must still form a single node of the same kind over its whole
  // length.
  const std::optional<FragmentParse> new_parse = parse_piece(previous, new_piece, false);
  if (!new_parse) return std::nullopt;
  const std::optional<tree::SyntaxNode> new_node =
      spanning_node(new_parse->output.syntax(), kind, new_piece.size());
  if (!new_node) return std::nullopt;

  // The token after the container must not be drawn into it.
  if (const std::optional<tree::SyntaxToken> last = container.last_token()) {
    if (const std::optional<tree::SyntaxToken> next = last->next_token()) {
      if (next->text().size() > kMaxTrailing) return std::nullopt;
      const std::string with_next = new_piece + std::string(next->text());
      const std::optional<FragmentParse> trailing = parse_piece(previous, with_next, false);
      if (!trailing) return std::nullopt;
      const std::optional<tree::SyntaxNode> n =
          spanning_node(trailing->output.syntax(), kind, new_piece.size());
      if (!n || !tree::green_equal(n->green(), new_node->green())) return std::nullopt;
    }
  }

  // What the text around the container reads of it must not change.
  const std::vector<Token>& old_tokens = old_parse->tokens;
  const std::vector<Token>& new_tokens = new_parse->tokens;
  // `same_controls` has to come before `braces_stay_local`, which relies on its result. The last
  // argument tells the pre-scan check that a piece starting with `$` has no parameter text running
  // into it.
  if (!same_controls(old_tokens, new_tokens) ||
      !braces_stay_local(old_tokens, new_tokens, previous.declarations) ||
      guards::blank_lines(old_tokens) != guards::blank_lines(new_tokens) ||
      guards::bracket_brace_pairs(old_tokens) != guards::bracket_brace_pairs(new_tokens) ||
      !guards::machines_agree(old_tokens, new_tokens, previous.declarations,
                              !old_tokens.empty() && old_tokens[0].kind == SyntaxKind::DOLLAR))
    return std::nullopt;
  // Turning `x` into `xy` keeps the token count and passes; turning it into `x y` adds tokens, so
  // a definition's scan that counts them could end elsewhere.
  if (old_tokens.size() != new_tokens.size() && guards::def_scan_reaches(root, edit.start))
    return std::nullopt;

  if (!new_parse->output.errors.empty() && container.parent() &&
      inside_unfinished(*container.parent()))
    return std::nullopt;
  // Works with the container's range in the old text, while the fragment's errors are relative to
  // the new piece. No merged list means no reparse.
  std::optional<std::vector<ParseError>> errors =
      merge_errors(previous.errors, range.start(), range.end(), new_parse->output.errors, edit);
  if (!errors) return std::nullopt;
  const std::vector<TokenView> replacement = views_of(new_tokens);
  if (!relex_lines_hold(previous, root, range.start(), range.end(), replacement, edit, new_text))
    return std::nullopt;
  // The new tree is built only after the last check here has passed.
  tree::GreenNodeRef green = container.replace_with(new_node->green_ref());
  return finish(std::move(green), std::move(*errors), ReparseStrategy::MathLevel, new_text.size());
}

} // namespace

std::optional<std::vector<ParseError>> merge_errors(std::span<const ParseError> errors,
                                                    std::size_t start, std::size_t end,
                                                    std::span<const ParseError> fragment_errors,
                                                    const Edit& edit) {
  // The qualifier names the enclosing namespace, as a name before `::` cannot be the function
  // `reparse` of this one, so the call reaches the shared version and does not recurse.
  return reparse::merge_errors(errors, start, end, fragment_errors, edit);
}

std::optional<ReparseOutput> reparse(const PreviousParse& previous, const Edit& edit,
                                     std::string_view new_text) {
  // Merging needs the old errors in strict order, so a list without it is turned down before any
  // tree work.
  if (previous.dtx || !strictly_ordered(previous.errors)) return std::nullopt;
  const std::string_view replaced = previous.text.substr(edit.start, edit.end - edit.start);
  // The 32-bit limit has to be checked before the casts to `tree::TextSize` below, which could
  // otherwise cut an offset short.
  if (has_refused_character(edit.insert) || has_refused_character(replaced) ||
      edit.end > std::numeric_limits<std::uint32_t>::max())
    return std::nullopt;
  const tree::SyntaxNode root =
      tree::SyntaxNode::new_root(tree::GreenNodeRef::share(&previous.green));

  std::vector<tree::SyntaxNode> candidates;
  // An insertion may border two tokens with different parents, for instance at the edge of a
  // formula, so the parent of each one is a starting point. A replacement has a single covering
  // element.
  if (edit.start == edit.end) {
    for (const tree::SyntaxToken& t : touched_tokens(root, edit))
      candidates.push_back(t.parent());
  } else {
    const tree::SyntaxElement covering = root.covering_element(tree::TextRange(
        static_cast<tree::TextSize>(edit.start), static_cast<tree::TextSize>(edit.end)));
    candidates.push_back(covering.is_token() ? covering.token().parent() : covering.node());
  }
  for (const tree::SyntaxNode& candidate : candidates) {
    const std::optional<tree::SyntaxNode> container = container_of(candidate, edit);
    if (!container) continue;
    // A refusal moves on to the next candidate; the first success wins.
    if (auto out = try_container(previous, root, *container, edit, new_text)) return out;
  }
  return std::nullopt;
}

} // namespace quorvel::parser::reparse::math
