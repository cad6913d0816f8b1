// Commands whose signature gives the formatter something to do: prose arguments reflowed inside
// their braces, token lists kept on one line, key-value lists broken after their commas, math
// arguments spaced as math; and optional arguments laid out as comma-separated lists.
#include "latex/argument_lists.hpp"
#include "latex/block_flow.hpp"
#include "latex/dispatch.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/edge_trim.hpp"
#include "latex/green_walk.hpp"
#include "latex/handlers.hpp"
#include "latex/inline_flow.hpp"
#include "latex/math_tokens.hpp"
#include "latex/node_predicates.hpp"
#include "latex/open_verbatim.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"

#include <algorithm>
#include <string_view>

namespace quorvel::formatter::core {

namespace {

using semantic::ArgKind;
using semantic::ContentKind;

struct Delimiters {
  SyntaxKind open;
  SyntaxKind close;
};

Delimiters delimiters_of(const SyntaxNode& node) {
  if (kind_of(node) == SyntaxKind::OPTIONAL) return {SyntaxKind::L_BRACKET, SyntaxKind::R_BRACKET};
  return {SyntaxKind::L_BRACE, SyntaxKind::R_BRACE};
}

std::vector<SyntaxElement> argument_children(const SyntaxNode& node, const FormatContext& context) {
  if (context.soft_breaks) return collect_children(node, context.margins_absorbed);
  return node_children(node);
}

// A group split into its delimiters and what lies between them. Only the group's first and last
// child are taken as its delimiters, so a stray delimiter inside stays in the content.
struct OpenedGroup {
  Ir open;
  Ir close;
  std::vector<SyntaxElement> inner;
};

OpenedGroup open_group(std::vector<SyntaxElement> children, Delimiters d,
                       const FormatContext& context) {
  OpenedGroup out;
  std::size_t first = 0;
  std::size_t last = children.size();
  if (first < last && is_token_of(children[first], d.open)) {
    out.open = token_ir(children[first].token(), context);
    ++first;
  }
  if (last > first && is_token_of(children[last - 1], d.close)) {
    out.close = token_ir(children[last - 1].token(), context);
    --last;
  }
  out.inner.assign(children.begin() + static_cast<std::ptrdiff_t>(first),
                   children.begin() + static_cast<std::ptrdiff_t>(last));
  return out;
}

// Walking back from the group's last token, past its closing delimiter and white space: the
// first other token is a comment.
bool ends_with_comment(const SyntaxNode& group, SyntaxKind close) {
  std::optional<SyntaxToken> token = group.last_token();
  const tree::TextSize start = group.offset();
  while (token && token->offset() >= start) {
    const SyntaxKind kind = kind_of(*token);
    if (kind != close && !is_trivia_run_kind(kind)) return kind == SyntaxKind::COMMENT;
    token = token->prev_token();
  }
  return false;
}

// Walking back the same way: the first other token is a backslash before a line break, which
// keeps its line break before the closing delimiter (else it would escape the delimiter).
bool ends_with_escaped_line_end(const SyntaxNode& group, SyntaxKind close) {
  std::optional<SyntaxToken> token = group.last_token();
  const tree::TextSize start = group.offset();
  while (token && token->offset() >= start) {
    const SyntaxKind kind = kind_of(*token);
    if (kind != close && !is_trivia_run_kind(kind)) {
      // A lone backslash stands before an empty line, a line break of its own.
      return kind == SyntaxKind::CONTROL_SYMBOL &&
             (token->text().ends_with('\n') || token->text() == "\\");
    }
    token = token->prev_token();
  }
  return false;
}

// A prose argument: reflowed between its braces, its continuation lines indented. The braces
// stay on the text's first and last lines: a line break after the opening brace or before the
// closing one would be a space in the typeset text (at the start of a heading, a caption or a
// title, it moves the text). An edge breaks only after a comment or at an empty line, where a
// line break adds no space.
Ir prose_argument(const SyntaxNode& group, const FormatContext& context) {
  // Its flow would join the closing brace onto a last line that ends with a verbatim command
  // without its argument, which would read the brace as its own.
  if (ends_with_open_verbatim_line(group, context)) return copy_as_written(group);
  const Delimiters d = delimiters_of(group);
  OpenedGroup parts = open_group(argument_children(group, context), d, context);
  bool comment_after_open = false;
  if (!parts.inner.empty() && is_token_of(parts.inner.front(), SyntaxKind::COMMENT)) {
    parts.open = Ir::concat(std::move(parts.open), token_ir(parts.inner.front().token(), context));
    parts.inner.erase(parts.inner.begin());
    comment_after_open = true;
  }
  const bool comment_at_end = ends_with_comment(group, d.close);
  // An empty line at an edge of the contents ends a paragraph there: it stays.
  const bool blank_start = !comment_after_open && edge_holds_empty_line(parts.inner, false);
  const bool blank_end = edge_holds_empty_line(parts.inner, true);
  const bool lone_backslash_end = ends_with_lone_backslash(parts.inner);
  // The line break of a final control symbol is the one before the closing delimiter. A lone
  // backslash stands before an empty line: the flow writes its line break, the empty line's
  // first, and one more completes it.
  const bool escaped_end = ends_with_escaped_line_end(group, d.close);
  // Blanks after that line break are the indentation of the closing delimiter's line, which
  // the layout writes itself: the flow must end with the control symbol to keep its line break.
  if (escaped_end) {
    while (!parts.inner.empty() && is_token_of(parts.inner.back(), SyntaxKind::WHITESPACE))
      parts.inner.pop_back();
  }
  Ir flow = inline_flow(std::move(parts.inner), context, InlineFlowKind::Argument).layout;
  if (flow.is_empty()) {
    if (blank_start || blank_end)
      return Ir::concat(std::move(parts.open), Ir::blank_line(), std::move(parts.close));
    return Ir::concat(std::move(parts.open), comment_after_open ? Ir::hard_line() : Ir::empty(),
                      std::move(parts.close));
  }
  // Each edge breaks only where the break adds no space: after a comment, or where an empty
  // line stands.
  Ir lead = blank_start ? Ir::blank_line() : comment_after_open ? Ir::hard_line() : Ir::empty();
  Ir trail = lone_backslash_end ? Ir::hard_line()
             : escaped_end      ? Ir::empty()
             : blank_end        ? Ir::blank_line()
             : comment_at_end   ? Ir::hard_line()
                                : Ir::empty();
  return Ir::group(Ir::concat(std::move(parts.open),
                              Ir::indent(Ir::concat(std::move(lead), std::move(flow))),
                              std::move(trail), std::move(parts.close)));
}

// A token list: kept on one line, blanks next to the braces removed. None when a comment, a
// blank line or a nested construct that must break is inside.
std::optional<Ir> token_list_argument(const SyntaxNode& group, const FormatContext& context) {
  const Delimiters d = delimiters_of(group);
  OpenedGroup parts = open_group(argument_children(group, context), d, context);
  std::vector<Ir> pieces;
  std::size_t i = 0;
  const std::span<const SyntaxElement> inner(parts.inner);
  while (i < inner.size()) {
    const SyntaxElement& element = inner[i];
    if (element.is_node()) {
      Ir layout = format_node(element.node(), context);
      if (layout.will_break()) return std::nullopt;
      pieces.push_back(std::move(layout));
      ++i;
      continue;
    }
    const SyntaxKind kind = kind_of(element);
    if (is_trivia_run_kind(kind)) {
      std::size_t next = i + 1;
      const TriviaRun run = take_trivia_run(element.token(), SpanSource(inner), next);
      if (run.newlines >= 2) return std::nullopt;
      pieces.push_back(Ir::verbatim(run.spacing.text()));
      i = next;
      continue;
    }
    if (kind == SyntaxKind::COMMENT) return std::nullopt;
    pieces.push_back(token_ir(element.token(), context));
    ++i;
  }
  Ir content = trim_leading_breaks(Ir::concat(std::move(pieces))).layout;
  content = trim_trailing_breaks(content).layout;
  return Ir::concat(std::move(parts.open), std::move(content), std::move(parts.close));
}

// A math argument: its content spaced as math, one column in from its opening delimiter.
Ir math_argument(const SyntaxNode& group, const FormatContext& context, bool math) {
  const Delimiters d = delimiters_of(group);
  const std::vector<SyntaxElement> children =
      context.margins_absorbed ? collect_children(group, true) : node_children(group);
  OpenedGroup parts = open_group(children, d, context);
  Ir content = math_tokens(parts.inner, context, math);
  if (!content.is_empty()) content = Ir::indent_by(1, std::move(content));
  return Ir::concat(std::move(parts.open), std::move(content), std::move(parts.close));
}

// A verbatim token with a brace-delimited argument uses up the next verbatim argument of the
// signature: optional arguments that are not verbatim are passed over, and a required one that
// is not verbatim stops the cursor.
void pass_verbatim_argument(const semantic::CommandSignature& signature, std::size_t& cursor) {
  const auto args = signature.args.items();
  while (cursor < args.size()) {
    const semantic::ArgSpec& arg = args[cursor];
    if (arg.verbatim) {
      ++cursor;
      return;
    }
    if (arg.required) return;
    ++cursor;
  }
}

Ir argument_layout(const SyntaxNode& node, const semantic::ArgSpec* arg, bool has_math, bool math,
                   const FormatContext& context) {
  // Each layout below trims the white space before the closing delimiter, which would join it
  // onto a last line that ends with a verbatim command without its argument.
  if (ends_with_open_verbatim_line(node, context)) return copy_as_written(node);
  if (has_math) {
    if (arg && arg->domain == semantic::ArgDomain::Math) return math_argument(node, context, math);
    return copy_as_written(node);
  }
  if (!arg) return format_node(node, context);
  switch (arg->content) {
  case ContentKind::Prose:
    return prose_argument(node, context);
  case ContentKind::TokenList:
    if (std::optional<Ir> ir = token_list_argument(node, context)) return *ir;
    return format_node(node, context);
  case ContentKind::Keyval: {
    const Delimiters d = delimiters_of(node);
    if (std::optional<Ir> ir =
            format_optional(node, d.open, d.close, context, ListOrigin::Declared))
      return *ir;
    return format_node(node, context);
  }
  case ContentKind::Opaque:
    break;
  }
  return format_node(node, context);
}

// The white space right inside the delimiter (after the opening one, or before the closing
// one with `from_end`) holds a line break.
bool edge_run_has_newline(const SyntaxNode& node, SyntaxKind delimiter, bool from_end) {
  const std::uint32_t n = node.child_count();
  for (std::uint32_t k = 0; k < n; ++k) {
    const SyntaxElement child = node.child_at(from_end ? n - 1 - k : k);
    if (k == 0 && is_token_of(child, delimiter)) continue;
    if (!child.is_token() || !is_trivia_run_kind(kind_of(child))) return false;
    if (kind_of(child) == SyntaxKind::NEWLINE) return true;
  }
  return false;
}

} // namespace

std::optional<Ir> format_command(const SyntaxNode& command, const FormatContext& context,
                                 CommandSetting setting) {
  const bool in_math = setting != CommandSetting::Text;
  const bool compact = setting == CommandSetting::Script;
  // The layouts tried here may lay the same subtrees out twice (a layout and its fallback):
  // each subtree is laid out once, however deeply such constructs nest.
  FormatContext shared = context;
  shared.memo_layouts = true;
  const semantic::CommandSignature* signature = command_signature(command, shared);
  if (!signature && !in_math) return std::nullopt;
  const bool has_math = signature && has_math_argument(*signature);
  // The arguments take the layouts their signature gives where the dispatcher would give them
  // (`route_command`); else each its own, as the command's default layout gives them.
  const bool by_signature =
      signature &&
      (has_math || (shared.wrap != WrapMode::Preserve && has_structured_argument(*signature)));
  std::size_t cursor = 0;
  // Inside a comment block the enclosing layout writes the margins: math, and a command whose
  // arguments are math, leave them out, as the math runs do, with the blanks after them.
  const std::vector<SyntaxElement> children =
      in_math || has_math ? collect_children(command, shared.margins_absorbed)
                          : argument_children(command, shared);
  const std::span<const SyntaxElement> elements(children);
  const auto line_break = [&] { return shared.soft_breaks ? Ir::line() : Ir::hard_line(); };
  std::vector<Ir> pieces;
  bool after_comment = false;
  std::size_t i = 0;
  while (i < elements.size()) {
    const SyntaxElement& element = elements[i];
    const bool comment_before = after_comment;
    after_comment = false;
    if (element.is_token()) {
      const SyntaxToken& token = element.token();
      const SyntaxKind kind = kind_of(token);
      if (kind == SyntaxKind::VERB) {
        if (signature && token.text().starts_with("{") && cursor < signature->args.items().size()) {
          pass_verbatim_argument(*signature, cursor);
        }
        pieces.push_back(token_ir(token, shared));
      } else if (is_trivia_run_kind(kind)) {
        std::size_t next = i + 1;
        const TriviaRun run = take_trivia_run(token, SpanSource(elements), next);
        if (run.newlines == 0) {
          // Blanks stay as written (one space where prose arguments are laid out).
          if (has_math) {
            for (std::size_t k = i; k < next; ++k)
              pieces.push_back(Ir::verbatim_borrowed(elements[k].token().text()));
          } else {
            pieces.push_back(Ir::verbatim(run.spacing.text()));
          }
        } else if (run.newlines >= 2) {
          pieces.push_back(Ir::blank_line());
        } else if (!in_math) {
          pieces.push_back(line_break());
        } else if (comment_before || ends_after_open_verbatim(elements.first(next), shared)) {
          // The line break after a comment ends it; one after a line that holds a `\verb`
          // without its argument keeps the next line from giving it a delimiter.
          pieces.push_back(Ir::hard_line());
        } else {
          // In math a line break is a space, as between the symbols of the formula.
          pieces.push_back(Ir::verbatim_borrowed(" "));
        }
        i = next;
        continue;
      } else if (has_math) {
        pieces.push_back(Ir::verbatim_borrowed(token.text()));
        after_comment = kind == SyntaxKind::COMMENT;
      } else {
        pieces.push_back(token_ir(token, shared));
        after_comment = kind == SyntaxKind::COMMENT;
      }
      ++i;
      continue;
    }
    const SyntaxNode& node = element.node();
    const SyntaxKind kind = kind_of(node);
    if (by_signature && (kind == SyntaxKind::GROUP || kind == SyntaxKind::OPTIONAL)) {
      const ArgKind wanted = kind == SyntaxKind::OPTIONAL ? ArgKind::Opt : ArgKind::Req;
      const semantic::ArgSpec* arg =
          semantic::match_next_arg(signature->args.items(), cursor, wanted);
      pieces.push_back(argument_layout(node, arg, has_math, compact, shared));
    } else {
      pieces.push_back(has_math ? copy_as_written(node) : format_node(node, shared));
    }
    ++i;
  }
  return Ir::concat(std::move(pieces));
}

std::optional<Ir> format_optional(const SyntaxNode& optional, SyntaxKind open, SyntaxKind close,
                                  const FormatContext& context, ListOrigin origin) {
  const bool declared = origin == ListOrigin::Declared;
  // The layouts tried here may lay the same subtrees out twice (a layout and its fallback):
  // each subtree is laid out once, however deeply such constructs nest.
  FormatContext shared = context;
  shared.memo_layouts = true;
  // An argument before a group holding verbatim material is left as written: the verbatim
  // argument's delimiters must not move.
  for (std::optional<SyntaxElement> next = optional.next_sibling_or_token(); next;
       next = next->next_sibling_or_token()) {
    if (!next->is_node()) continue;
    if (kind_of(next->node()) == SyntaxKind::GROUP &&
        any_green_token(next->node().green(), [](const tree::GreenToken&, SyntaxKind kind) {
          return kind == SyntaxKind::VERB;
        })) {
      return std::nullopt;
    }
    break;
  }
  const bool doc_line =
      !shared.margins_absorbed && (holds_margin_or_guard(optional, false, shared.dtx) ||
                                   line_starts_with_margin(optional, false, shared.dtx));
  if (shared.wrap == WrapMode::Preserve || doc_line) {
    if (!has_newline_child(optional)) return std::nullopt;
    return format_delimited_group(optional, open, close, shared,
                                  declared ? GroupBreaks::Forced : GroupBreaks::AsWritten);
  }
  std::optional<ListParts> parts = split_list_argument(optional, open, close, shared, declared);
  if (!parts)
    return format_delimited_group(optional, open, close, shared,
                                  declared ? GroupBreaks::Forced : GroupBreaks::AsWritten);
  const bool break_after_open = edge_run_has_newline(optional, open, false);
  const bool break_before_close = edge_run_has_newline(optional, close, true);
  return list_layout(std::move(*parts), break_after_open, break_before_close, declared);
}

} // namespace quorvel::formatter::core
