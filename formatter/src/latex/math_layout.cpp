/*
 * Lays out displayed math. format_display_math splits a display into opening text, one MATH node
 * and closing text; display_math_body then sets leading labels on lines of their own, and
 * body_by_mode picks the layout of the rest from context.math_wrap. Spacing within a line comes
 * from math_tokens, while the code here decides where lines end. An empty optional means no layout
 * was made, as inside environment delimiters, in sources whose code lines must stay, or for a
 * display of another shape.
 */
#include "latex/math_layout.hpp"

#include "latex/dispatch.hpp"
#include "latex/edge_trim.hpp"
#include "latex/environment_arguments.hpp"
#include "latex/handlers.hpp"
#include "latex/layout_services.hpp"
#include "latex/math_tokens.hpp"
#include "latex/tree_access.hpp"
#include "syntax/latex/nodes.hpp"

namespace quorvel::formatter::core {

namespace {

bool is_space(const SyntaxElement& element) {
  return element.is_token() && is_trivia_run_kind(kind_of(element));
}

// The name comes without its backslash, so it is compared with "label" and not "\label".
bool is_label(const SyntaxElement& element) {
  if (!is_node_of(element, SyntaxKind::COMMAND)) return false;
  const std::optional<tree::CompactString> name = syntax::Command::name(element.node());
  return name && std::string_view(*name) == "label";
}

// The author's lines, each spaced by math class; a run of line breaks with an empty line in it
// stays one empty line. A line break between a command of a line and its arguments stays too.
Ir preserved_lines(std::span<const SyntaxElement> elements, const FormatContext& context) {
  std::vector<Ir> out;
  std::size_t start = 0;
  FormatContext lines = context;
  lines.math_lines_kept = true;
  // Lays out the elements from `start` up to `end` as one line. math_tokens can end in a hard
  // line, after a comment for example, and the separators are added below, so breaks at both ends
  // are trimmed. A line left empty adds nothing.
  const auto flush = [&](std::size_t end) {
    Ir line = math_tokens(elements.subspan(start, end - start), lines, false);
    line = trim_trailing_breaks(trim_leading_breaks(line).layout).layout;
    if (!line.is_empty()) out.push_back(std::move(line));
  };
  std::size_t i = 0;
  while (i < elements.size()) {
    if (!is_token_of(elements[i], SyntaxKind::NEWLINE)) {
      ++i;
      continue;
    }
    flush(i);
    // Counts the line breaks of the whole white-space run: "a", newline, spaces, newline, "b"
    // gives 2 and so one blank line, and further empty lines change nothing. Before the first line
    // `out` is empty, so no separator is added.
    std::size_t newlines = 0;
    while (i < elements.size() && is_space(elements[i])) {
      newlines += is_token_of(elements[i], SyntaxKind::NEWLINE) ? 1 : 0;
      ++i;
    }
    if (!out.empty()) out.push_back(newlines >= 2 ? Ir::blank_line() : Ir::hard_line());
    start = i;
  }
  flush(elements.size());
  // Line breaks at the end of the source leave a separator with no line after it.
  while (!out.empty() && (out.back().tag() == Ir::HardLine || out.back().tag() == Ir::BlankLine))
    out.pop_back();
  return Ir::concat(std::move(out));
}

// Broken before the relations of the outermost level: on one line when it fits; else the
// left-hand side with the first relation, and each further relation on a line of its own under
// the first; else the left-hand side alone and every relation on a line at the indentation.
// Only the last form is taken when no form fits.
Ir relation_breaks(std::span<const SyntaxElement> elements, const FormatContext& context) {
  std::vector<RelationBreak> breaks;
  std::vector<Ir> pieces = math_relation_pieces(elements, context, breaks);
  const auto breaks_line = [](const Ir& piece) { return piece.will_break(); };
  // A piece that forces a line break rules out the one-line form, so the pieces are joined with
  // the separators they already have.
  if (breaks.empty() || std::any_of(pieces.begin(), pieces.end(), breaks_line)) {
    return Ir::group(Ir::concat(std::move(pieces)));
  }
  const auto range = [&](std::size_t from, std::size_t to) {
    return Ir::concat(std::vector<Ir>(pieces.begin() + static_cast<std::ptrdiff_t>(from),
                                      pieces.begin() + static_cast<std::ptrdiff_t>(to)));
  };
  std::vector<Ir> segments;
  // For `a = b = c` the pieces are a, space, =, space, b, space, =, space, c, with separated
  // breaks at 1 and 5. The segments are [2, 5) and [6, 9): each starts at its relation, without
  // the space before it, because the candidates supply their own separators.
  for (std::size_t k = 0; k < breaks.size(); ++k) {
    const std::size_t from = breaks[k].piece + (breaks[k].separated ? 1 : 0);
    const std::size_t to = k + 1 < breaks.size() ? breaks[k + 1].piece : pieces.size();
    segments.push_back(range(from, to));
  }
  if (breaks[0].piece == 0) return Ir::group(Ir::join(Ir::line(), std::move(segments)));
  Ir lhs = range(0, breaks[0].piece);
  Ir gap = breaks[0].separated ? pieces[breaks[0].piece] : Ir::empty();
  // One line; the relations under the first; the left-hand side alone. The first whose every
  // line fits is taken, else the last.
  const auto aligned = [&](Ir separator) {
    std::vector<Ir> out{lhs, gap, segments[0]};
    for (std::size_t k = 1; k < segments.size(); ++k) {
      out.push_back(separator);
      out.push_back(segments[k]);
    }
    return Ir::concat(std::move(out));
  };
  std::vector<Ir> stacked{lhs};
  for (const Ir& segment : segments) {
    stacked.push_back(Ir::hard_line());
    stacked.push_back(segment);
  }
  std::vector<Ir> candidates;
  candidates.push_back(aligned(Ir::verbatim(" ")));
  // With the left-hand side `f(x)`, 4 wide, further relations are indented by 5, which is the
  // column of the first relation after its space.
  candidates.push_back(Ir::indent_by(flat_width(lhs) + 1, aligned(Ir::hard_line())));
  candidates.push_back(Ir::concat(std::move(stacked)));
  return Ir::conditional_group_all_lines(std::move(candidates));
}

Ir body_by_mode(std::span<const SyntaxElement> elements, const FormatContext& context) {
  switch (context.math_wrap) {
  case MathWrap::Preserve:
    return preserved_lines(elements, context);
  case MathWrap::Break: {
    // A comment or a LINE_BREAK node puts a hard line into the output, so the candidates of
    // relation_breaks could not be compared; such a body keeps its forced breaks and is only
    // spaced.
    const bool written_lines = std::any_of(elements.begin(), elements.end(), [](const auto& e) {
      return is_token_of(e, SyntaxKind::COMMENT) || is_node_of(e, SyntaxKind::LINE_BREAK);
    });
    if (!written_lines) return relation_breaks(elements, context);
    return math_tokens(elements, context, false);
  }
  case MathWrap::Auto:
  case MathWrap::SingleLine:
    break;
  }
  return math_tokens(elements, context, false);
}

} // namespace

std::optional<Ir> display_math_body(std::span<const SyntaxElement> elements,
                                    const FormatContext& context) {
  std::vector<Ir> out;
  std::size_t i = 0;
  for (;;) {
    // Skips the white space around labels too, so an empty line between a label and the body is
    // dropped. The loop ends at the first element that is not a label; a later `\label` stays in
    // the body.
    while (i < elements.size() && is_space(elements[i]))
      ++i;
    if (i >= elements.size() || !is_label(elements[i])) break;
    out.push_back(format_node(elements[i].node(), context));
    out.push_back(Ir::hard_line());
    ++i;
  }
  if (i < elements.size()) {
    out.push_back(body_by_mode(elements.subspan(i), context));
  } else if (!out.empty()) {
    // With labels alone, the hard line after the last one has no body to introduce.
    out.pop_back();
  }
  return Ir::concat(std::move(out));
}

bool inside_environment_delimiter(const SyntaxNode& node) {
  for (std::optional<SyntaxNode> up = node.parent(); up; up = up->parent()) {
    const SyntaxKind kind = kind_of(*up);
    if (kind == SyntaxKind::BEGIN || kind == SyntaxKind::END || kind == SyntaxKind::NAME_GROUP) {
      return true;
    }
    // A `\begin` or `\end` that matches nothing is an ordinary command.
    if (kind == SyntaxKind::COMMAND) {
      const std::optional<tree::CompactString> name = syntax::Command::name(*up);
      if (name && (std::string_view(*name) == "begin" || std::string_view(*name) == "end")) {
        return true;
      }
    }
  }
  return false;
}

std::optional<Ir> format_display_math(const SyntaxNode& display, const FormatContext& context) {
  if (keeps_code_as_written(context) || inside_environment_delimiter(display)) return std::nullopt;
  std::string opening;
  std::string closing;
  std::optional<SyntaxNode> math;
  // Tokens before the MATH node add up to the opening and tokens after it to the closing. A second
  // MATH node, or a node of another kind, ends in the last branch and gives up the layout.
  for (const SyntaxElement& child : collect_children(display, context.margins_absorbed)) {
    if (is_space(child)) continue;
    if (is_node_of(child, SyntaxKind::MATH) && !math) {
      math = child.node();
    } else if (child.is_token()) {
      (math ? closing : opening) += child.token().text();
    } else {
      return std::nullopt;
    }
  }
  if (!math || opening.empty() || closing.empty()) return std::nullopt;
  std::vector<SyntaxElement> elements = collect_children(*math, context.margins_absorbed);
  bool comment_moved = false;
  // The comment moves up behind the opening delimiter and is erased from the body, or it would be
  // printed twice. From here on a hard line must follow `opening`, since text on the same line
  // would become part of the comment.
  if (const std::optional<SyntaxToken> comment = leading_comment(elements)) {
    opening += comment->text();
    comment_moved = true;
    std::erase_if(elements,
                  [&](const SyntaxElement& e) { return e.is_token() && e.token() == *comment; });
  }
  const bool blank = std::all_of(elements.begin(), elements.end(), is_space);
  if (blank) {
    if (comment_moved) {
      return Ir::concat(Ir::verbatim_owned(std::move(opening)), Ir::hard_line(),
                        Ir::verbatim_owned(std::move(closing)));
    }
    return Ir::verbatim_owned(opening + closing);
  }
  const FormatContext body_context = line_before(context, elements, elements.size());
  std::optional<Ir> body = display_math_body(elements, body_context);
  if (!body) return std::nullopt;
  // The body can end in a hard line of its own, which would leave an empty line before the closing
  // delimiter if it were not trimmed.
  return Ir::concat(Ir::verbatim_owned(std::move(opening)),
                    Ir::indent(Ir::concat(Ir::hard_line(), trim_trailing_breaks(*body).layout)),
                    Ir::hard_line(), Ir::verbatim_owned(std::move(closing)));
}

std::optional<Ir> format_math(const SyntaxNode& math, const FormatContext& context) {
  if (keeps_code_as_written(context) || inside_environment_delimiter(math)) return std::nullopt;
  return math_tokens(math, context, false);
}

} // namespace quorvel::formatter::core
