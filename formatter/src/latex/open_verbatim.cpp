#include "latex/open_verbatim.hpp"

#include "latex/green_walk.hpp"
#include "latex/node_predicates.hpp"
#include "latex/tree_access.hpp"

#include <algorithm>
#include <cstddef>

namespace quorvel::formatter::core {

bool takes_delimited_verbatim(const tree::GreenNode& node, const FormatContext& context) {
  if (green_kind(node) != SyntaxKind::COMMAND) return false;
  const tree::GreenElement* name = node.child_count() > 0 ? node.child(0) : nullptr;
  if (name && name->is_token() && name->as_token()->text() == "\\verb") return true;
  const semantic::CommandSignature* signature = command_signature(node, context);
  return signature && signature->verbatim && signature->verbatim_delimited;
}

bool verbatim_argument_on_command_line(std::span<const tree::SyntaxElement> elements,
                                       std::size_t blank, std::size_t next,
                                       const FormatContext& context) {
  if (!elements[next].token().text().starts_with('{')) return true;
  // The arguments that come before the verbatim one (`\href[...]`) stand between the command and
  // the blank, as its children or beside it.
  constexpr std::size_t kLookBack = 32;
  for (std::size_t i = blank; i > 0 && blank - i < kLookBack; --i) {
    const tree::SyntaxElement& before = elements[i - 1];
    if (is_token_of(before, SyntaxKind::NEWLINE)) break;
    if (is_node_of(before, SyntaxKind::COMMAND)) {
      return takes_delimited_verbatim(before.node().green(), context);
    }
  }
  return true;
}

bool holds_verbatim_argument(const tree::GreenNode& command) {
  for (const tree::GreenElement* part : command.children()) {
    if (part->is_token() && green_kind(*part) == SyntaxKind::VERB) return true;
  }
  return false;
}

bool holds_open_verbatim_child(const tree::GreenNode& node, const FormatContext& context) {
  for (const tree::GreenElement* child : node.children()) {
    if (child->is_node() && takes_delimited_verbatim(*child->as_node(), context) &&
        !holds_verbatim_argument(*child->as_node())) {
      return true;
    }
  }
  return false;
}

namespace {

// What the walk has read of the current source line.
struct VerbatimLine {
  // The last such command read waits for its argument, which the lexer puts right after it
  // (after the arguments that come first).
  bool waiting = false;
  // A command before it got none: another command came first.
  bool open = false;
  // The nodes entered since then that are not yet left: a line break inside one of them is
  // inside a construct that starts on the command's line and goes on past it.
  std::size_t nested = 0;
};

// Recursive: the tree's nesting is bounded by the parser.
bool open_line_below(const tree::GreenNode& node, const FormatContext& context,
                     VerbatimLine& line) {
  for (const tree::GreenElement* child : node.children()) {
    if (child->is_token()) {
      const std::string_view text = child->as_token()->text();
      // A verbatim argument; a token that starts with a backslash is a whole `\verb` with its
      // argument, a command of its own.
      if (is_verbatim_argument(green_kind(*child), text)) {
        line.waiting = false;
        line.nested = 0;
      } else if ((line.waiting || line.open) && holds_line_break(text)) {
        // A line that ends at this level after a command that waits for its argument ends the
        // command's line: the flows keep that line break, and the next line starts afresh.
        // Inside a construct that started after the command, the construct's layout could join
        // the lines; after a command that got no argument because another came first, the flows
        // would not see that the line must end there.
        if (line.nested > 0 || line.open) return true;
        line = VerbatimLine{};
      }
      continue;
    }
    const tree::GreenNode& inner = *child->as_node();
    if (green_kind(inner) == SyntaxKind::ENVIRONMENT) continue;
    if (takes_delimited_verbatim(inner, context)) {
      line.open = line.open || line.waiting;
      line.waiting = true;
    }
    const bool counted = line.waiting || line.open;
    if (counted) ++line.nested;
    if (open_line_below(inner, context, line)) return true;
    if (counted && line.nested > 0) --line.nested;
  }
  return false;
}

// Whether a command that takes such an argument may start in the range: none when the context's
// list says so.
bool may_hold_delimited_verbatim(tree::TextRange range, const FormatContext& context) {
  const std::vector<tree::TextSize>* starts = context.delimited_verbatim_commands;
  if (!starts) return true;
  const auto first = std::lower_bound(starts->begin(), starts->end(), range.start());
  return first != starts->end() && *first < range.end();
}

// Recursive: the tree's nesting is bounded by the parser.
void collect_delimited_verbatim(const tree::GreenNode& node, tree::TextSize offset,
                                const FormatContext& context, std::vector<tree::TextSize>& out) {
  if (takes_delimited_verbatim(node, context)) out.push_back(offset);
  for (const tree::GreenElement* child : node.children()) {
    if (child->is_node()) collect_delimited_verbatim(*child->as_node(), offset, context, out);
    offset += child->text_len();
  }
}

// Whether a command that takes such an argument waits for it after the element, given whether
// one waited before it: a verbatim argument closes it, a line break ends its line (and a line
// that ends inside a construct is the walk above's), and an environment's body is lines of its
// own. Recursive: the tree's nesting is bounded by the parser.
bool waits_after(const tree::GreenElement& element, const FormatContext& context, bool waiting) {
  if (element.is_token()) {
    const std::string_view text = element.as_token()->text();
    if (is_verbatim_argument(green_kind(element), text) || holds_line_break(text)) return false;
    return waiting;
  }
  const tree::GreenNode& node = *element.as_node();
  if (green_kind(node) == SyntaxKind::ENVIRONMENT) return false;
  waiting = waiting || takes_delimited_verbatim(node, context);
  for (const tree::GreenElement* child : node.children())
    waiting = waits_after(*child, context, waiting);
  return waiting;
}

bool ends_with_open_line(const tree::GreenNode& green, const FormatContext& context) {
  if (green.child_count() < 2) return false;
  // The white space before the closing delimiter, which must hold a line break.
  const std::size_t close = green.child_count() - 1;
  std::size_t tail = close;
  bool line_break = false;
  while (tail > 0) {
    const tree::GreenElement* child = green.child(tail - 1);
    const SyntaxKind kind = green_kind(*child);
    if (!child->is_token() || (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::NEWLINE)) {
      break;
    }
    line_break = line_break || holds_line_break(child->as_token()->text());
    --tail;
  }
  // A comment ends the line itself, and no layout joins a line onto it.
  if (!line_break || (tail > 0 && green_kind(*green.child(tail - 1)) == SyntaxKind::COMMENT)) {
    return false;
  }
  // The last line at this level starts after its last line break before that white space.
  std::size_t start = tail;
  while (start > 0) {
    const tree::GreenElement* child = green.child(start - 1);
    if (child->is_token() && holds_line_break(child->as_token()->text())) break;
    --start;
  }
  bool waiting = false;
  for (std::size_t i = start; i < tail; ++i)
    waiting = waits_after(*green.child(i), context, waiting);
  return waiting;
}

bool open_command_below(const tree::GreenNode& node, const FormatContext& context) {
  for (const tree::GreenElement* child : node.children()) {
    if (child->is_node() && holds_open_verbatim(*child->as_node(), context)) return true;
  }
  return false;
}

} // namespace

// Recursive: the tree's nesting is bounded by the parser.
bool holds_open_verbatim(const tree::GreenNode& node, const FormatContext& context) {
  if (takes_delimited_verbatim(node, context) && !holds_verbatim_argument(node)) return true;
  for (const tree::GreenElement* child : node.children()) {
    if (child->is_node() && holds_open_verbatim(*child->as_node(), context)) return true;
  }
  return false;
}

bool holds_open_verbatim_line(const tree::SyntaxNode& node, const FormatContext& context) {
  if (!may_hold_delimited_verbatim(node.text_range(), context)) return false;
  const tree::GreenNode& green = node.green();
  VerbatimLine line;
  line.waiting = takes_delimited_verbatim(green, context);
  return open_line_below(green, context, line) || line.waiting || line.open;
}

bool holds_open_verbatim_command(const tree::SyntaxNode& node, const FormatContext& context) {
  return may_hold_delimited_verbatim(node.text_range(), context) &&
         open_command_below(node.green(), context);
}

bool ends_with_open_verbatim_line(const tree::SyntaxNode& node, const FormatContext& context) {
  return may_hold_delimited_verbatim(node.text_range(), context) &&
         ends_with_open_line(node.green(), context);
}

bool argument_ends_with_open_verbatim_line(const tree::SyntaxNode& command,
                                           const FormatContext& context) {
  if (!may_hold_delimited_verbatim(command.text_range(), context)) return false;
  for (const tree::GreenElement* child : command.green().children()) {
    if (child->is_node() && green_kind(*child->as_node()) == SyntaxKind::GROUP &&
        ends_with_open_line(*child->as_node(), context)) {
      return true;
    }
  }
  return false;
}

std::vector<tree::TextSize> delimited_verbatim_commands(const tree::SyntaxNode& root,
                                                        const FormatContext& context) {
  std::vector<tree::TextSize> out;
  collect_delimited_verbatim(root.green(), root.offset(), context, out);
  return out;
}

} // namespace quorvel::formatter::core
