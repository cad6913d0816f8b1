/*
 * Classifies a command by its signature and its surroundings, so that a caller can tell whether it
 * flows with the words or stands as a block. The command tests combine what `command_signature`
 * finds with the arguments present in the tree. The label and command-line tests scan sibling
 * elements from an index, passing over blanks and, in a documented source, margins, until one
 * element settles the answer. No state outlives a call, and only `guard_line` changes its caller's
 * data, moving `index` on success alone.
 */
#include "latex/flow_neighbours.hpp"

#include "latex/block_flow.hpp"
#include "latex/green_walk.hpp"
#include "latex/node_predicates.hpp"
#include "latex/token_arguments.hpp"
#include "latex/tree_access.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

namespace {

// Holds for tokens only: a node is not blank even when its whole text is spaces, so the scans
// below stop at it.
bool is_blank(const SyntaxElement& element) {
  return element.is_token() && is_trivia_run_kind(kind_of(element));
}

} // namespace

bool is_sectioning_command(const SyntaxNode& command, const FormatContext& context) {
  const semantic::CommandSignature* signature = command_signature(command, context);
  if (!signature || !signature->sectioning.has_value() || is_token_argument(command)) return false;
  // A heading has its title: a bare `\section` is a token handed to some other command.
  return has_argument(command);
}

bool is_block_command(const SyntaxNode& command, const FormatContext& context) {
  const semantic::CommandSignature* signature = command_signature(command, context);
  if (!signature || !signature->block || is_token_argument(command)) return false;
  const bool required = std::any_of(signature->args.begin(), signature->args.end(),
                                    [](const semantic::ArgSpec& arg) { return arg.required; });
  if (!required) return true;
  return has_argument(command);
}

std::optional<semantic::CitationStyle> citation_style(const SyntaxNode& command,
                                                      const FormatContext& context) {
  const semantic::CommandSignature* signature = command_signature(command, context);
  if (!signature || !signature->is_inline || !signature->citation) return std::nullopt;
  const bool token_list =
      std::any_of(signature->args.begin(), signature->args.end(), [](const semantic::ArgSpec& a) {
        return a.content == semantic::ContentKind::TokenList;
      });
  if (!token_list) return std::nullopt;
  return signature->citation;
}

bool is_command_named(const SyntaxElement& element, std::string_view name) {
  if (!is_node_of(element, SyntaxKind::COMMAND)) return false;
  // The name as `syntax::Command::name` reads it (its first CONTROL_WORD child without the
  // backslashes), compared where it lies in the tree.
  const tree::GreenNode& green = element.node().green();
  // The first CONTROL_WORD child decides, whatever follows it: `\label` is compared as `label`, so
  // `name` is passed without a backslash. A command without such a child matches no name.
  for (const tree::GreenElement* child : green.children()) {
    if (!child->is_token() || green_kind(*child) != SyntaxKind::CONTROL_WORD) continue;
    std::string_view text = child->as_token()->text();
    while (!text.empty() && text.front() == '\\')
      text.remove_prefix(1);
    return text == name;
  }
  return false;
}

bool is_command_star(ElementSpan elements, std::size_t index) {
  return index > 0 && index < elements.size() && is_token_of(elements[index], SyntaxKind::WORD) &&
         elements[index].token().text() == "*" &&
         is_node_of(elements[index - 1], SyntaxKind::COMMAND);
}

bool command_line_follows(ElementSpan elements, std::size_t start, const FormatContext& context) {
  std::optional<SyntaxNode> last;
  bool line_ended = false; // a line break since the last command
  for (std::size_t i = start; i < elements.size(); ++i) {
    const SyntaxElement& element = elements[i];
    if (element.is_token()) {
      const SyntaxKind kind = kind_of(element);
      if (kind == SyntaxKind::NEWLINE) {
        // A reader waiting for tokens takes those of the next line: the line goes on there (a
        // blank line ends it).
        if (line_ended || !last || !leaves_reader_waiting(*last)) break;
        line_ended = true;
        continue;
      }
      if (kind == SyntaxKind::COMMENT) break;
      if (kind == SyntaxKind::WHITESPACE) continue;
      if (kind == SyntaxKind::DOC_MARGIN && context.dtx) continue;
      // `last` must be set because `is_command_star` looks at the element before `i`, which for `i
      // == start` lies outside the scanned part; a star there makes the line fail.
      if (last && is_command_star(elements, i)) continue;
      return false;
    }
    if (kind_of(element) != SyntaxKind::COMMAND || is_text_command(element.node(), context)) {
      return false;
    }
    last = element.node();
    line_ended = false;
  }
  // An empty `last` means the line held no command at all, so a blank line gives false.
  return last && !leaves_reader_waiting(*last);
}

bool in_vertical_paragraph(const SyntaxNode& node) {
  std::optional<SyntaxNode> parent = node.parent();
  if (!parent || kind_of(*parent) != SyntaxKind::PARAGRAPH) return false;
  // Up to the root: inside a group, an argument or a conditional's branch (a definition's
  // body, a hook's code) the paragraph is not one of the document's.
  for (; parent; parent = parent->parent()) {
    switch (kind_of(*parent)) {
    case SyntaxKind::GROUP:
    case SyntaxKind::ARGUMENT:
    case SyntaxKind::OPTIONAL:
    case SyntaxKind::CONDITIONAL:
    case SyntaxKind::CONDITIONAL_BRANCH:
    case SyntaxKind::INLINE_MATH:
    case SyntaxKind::DISPLAY_MATH:
    case SyntaxKind::MATH:
      return false;
    default:
      break;
    }
  }
  return true;
}

bool label_follows_sectioning(ElementSpan elements, std::size_t index,
                              const FormatContext& context) {
  // The test runs before the decrement, so the body sees `index - 1` down to 0 and an `index` of 0
  // skips the loop without wrapping round. In `\section{A}\label{a}\label{b}`, the scan from the
  // second label passes the first and reaches the heading.
  for (std::size_t i = index; i-- > 0;) {
    const SyntaxElement& element = elements[i];
    if (is_blank(element) || is_command_named(element, "label")) continue;
    if (context.dtx && i > 0 && is_token_of(element, SyntaxKind::DOC_MARGIN)) continue;
    if (!is_node_of(element, SyntaxKind::COMMAND)) return false;
    if (!is_sectioning_command(element.node(), context)) return false;
    return in_vertical_paragraph(element.node());
  }
  return false;
}

bool next_is_label(ElementSpan elements, std::size_t index, bool dtx) {
  for (std::size_t i = index + 1; i < elements.size(); ++i) {
    const SyntaxElement& element = elements[i];
    if (is_blank(element)) continue;
    if (dtx && is_token_of(element, SyntaxKind::DOC_MARGIN)) continue;
    return is_command_named(element, "label");
  }
  return false;
}

std::optional<Ir> guard_line(ElementSpan elements, std::size_t& index,
                             const FormatContext& context) {
  std::size_t end = index;
  for (; end < elements.size(); ++end) {
    const SyntaxElement& element = elements[end];
    if (element.is_token()) {
      // Only a blank token may end the line. A line break inside any other token or inside a node
      // means that element spans lines, so the guard cannot be laid out as one line.
      if (!holds_line_break(element.token().text())) continue;
      if (is_blank(element)) break;
      return std::nullopt;
    }
    if (holds_line_break(element.node().text())) return std::nullopt;
  }
  // Trailing blanks are left out of the layout but still consumed. With the guard at 4, text at 5,
  // a space at 6 and the line break at 7, elements 4 and 5 are laid out and `index` becomes 7,
  // leaving the line break to the caller.
  std::size_t last = end;
  while (last > index && is_blank(elements[last - 1]))
    --last;
  Ir layout = Ir::concat(block_elements(elements.subspan(index, last - index), context));
  if (layout.will_break()) return std::nullopt;
  index = end;
  return layout;
}

std::optional<Ir> take_inline_space(const SyntaxNode& node) {
  // Steps left over at most one WHITESPACE token; whatever stands before it must be the margin,
  // otherwise there is no lead-in.
  std::optional<SyntaxElement> before = node.prev_sibling_or_token();
  std::optional<std::string_view> space;
  if (before && is_token_of(*before, SyntaxKind::WHITESPACE)) {
    space = before->token().text();
    before = before->prev_sibling_or_token();
  }
  if (!before || !is_token_of(*before, SyntaxKind::DOC_MARGIN)) return std::nullopt;
  Ir margin = Ir::raw_text(std::string(before->token().text()));
  if (!space) return margin;
  return Ir::concat(std::move(margin), Ir::verbatim(*space));
}

bool lines_have_margins(const SyntaxNode& node) {
  bool any = false;
  bool expect_margin = false;
  // Offset 0 will do, since only kinds and texts are read from this walk, not positions.
  GreenTokenWalk walk(node.green(), 0);
  while (walk.next()) {
    // Checks the token right after a line break before looking for a break in that same token, so
    // two line break tokens in a row fail: the second stands where a margin or guard is due.
    if (expect_margin) {
      const SyntaxKind kind = walk.kind();
      if (kind != SyntaxKind::DOC_MARGIN && kind != SyntaxKind::GUARD) return false;
      expect_margin = false;
    }
    if (holds_line_break(walk.token().text())) {
      any = true;
      expect_margin = true;
    }
  }
  // A node ending in a line break leaves its last check open. The green walk cannot see past the
  // node, so a cursor fetches the next token; at the end of the tree there is none and the answer
  // is false.
  if (expect_margin) {
    // The token after the node's last line break lies outside it.
    const std::optional<SyntaxToken> last = node.last_token();
    const std::optional<SyntaxToken> after = last ? last->next_token() : std::nullopt;
    if (!after) return false;
    const SyntaxKind kind = kind_of(*after);
    if (kind != SyntaxKind::DOC_MARGIN && kind != SyntaxKind::GUARD) return false;
  }
  return any;
}

} // namespace quorvel::formatter::core
