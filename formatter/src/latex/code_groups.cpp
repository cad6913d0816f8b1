#include "latex/code_groups.hpp"

#include "latex/node_predicates.hpp"
#include "latex/paragraph_layout.hpp"
#include "latex/tree_access.hpp"

#include <string_view>

namespace quorvel::formatter::core {

namespace {

bool is_raw(const tree::GreenElement& element, SyntaxKind kind) {
  return element.kind() == syntax::to_raw(kind);
}

// A `\\` among the group's children.
bool holds_rows(const tree::GreenNode& group) {
  for (std::uint32_t i = 0; i < group.child_count(); ++i) {
    const tree::GreenElement* child = group.child(i);
    if (!child->is_token() && is_raw(*child, SyntaxKind::LINE_BREAK)) return true;
  }
  return false;
}

// How deep loops nest in loops before their groups are no longer looked into.
constexpr int kMaxLoopDepth = 8;

// The group's children end a statement with `;`, or hold a group whose children do.
bool holds_statements(const tree::GreenNode& group, int depth = 0) {
  for (std::uint32_t i = 0; i < group.child_count(); ++i) {
    const tree::GreenElement* child = group.child(i);
    if (child->is_token()) {
      if (is_raw(*child, SyntaxKind::WORD) &&
          child->as_token()->text().find(';') != std::string_view::npos) {
        return true;
      }
    } else if (depth < kMaxLoopDepth && is_raw(*child, SyntaxKind::GROUP) &&
               holds_statements(*child->as_node(), depth + 1)) {
      return true;
    }
  }
  return false;
}

bool is_brace_group(const SyntaxNode& node) {
  return kind_of(node) == SyntaxKind::GROUP && node.child_count() > 0 &&
         is_token_of(node.child_at(0), SyntaxKind::L_BRACE);
}

// The group stands in the code of a statement body: inside groups of that code, or after a
// command that declares no arguments (the parser gives `\matrix {` and `\node {` the group as
// their argument), not as an argument of a command.
bool in_statement_code(const SyntaxNode& group, const FormatContext& context) {
  std::optional<SyntaxNode> parent = group.parent();
  while (parent) {
    if (is_brace_group(*parent)) {
      parent = parent->parent();
      continue;
    }
    if (kind_of(*parent) != SyntaxKind::COMMAND) break;
    const semantic::CommandSignature* signature = command_signature(*parent, context);
    if (signature && !signature->args.empty()) return false;
    parent = parent->parent();
  }
  if (!parent) return false;
  // Only statement bodies hold statements.
  if (kind_of(*parent) == SyntaxKind::STATEMENT) return true;
  return kind_of(*parent) == SyntaxKind::PARAGRAPH &&
         statement_body_kind(*parent, context) == InlineFlowKind::Lines;
}

} // namespace

CodeGroup code_group(const SyntaxNode& node, const FormatContext& context) {
  if (!is_brace_group(node)) return CodeGroup::None;
  const tree::GreenNode& green = node.green();
  CodeGroup kind = CodeGroup::None;
  if (holds_rows(green)) {
    kind = CodeGroup::Rows;
  } else if (holds_statements(green)) {
    kind = has_newline_child(node) ? CodeGroup::Body : CodeGroup::Statements;
  }
  if (kind == CodeGroup::None || !in_statement_code(node, context)) return CodeGroup::None;
  return kind;
}

bool holds_loop_body(const SyntaxNode& statement, const FormatContext& context) {
  for (std::uint32_t i = 0; i < statement.child_count(); ++i) {
    const SyntaxElement child = statement.child_at(i);
    if (child.is_node() && code_group(child.node(), context) == CodeGroup::Body) return true;
  }
  return false;
}

} // namespace quorvel::formatter::core
